// ActiveX control hosting: the site's ambient properties, the browser
// wrapper's event decoding, and a real control made, hosted and closed.
#include <gtest/gtest.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "classlib/OleControlSite.h"
#include "classlib/WebBrowser.h"
#include "classlib/Win.h"

namespace {

const DISPID kAskedProperty = 4711;

// An owner that answers two ids with integers and declines the rest, noting each id it is asked.
// Its user mode answer is a VT_I4 of 7, while the site's own is a VT_BOOL, so type and value
// together tell which of them replied.
class AmbientOwner : public CWnd {
 public:
  BOOL OnAmbientProperty(DISPID id, VARIANT* value) override {
    asked.push_back(id);
    if (id != kAskedProperty && id != DISPID_AMBIENT_USERMODE) return FALSE;
    VariantInit(value);
    value->vt = VT_I4;
    value->lVal = id == kAskedProperty ? 42 : 7;
    return TRUE;
  }
  std::vector<DISPID> asked;
};

// Reads a property through IDispatch, as a control would. The result is reset first, so a call
// that writes nothing leaves VT_EMPTY and not the answer of an earlier question. It is reset
// without being freed, which suits the plain integers and booleans used here.
HRESULT AskAmbient(COleControlSite* site, DISPID id, VARIANT* result, WORD flags = DISPATCH_PROPERTYGET) {
  DISPPARAMS none = {NULL, NULL, 0, 0};
  VariantInit(result);
  return static_cast<IDispatch*>(site)->Invoke(id, IID_NULL, 0, flags, &none, result, NULL, NULL);
}

TEST(OleControlSite, AmbientPropertiesComeFromTheOwnerThenTheSite) {
  AmbientOwner owner;
  RECT rect = {0, 0, 10, 10};
  COleControlSite* site = new COleControlSite(&owner, NULL, rect);
  VARIANT result;
  ASSERT_EQ(S_OK, AskAmbient(site, kAskedProperty, &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(42, result.lVal);
  // The owner's answer wins over the site's own.
  ASSERT_EQ(S_OK, AskAmbient(site, DISPID_AMBIENT_USERMODE, &result));
  EXPECT_EQ(7, result.lVal);
  // The owner returns FALSE for this id, so the question falls through to the site's own answer.
  ASSERT_EQ(S_OK, AskAmbient(site, DISPID_AMBIENT_SHOWHATCHING, &result));
  EXPECT_EQ(VT_BOOL, result.vt);
  EXPECT_EQ(VARIANT_FALSE, result.boolVal);
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, AskAmbient(site, 1234, &result));
  // The owner knows this id, but a method call is not a property read and is refused.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, AskAmbient(site, kAskedProperty, &result, DISPATCH_METHOD));
  // Once the control is closed the owner is no longer asked.
  site->DestroyControl();
  // Emptied so that only questions put after the closing can show up. The site itself outlives
  // DestroyControl, because the test still holds its reference until Release.
  owner.asked.clear();
  ASSERT_EQ(S_OK, AskAmbient(site, DISPID_AMBIENT_USERMODE, &result));
  EXPECT_EQ(VT_BOOL, result.vt);
  EXPECT_EQ(VARIANT_TRUE, result.boolVal);
  EXPECT_TRUE(owner.asked.empty());
  site->Release();
}

TEST(OleControlSite, SiteAnswersForItsInterfaces) {
  CWnd owner;
  RECT rect = {0, 0, 10, 10};
  // The window handle is made up. The calls below only hand it back, so no real window is needed.
  COleControlSite* site = new COleControlSite(&owner, (HWND)0x1234, rect);
  for (const IID* iid : {&IID_IUnknown, &IID_IOleClientSite, &IID_IOleInPlaceSite, &IID_IOleWindow,
                         &IID_IOleInPlaceFrame, &IID_IOleInPlaceUIWindow, &IID_IDispatch}) {
    void* out = NULL;
    ASSERT_EQ(S_OK, site->QueryInterface(*iid, &out));
    // Each successful QueryInterface adds a reference. It is given back through IUnknown, which
    // every COM interface begins with; without this the final Release could not return 0.
    static_cast<IUnknown*>(out)->Release();
  }
  void* none = NULL;
  EXPECT_EQ(E_NOINTERFACE, site->QueryInterface(IID_IOleControl, &none));
  HWND window = NULL;
  EXPECT_EQ(S_OK, static_cast<IOleInPlaceSite*>(site)->GetWindow(&window));
  EXPECT_EQ((HWND)0x1234, window);
  IOleInPlaceFrame* frame = NULL;
  // Starts as a non-null value so that the NULL expected later proves the site wrote to it.
  IOleInPlaceUIWindow* document = (IOleInPlaceUIWindow*)1;
  RECT position, clip;
  // The structure's size field has to be filled in before the call; the remaining fields start as
  // zero.
  OLEINPLACEFRAMEINFO info = {sizeof(info)};
  ASSERT_EQ(S_OK, site->GetWindowContext(&frame, &document, &position, &clip, &info));
  EXPECT_EQ(static_cast<IOleInPlaceFrame*>(site), frame);
  EXPECT_EQ(NULL, document);
  EXPECT_EQ(10, position.right);
  EXPECT_EQ((HWND)0x1234, info.hwndFrame);
  frame->Release();
  // Zero shows that the references handed out for the interfaces and the frame were all returned
  // and that the site is now gone.
  EXPECT_EQ(0u, site->Release());
}

// A browser wrapper that records the decoded events.
class RecordingBrowser : public CWebBrowser2 {
 public:
  void OnNewWindow2(IDispatch**, VARIANT_BOOL* cancel) override {
    log += "new;";
    if (cancel) *cancel = VARIANT_TRUE;
  }
  // Logs two flags: whether the frame pointer arrived unchanged, and whether the URL arrived as a
  // plain string. The event carries the URL as a reference to a variant, so the second flag is 1
  // only if that reference was followed before the handler was called.
  void OnDocumentComplete(IDispatch* frame, VARIANT* url) override {
    log += "complete:" + std::to_string(frame == m_frame) + ":" +
           std::to_string(url && url->vt == VT_BSTR) + ";";
  }
  // A status that is absent or not a VT_I4 is logged as -1, which keeps a decoding mistake apart
  // from a real code such as 404.
  void OnNavigateError(IDispatch* frame, VARIANT*, VARIANT*, VARIANT* status,
                       VARIANT_BOOL* cancel) override {
    log += "error:" + std::to_string(frame == m_frame) + ":" +
           std::to_string(status && status->vt == VT_I4 ? status->lVal : -1) + ";";
    if (cancel) *cancel = VARIANT_TRUE;
  }
  std::string log;
  // The address of the log serves as a recognisable pointer value. There is no object behind it,
  // so it may be compared but not called through.
  IDispatch* m_frame = reinterpret_cast<IDispatch*>(&log);
};

TEST(WebBrowser, EventsAreDecodedForTheHandlers) {
  RecordingBrowser browser;
  VARIANT url;
  VariantInit(&url);
  url.vt = VT_BSTR;
  // `url` owns this string until VariantClear at the end; the event arguments only point to it.
  url.bstrVal = SysAllocString(L"about:blank");

  // Arguments are stored last first.
  VARIANT complete[2];
  complete[1].vt = VT_DISPATCH;
  complete[1].pdispVal = browser.m_frame;
  complete[0].vt = VT_VARIANT | VT_BYREF;
  complete[0].pvarVal = &url;
  DISPPARAMS completeParams = {complete, NULL, 2, 0};
  EXPECT_TRUE(browser.OnControlEvent(kBrowserEventDocumentComplete, &completeParams));

  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT status, empty;
  VariantInit(&empty);
  status.vt = VT_I4;
  status.lVal = 404;
  VARIANT error[5];
  error[4].vt = VT_DISPATCH;
  error[4].pdispVal = browser.m_frame;
  error[3].vt = VT_VARIANT | VT_BYREF;
  error[3].pvarVal = &url;
  error[2].vt = VT_VARIANT | VT_BYREF;
  error[2].pvarVal = &empty;
  error[1].vt = VT_VARIANT | VT_BYREF;
  error[1].pvarVal = &status;
  error[0].vt = VT_BOOL | VT_BYREF;
  error[0].pboolVal = &cancel;
  DISPPARAMS errorParams = {error, NULL, 5, 0};
  EXPECT_TRUE(browser.OnControlEvent(kBrowserEventNavigateError, &errorParams));
  EXPECT_EQ(VARIANT_TRUE, cancel);

  // The error handler left this at VARIANT_TRUE. Without the reset the check after the next event
  // would pass even if its handler never wrote to it.
  cancel = VARIANT_FALSE;
  IDispatch* newWindow = NULL;
  VARIANT window[2];
  window[1].vt = VT_DISPATCH | VT_BYREF;
  window[1].ppdispVal = &newWindow;
  window[0].vt = VT_BOOL | VT_BYREF;
  window[0].pboolVal = &cancel;
  DISPPARAMS windowParams = {window, NULL, 2, 0};
  EXPECT_TRUE(browser.OnControlEvent(kBrowserEventNewWindow2, &windowParams));
  EXPECT_EQ(VARIANT_TRUE, cancel);

  // Other events, and events with the wrong number of arguments, are not
  // handled.
  EXPECT_FALSE(browser.OnControlEvent(250, &windowParams));
  // A known event, but with five arguments where two are expected. The log compared below shows
  // that neither refused call reached a handler.
  EXPECT_FALSE(browser.OnControlEvent(kBrowserEventDocumentComplete, &errorParams));
  EXPECT_EQ("complete:1:1;error:1:404;new;", browser.log);
  VariantClear(&url);
}

// A browser that answers the site's ambient questions and counts them.
class CountingBrowser : public CWebBrowser2 {
 public:
  // Declining leaves each answer to the site, so the control runs with the site's own ambient
  // properties.
  BOOL OnAmbientProperty(DISPID, VARIANT*) override {
    ++asked;
    return FALSE;
  }
  int asked = 0;
};

TEST(WebBrowser, RealControlIsHostedAndClosed) {
  // Hosting needs OLE initialised on this thread. The inner block makes the wrappers' destructors
  // run before OleUninitialize, after which COM objects must no longer be released.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL)));
  {
    CWnd parent;
    // The position lies far outside the usual desktop, and the tool window style keeps the window
    // off the taskbar.
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "host", WS_POPUP,
                                -30000, -30000, 320, 240, NULL, NULL));
    CountingBrowser browser;
    RECT rect = {0, 0, 320, 240};
    if (!browser.CreateBrowser("BROWSER", WS_CHILD | WS_VISIBLE, rect, &parent, 7)) {
      GTEST_SKIP() << "no web browser control on this system";
    }
    ASSERT_NE((HWND)NULL, browser.m_hWnd);
    EXPECT_TRUE(::IsChild(parent.m_hWnd, browser.m_hWnd));
    EXPECT_EQ(7, ::GetDlgCtrlID(browser.m_hWnd));
    char name[32] = "";
    ::GetWindowTextA(browser.m_hWnd, name, sizeof(name));
    EXPECT_STREQ("BROWSER", name);
    EXPECT_NE((IUnknown*)NULL, browser.GetControlUnknown());
    EXPECT_TRUE(SUCCEEDED(browser.Stop()));
    // A second control cannot be made into the same wrapper.
    EXPECT_FALSE(browser.CreateBrowser("again", WS_CHILD, rect, &parent, 8));
    // Destroying the window also lets go of the control. The wrapper then reports neither a window
    // nor an interface, and Stop returns E_FAIL instead of calling a control that is gone.
    EXPECT_TRUE(browser.DestroyWindow());
    EXPECT_EQ((HWND)NULL, browser.m_hWnd);
    EXPECT_EQ((IUnknown*)NULL, browser.GetControlUnknown());
    EXPECT_EQ(E_FAIL, browser.Stop());
    parent.DestroyWindow();
  }
  OleUninitialize();
}

TEST(WebBrowser, ControlThatCannotBeMadeLeavesNothing) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL)));
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    CWnd control;
    // No control is expected to be registered under this id, so creation fails at making the
    // object, and the wrapper must be left with no window and no interface.
    const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    RECT rect = {0, 0, 50, 50};
    EXPECT_FALSE(control.CreateControl(unknown, "x", WS_CHILD, rect, &parent, 1));
    EXPECT_EQ((HWND)NULL, control.m_hWnd);
    EXPECT_EQ((IUnknown*)NULL, control.GetControlUnknown());
    // The class is a real one this time, but the missing parent alone makes the call fail.
    EXPECT_FALSE(control.CreateControl(CWebBrowser2::GetClsid(), "x", WS_CHILD, rect, NULL, 1));
    parent.DestroyWindow();
  }
  OleUninitialize();
}

}  // namespace
