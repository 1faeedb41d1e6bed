// The web browser control that the off-screen HTML renderer draws pages
// with: hosted in a hidden popup window far outside the screen, navigated
// to one page at a time, and drawn into a snapshot bitmap when the page's
// own document has completed. Everything here runs on the renderer thread
// (engine/HtmlSnapshot.h), except the two read-only state queries.
#ifndef ENGINE_BROWSERHOSTWND_H
#define ENGINE_BROWSERHOSTWND_H

#include "classlib/Core.h"

#ifdef _WIN32

#include "classlib/WebBrowser.h"

// The download control the pages are shown with: pictures and videos are
// fetched, scripts and installed controls run, but no ActiveX control or
// Java is downloaded or installed, and the browser shows no dialog.
extern const DWORD kBrowserDownloadControl;

class CBrowserHostWnd : public CWebBrowser2 {
 public:
  CBrowserHostWnd();
  ~CBrowserHostWnd() override;

  // The event set whenever a page's document completes or its navigation
  // fails (the renderer thread's; not owned).
  void SetCompletionEvent(HANDLE completed) { m_hCompleted = completed; }

  // Makes the hidden popup and the browser inside it and navigates to
  // page: 1 when the browser exists, 0 when there is no HTML engine or the
  // control cannot be made.
  virtual int Create(const char* page);
  // Drops the last snapshot and any earlier failure, then navigates to
  // page. Returns 1.
  int Navigate(const char* page);
  // Stops loading the current page.
  virtual void StopBrowser();
  // Destroys the control and its popup (once).
  virtual void DestroyHost();

  // TRUE when the last navigation's own page failed to load.
  BOOL NavigationFailed() const;

  // Draws the browser's view as it stands into a new snapshot: FALSE when
  // nothing could be drawn.
  BOOL TakeSnapshot();
  // A copy of the snapshot at width x height into *out (replacing what it
  // held), taking a snapshot first when there is none yet. 0 when there is
  // no picture.
  int CopySnapshot(HBITMAP* out, int width, int height);
  BOOL HasSnapshot() const { return m_hSnapshot != NULL; }

  // Browser events.
  void OnNewWindow2(IDispatch** newWindow, VARIANT_BOOL* cancel) override;
  void OnDocumentComplete(IDispatch* frame, VARIANT* url) override;
  void OnNavigateError(IDispatch* frame, VARIANT* url, VARIANT* targetFrameName,
                       VARIANT* statusCode, VARIANT_BOOL* cancel) override;
  // Answers the download control (kBrowserDownloadControl).
  BOOL OnAmbientProperty(DISPID id, VARIANT* value) override;

 protected:
  // The navigation itself (Navigate2 of the page).
  virtual void StartNavigation(const char* page);
  // TRUE when frame is the browser's own top-level document.
  virtual BOOL IsTopLevelFrame(IDispatch* frame);
  // The size of the browser's view.
  virtual SIZE GetViewSize();
  // Draws the view into dc at rect: FALSE when drawing failed.
  virtual BOOL DrawView(HDC dc, const RECT& rect);

  CWnd* m_pParent;       // the hidden popup holding the control; owned
  HBITMAP m_hSnapshot;   // the last picture of the page; owned
  HANDLE m_hCompleted;   // auto-reset completion event; not owned
  LONG m_navigationFailed;
};

// How the renderer thread makes its host window; tests install a fake
// browser. Returns the factory it replaces (null: the real browser).
typedef CBrowserHostWnd* (*BrowserHostFactory)();
BrowserHostFactory SetBrowserHostFactory(BrowserHostFactory factory);
CBrowserHostWnd* MakeBrowserHost();

#endif  // _WIN32

#endif  // ENGINE_BROWSERHOSTWND_H
