/*
 * Hosts a browser control in an off-screen popup and turns the loaded page into a bitmap. Create
 * builds the popup and the control and starts the first navigation; Navigate clears the previous
 * outcome and starts another. The control's events then decide the result: a completed top-level
 * document is drawn into m_hSnapshot, a failed one sets m_navigationFailed, and either can signal
 * m_hCompleted. CopySnapshot hands out a scaled copy, so the host keeps its own bitmap. The
 * completion event is optional here, and each use checks it for NULL.
 */
#include "engine/BrowserHostWnd.h"

#include <mshtmdid.h>

#include <atomic>

#include "engine/RenderRequest.h"
#include "support/BitmapScale.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/ReentryGuard.h"

// Images and videos are loaded, while Java and the download of ActiveX controls are turned off.
// The silent flag keeps the control from showing dialogs, which would appear for a window nobody
// sees. OnAmbientProperty delivers this value to the control.
const DWORD kBrowserDownloadControl =
    DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_NO_JAVA | DLCTL_NO_DLACTIVEXCTLS | DLCTL_SILENT;

namespace {

// The system's HTML document class. Where it cannot be made there is no
// HTML engine: the browser control would load nothing and draw nothing.
const CLSID kHtmlDocumentClsid = {
    0x25336920, 0x03F9, 0x11cf, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// How far outside the screen the popup lives.
const int kOffScreen = -30000;

// Navigation flags: no history, no reading from or writing to the cache.
const LONG kNavigateFlags = 14;

// Atomic, so one thread can install a factory while another is making a host; a null value selects
// the plain CBrowserHostWnd.
std::atomic<BrowserHostFactory> g_factory(nullptr);

// Only one snapshot is drawn at a time in the process.
LONG g_documentCompleteCounter = 0;

// Tests by really creating a document object and releasing it. COM must already be initialized on
// the calling thread, or the creation fails and Create returns 0.
BOOL HasHtmlEngine() {
  IUnknown* document = NULL;
  const HRESULT made = CoCreateInstance(kHtmlDocumentClsid, NULL, CLSCTX_INPROC_SERVER,
                                        IID_IUnknown, (void**)&document);
  if (FAILED(made) || document == NULL) return FALSE;
  document->Release();
  return TRUE;
}

// COM guarantees a stable pointer only for IUnknown, so two interfaces can be compared for
// identity only through it. The caller must release the returned reference.
IUnknown* IdentityOf(IUnknown* object) {
  IUnknown* identity = NULL;
  if (object == NULL || FAILED(object->QueryInterface(IID_IUnknown, (void**)&identity))) {
    return NULL;
  }
  return identity;
}

BSTR MakeBstr(const char* text) {
  // With length -1 the count includes the terminator: "abc" gives 4. The string is allocated for 3
  // characters, SysAllocStringLen adds room for the terminator, and the second conversion fills
  // all 4.
  const int length = MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, NULL, 0);
  BSTR result = SysAllocStringLen(NULL, length > 0 ? (UINT)(length - 1) : 0);
  if (result != NULL && length > 0) MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, result, length);
  return result;
}

}  // namespace

// Returns the factory that was replaced, so a caller can put it back later.
BrowserHostFactory SetBrowserHostFactory(BrowserHostFactory factory) {
  return g_factory.exchange(factory);
}

CBrowserHostWnd* MakeBrowserHost() {
  const BrowserHostFactory factory = g_factory.load();
  return factory != nullptr ? factory() : new CBrowserHostWnd();
}

CBrowserHostWnd::CBrowserHostWnd()
    : m_pParent(NULL), m_hSnapshot(NULL), m_hCompleted(NULL), m_navigationFailed(0) {}

CBrowserHostWnd::~CBrowserHostWnd() {
  DestroyHost();
  SafeDeleteObject(&m_hSnapshot);
}

// Returns 1 once the window and control exist and navigation was started; whether the page loads
// is known only later, through the events. A host that already has a window or control refuses a
// second call.
int CBrowserHostWnd::Create(const char* page) {
  if (m_pParent != NULL || GetControlUnknown() != NULL) return 0;
  if (!HasHtmlEngine()) return 0;
  CRect rect = GetDesktopScreenRect();
  // Only the position moves, not the size: a 1920 by 1080 screen at the origin becomes the same
  // area starting at -30000, -30000, so the page is laid out at desktop size.
  rect.OffsetRect(kOffScreen, kOffScreen);
  m_pParent = new CWnd();
  if (!m_pParent->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "IPV6_BROWSER", WS_POPUP,
                           rect, NULL, 0)) {
    delete m_pParent;
    m_pParent = NULL;
    return 0;
  }
  CRect client;
  m_pParent->GetClientRect(&client);
  if (!CreateBrowser("BROWSER", WS_CHILD | WS_VISIBLE, client, m_pParent, 0)) {
    DestroyHost();
    return 0;
  }
  Navigate(page);
  return 1;
}

int CBrowserHostWnd::Navigate(const char* page) {
  // The old signal, picture and failure flag are all cleared before navigation starts. Clearing
  // them afterwards could wipe out the result of a page that finishes quickly.
  if (m_hCompleted != NULL) ResetEvent(m_hCompleted);
  // A slow page must never be answered with the picture of the one before.
  SafeDeleteObject(&m_hSnapshot);
  InterlockedExchange(&m_navigationFailed, 0);
  StartNavigation(page);
  return 1;
}

void CBrowserHostWnd::StartNavigation(const char* page) {
  VARIANT url, flags, target, postData, headers;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = MakeBstr(page);
  VariantInit(&flags);
  flags.vt = VT_I4;
  flags.lVal = kNavigateFlags;
  VariantInit(&target);
  target.vt = VT_BSTR;
  target.bstrVal = SysAllocString(L"");
  VariantInit(&postData);
  VariantInit(&headers);
  headers.vt = VT_BSTR;
  headers.bstrVal = SysAllocString(L"");
  Navigate2(&url, &flags, &target, &postData, &headers);
  // The three string variants own their BSTRs and must be cleared; the flags are a plain integer
  // and the post data stays empty, so neither holds anything to free.
  VariantClear(&url);
  VariantClear(&target);
  VariantClear(&headers);
}

void CBrowserHostWnd::StopBrowser() { Stop(); }

void CBrowserHostWnd::DestroyHost() {
  DestroyControl();
  if (m_pParent != NULL) {
    CWnd* parent = m_pParent;
    // The member is cleared before the window is destroyed, so a nested call during destruction
    // cannot delete the parent twice. The control goes first, as it is a child of this window.
    m_pParent = NULL;
    parent->DestroyWindow();
    delete parent;
  }
}

BOOL CBrowserHostWnd::NavigationFailed() const {
  // Exchanging 0 for 0 never changes the value and serves as an atomic read; the cast is needed
  // because the function takes a non-const pointer.
  return InterlockedCompareExchange(const_cast<LONG*>(&m_navigationFailed), 0, 0) != 0;
}

BOOL CBrowserHostWnd::IsTopLevelFrame(IDispatch* frame) {
  IUnknown* frameIdentity = IdentityOf(frame);
  IUnknown* ownIdentity = IdentityOf(GetControlUnknown());
  const BOOL same = frameIdentity != NULL && frameIdentity == ownIdentity;
  if (frameIdentity) frameIdentity->Release();
  if (ownIdentity) ownIdentity->Release();
  return same;
}

SIZE CBrowserHostWnd::GetViewSize() {
  SIZE size = {0, 0};
  if (m_hWnd == NULL) return size;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  size.cx = client.right - client.left;
  size.cy = client.bottom - client.top;
  return size;
}

BOOL CBrowserHostWnd::DrawView(HDC dc, const RECT& rect) {
  IUnknown* control = GetControlUnknown();
  // Nothing to draw with: the white canvas stands.
  if (control == NULL) return TRUE;
  RECT bounds = rect;
  return SUCCEEDED(OleDraw(control, DVASPECT_CONTENT, dc, &bounds));
}

// Draws the control onto a white bitmap of the view's size. The bitmap is kept even if drawing
// fails, and only the return value tells the difference. Without a window the size is 0 by 0 and
// no snapshot is made.
BOOL CBrowserHostWnd::TakeSnapshot() {
  SafeDeleteObject(&m_hSnapshot);
  const SIZE size = GetViewSize();
  if (size.cx <= 0 || size.cy <= 0) return FALSE;
  HDC display = GetDisplayDC();
  // Made compatible with the display, not the memory DC: a new memory DC holds a monochrome bitmap
  // and would yield a monochrome result.
  HBITMAP snapshot = CreateCompatibleBitmap(display, size.cx, size.cy);
  if (snapshot == NULL) return FALSE;
  HDC dc = CreateCompatibleDC(display);
  if (dc == NULL) {
    DeleteObject(snapshot);
    return FALSE;
  }
  HGDIOBJ previous = SelectObject(dc, snapshot);
  const RECT rect = {0, 0, size.cx, size.cy};
  FillRect(dc, &rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
  const BOOL drawn = DrawView(dc, rect);
  // The bitmap must leave the DC before it is stored, since GDI does not delete a bitmap that is
  // still selected.
  SelectObject(dc, previous);
  DeleteDC(dc);
  m_hSnapshot = snapshot;
  return drawn;
}

int CBrowserHostWnd::CopySnapshot(HBITMAP* out, int width, int height) {
  if (out == NULL) return 0;
  // Draws the page on demand when none has been captured yet, for instance because it has not
  // completed.
  if (m_hSnapshot == NULL) TakeSnapshot();
  if (m_hSnapshot == NULL) return 0;
  BITMAP info;
  if (GetObject(m_hSnapshot, sizeof(info), &info) != sizeof(info)) return 0;
  SIZE target = {width, height};
  HBITMAP copy = NULL;
  // The requested size counts only when both values are positive; 320 by 0 passes no target size.
  ScaleBitmap(m_hSnapshot, &copy, info.bmWidth, info.bmHeight, width > 0 && height > 0 ? &target : NULL, 1);
  if (copy == NULL) return 0;
  // The caller's old bitmap is deleted only once the copy exists, so a failure leaves it intact.
  // *out must therefore hold NULL or a valid handle, and the caller owns the new one.
  SafeDeleteObject(out);
  *out = copy;
  return 1;
}

void CBrowserHostWnd::OnNewWindow2(IDispatch**, VARIANT_BOOL* cancel) {
  if (cancel != NULL) *cancel = VARIANT_TRUE;
}

void CBrowserHostWnd::OnNavigateError(IDispatch* frame, VARIANT*, VARIANT*, VARIANT*,
                                      VARIANT_BOOL* cancel) {
  // Cancelling keeps the control from loading its own error page in place of the failed one.
  if (cancel != NULL) *cancel = VARIANT_TRUE;
  // A frame or picture that fails leaves the page standing; the page
  // itself failing means there is no page to show.
  if (frame != NULL && !IsTopLevelFrame(frame)) return;
  // The flag is set before the event, so a thread woken by the event already sees the failure. A
  // null frame counts as the page itself.
  InterlockedExchange(&m_navigationFailed, 1);
  if (m_hCompleted != NULL) SetEvent(m_hCompleted);
}

void CBrowserHostWnd::OnDocumentComplete(IDispatch* frame, VARIANT*) {
  CReentryGuard guard(&g_documentCompleteCounter, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  // Every frame of a page reports its own completion; only the top-level one means that the whole
  // document can be drawn.
  if (frame != NULL && !IsTopLevelFrame(frame)) return;
  if (NavigationFailed()) return;
  // Signalled only after the snapshot is stored, so a woken waiter finds the picture ready.
  if (TakeSnapshot() && m_hCompleted != NULL) SetEvent(m_hCompleted);
}

BOOL CBrowserHostWnd::OnAmbientProperty(DISPID id, VARIANT* value) {
  // Only the download-control property is answered here; FALSE marks all others as not handled.
  if (id != DISPID_AMBIENT_DLCONTROL || value == NULL) return FALSE;
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = (LONG)kBrowserDownloadControl;
  return TRUE;
}
