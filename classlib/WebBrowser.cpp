/*
 * Drives the hosted browser control and receives its events. A method call asks the control for
 * IWebBrowser2, uses it once and releases it, so no interface is cached. In the other direction,
 * OnControlEvent unpacks the variants of three events into plain pointers and calls a virtual
 * handler, whose base version does nothing. Output arguments are passed as the event's own
 * pointers, so a handler that writes through them answers the control directly.
 */
#include "classlib/WebBrowser.h"

#include <exdisp.h>
#include <exdispid.h>

namespace {

// Argument n of an event, counted from the first one (DISPPARAMS holds
// them last first); null when the event has fewer.
VARIANT* EventArgument(DISPPARAMS* params, UINT n, UINT count) {
  if (params == NULL || params->cArgs != count || n >= count || params->rgvarg == NULL) return NULL;
  // With five arguments, argument 0 is rgvarg[4] and argument 4 is rgvarg[0].
  return &params->rgvarg[count - 1 - n];
}

IDispatch* DispatchOf(VARIANT* value) {
  if (value == NULL) return NULL;
  // The pointer is borrowed from the event's variant: no reference is added, so a handler that
  // keeps it must call AddRef.
  if (value->vt == VT_DISPATCH) return value->pdispVal;
  if (value->vt == (VT_DISPATCH | VT_BYREF) && value->ppdispVal) return *value->ppdispVal;
  return NULL;
}

// A by-reference VARIANT argument as the variant it points to.
VARIANT* VariantOf(VARIANT* value) {
  if (value == NULL) return NULL;
  if (value->vt == (VT_VARIANT | VT_BYREF)) return value->pvarVal;
  return value;
}

VARIANT_BOOL* BoolRefOf(VARIANT* value) {
  return value != NULL && value->vt == (VT_BOOL | VT_BYREF) ? value->pboolVal : NULL;
}

IWebBrowser2* BrowserOf(const CWnd& wnd) {
  IUnknown* control = wnd.GetControlUnknown();
  IWebBrowser2* browser = NULL;
  // QueryInterface adds a reference, which the caller of BrowserOf must release.
  if (control == NULL || FAILED(control->QueryInterface(IID_IWebBrowser2, (void**)&browser))) {
    return NULL;
  }
  return browser;
}

}  // namespace

const CLSID& CWebBrowser2::GetClsid() { return CLSID_WebBrowser; }

BOOL CWebBrowser2::CreateBrowser(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                 UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

const IID* CWebBrowser2::GetControlEventsIid() const { return &DIID_DWebBrowserEvents2; }

HRESULT CWebBrowser2::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                                VARIANT* postData, VARIANT* headers) {
  IWebBrowser2* browser = BrowserOf(*this);
  if (browser == NULL) return E_FAIL;
  const HRESULT result = browser->Navigate2(url, flags, targetFrameName, postData, headers);
  browser->Release();
  return result;
}

HRESULT CWebBrowser2::Stop() {
  IWebBrowser2* browser = BrowserOf(*this);
  if (browser == NULL) return E_FAIL;
  const HRESULT result = browser->Stop();
  browser->Release();
  return result;
}

void CWebBrowser2::OnNewWindow2(IDispatch**, VARIANT_BOOL*) {}
void CWebBrowser2::OnDocumentComplete(IDispatch*, VARIANT*) {}
void CWebBrowser2::OnNavigateError(IDispatch*, VARIANT*, VARIANT*, VARIANT*, VARIANT_BOOL*) {}

BOOL CWebBrowser2::OnControlEvent(DISPID id, DISPPARAMS* params) {
  switch (id) {
    // This event is handed on even when its arguments do not decode, so an override must check
    // both pointers for null.
    case kBrowserEventNewWindow2: {
      VARIANT* window = EventArgument(params, 0, 2);
      IDispatch** newWindow =
          window && window->vt == (VT_DISPATCH | VT_BYREF) ? window->ppdispVal : NULL;
      OnNewWindow2(newWindow, BoolRefOf(EventArgument(params, 1, 2)));
      return TRUE;
    }
    case kBrowserEventDocumentComplete:
      // A wrong argument count is reported as unhandled. A right count with unexpected types still
      // reaches the handler, with null for a frame or cancel pointer that did not decode.
      if (params == NULL || params->cArgs != 2) return FALSE;
      OnDocumentComplete(DispatchOf(EventArgument(params, 0, 2)),
                         VariantOf(EventArgument(params, 1, 2)));
      return TRUE;
    case kBrowserEventNavigateError:
      if (params == NULL || params->cArgs != 5) return FALSE;
      OnNavigateError(DispatchOf(EventArgument(params, 0, 5)),
                      VariantOf(EventArgument(params, 1, 5)),
                      VariantOf(EventArgument(params, 2, 5)),
                      VariantOf(EventArgument(params, 3, 5)),
                      BoolRefOf(EventArgument(params, 4, 5)));
      return TRUE;
    default:
      return FALSE;
  }
}
