// A thin wrapper of the system's web browser control
// ({8856F961-340A-11D0-A96B-00C04FD705A2}) hosted in a window of the class
// layer: navigation and stopping, and three of its events handed to
// virtual handlers.
#include "classlib/Core.h"

#ifndef CLASSLIB_WEBBROWSER_H
#define CLASSLIB_WEBBROWSER_H

#include "classlib/Wnd.h"

// Event numbers of the browser's event interface that the wrapper hands on.
enum {
  kBrowserEventNewWindow2 = 251,
  kBrowserEventDocumentComplete = 259,
  kBrowserEventNavigateError = 271
};

class CWebBrowser2 : public CWnd {
 public:
  static const CLSID& GetClsid();

  // Creates the control inside parent (CWnd::CreateControl).
  BOOL CreateBrowser(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The control's methods; E_FAIL without a control.
  HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                    VARIANT* headers);
  HRESULT Stop();

  // A page wants a new window; setting *cancel to VARIANT_TRUE refuses it.
  virtual void OnNewWindow2(IDispatch** newWindow, VARIANT_BOOL* cancel);
  // A document (the page's own or one of its frames) has loaded.
  virtual void OnDocumentComplete(IDispatch* frame, VARIANT* url);
  // A navigation failed; setting *cancel to VARIANT_TRUE suppresses the
  // error page.
  virtual void OnNavigateError(IDispatch* frame, VARIANT* url, VARIANT* targetFrameName,
                               VARIANT* statusCode, VARIANT_BOOL* cancel);

  // Decodes the three events for the handlers above.
  BOOL OnControlEvent(DISPID id, DISPPARAMS* params) override;
  const IID* GetControlEventsIid() const override;
};

#endif  // CLASSLIB_WEBBROWSER_H
