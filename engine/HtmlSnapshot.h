// The off-screen HTML renderer: web pages, HTML pictures and the template
// page become bitmaps through a web browser control hosted on a thread of
// its own (CSmartWBrowserThread, OLE initialised). The generating thread
// talks to it through CSnapshotClient: thread messages to ask, the
// browser state and a completion event to wait on, and a copy of the
// snapshot made on the renderer thread, since only that thread may touch
// the control.
#ifndef ENGINE_HTMLSNAPSHOT_H
#define ENGINE_HTMLSNAPSHOT_H

#include "classlib/Core.h"

#ifdef _WIN32

#include "classlib/WinApp.h"

class CBrowserHostWnd;

// Thread messages of the renderer thread.
enum {
  WM_DK_SNAPSHOT_NAVIGATE = 0x8002,  // wParam: page, a heap copy (strdup) the thread frees
  WM_DK_SNAPSHOT_QUIT = 0x8003,      // end the thread
  WM_DK_SNAPSHOT_LEAVE = 0x8004,     // leave the waiting loop of the current page
  WM_DK_SNAPSHOT_COPY = 0x8005       // wParam: a CSnapshotCopyRequest to fill and signal
};

// States of the browser: not asked yet, failed (or being destroyed), ready.
enum { kBrowserNotAsked = -1, kBrowserFailed = 0, kBrowserReady = 1 };

class CSmartWBrowserThread : public CWinThread {
  DECLARE_DYNCREATE(CSmartWBrowserThread)

 public:
  CSmartWBrowserThread();
  ~CSmartWBrowserThread() override;

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Read from any thread.
  int GetBrowserState() const;
  // The host window's failure flag for the last page: TRUE when its own
  // document could not be loaded.
  BOOL PageFailed() const;
  HANDLE GetCompletionEvent() const { return m_hCompleted; }
  // Waits until the thread can take thread messages: FALSE when it did not
  // start within timeoutMs.
  BOOL WaitUntilStarted(DWORD timeoutMs) const;

 private:
  void SetBrowserState(int state);
  void OpenPage(char* page);
  void RunPageLoop();
  void CopySnapshot(WPARAM request);

  LONG m_browserState;
  CBrowserHostWnd* m_pHostWnd;  // owned; null until the first page
  HANDLE m_hCompleted;          // auto-reset; set when a page completes or fails
  HANDLE m_hStarted;            // manual reset; set once the thread has its message queue
  BOOL m_oleInitialized;
};

class CSnapshotClient {
 public:
  // Starts the renderer thread.
  CSnapshotClient();
  // Asks the thread to end; it deletes itself, the client does not wait.
  ~CSnapshotClient();

  // Shows page and waits up to timeoutMs (below 1000: 5000) for it: 1 when
  // a snapshot was waited for (completed, or *timedOut), 0 when HTML is
  // switched off, there is no thread, the browser could not be made or the
  // page itself failed to load. Can take twice timeoutMs for the first
  // page: once for the browser, once for the document.
  int NavigateAndWait(const char* page, unsigned timeoutMs, int* timedOut);
  // Replaces *out by a copy of the snapshot at width x height, taking one
  // of the page as drawn so far when it has not completed: 0 when there
  // is no thread or no picture.
  int CopySnapshot(HBITMAP* out, int width, int height);

 private:
  CSnapshotClient(const CSnapshotClient&) = delete;
  CSnapshotClient& operator=(const CSnapshotClient&) = delete;

  CSmartWBrowserThread* m_pThread;
};

#endif  // _WIN32

#endif  // ENGINE_HTMLSNAPSHOT_H
