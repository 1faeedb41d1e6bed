#include "engine/HtmlSnapshot.h"

#include <stdlib.h>
#include <string.h>

#include "engine/AppSettings.h"
#include "engine/BrowserHostWnd.h"
#include "engine/SettingsParts.h"
#include "engine/SnapshotClient.h"
#include "support/BitmapUtils.h"

namespace {

// Time-outs below this many milliseconds are taken as the default.
const unsigned kShortestTimeoutMs = 1000;
const unsigned kDefaultTimeoutMs = 5000;
// How often the client looks whether the browser has been made.
const DWORD kBrowserPollMs = 100;
// How long a copy may take on the renderer thread before the client gives
// up on it.
const DWORD kCopyWaitMs = 10000;
// How long the renderer thread may take to start.
const DWORD kStartWaitMs = 5000;

}  // namespace

// One copy of the snapshot, asked of the renderer thread. Both sides hold
// a reference, so a client that gave up waiting never leaves the thread
// writing into freed memory.
struct CSnapshotCopyRequest {
  LONG refs;
  int width;
  int height;
  HBITMAP copy;  // made by the renderer thread
  HANDLE done;

  CSnapshotCopyRequest(int w, int h)
      : refs(2), width(w), height(h), copy(NULL), done(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
  void Release() {
    if (InterlockedDecrement(&refs) != 0) return;
    SafeDeleteObject(&copy);
    if (done != NULL) CloseHandle(done);
    delete this;
  }
};

IMPLEMENT_DYNCREATE(CSmartWBrowserThread, CWinThread)

CSmartWBrowserThread::CSmartWBrowserThread()
    : m_browserState(kBrowserNotAsked),
      m_pHostWnd(NULL),
      m_hCompleted(CreateEventA(NULL, FALSE, FALSE, NULL)),
      m_hStarted(CreateEventA(NULL, TRUE, FALSE, NULL)),
      m_oleInitialized(FALSE) {}

CSmartWBrowserThread::~CSmartWBrowserThread() {
  SetBrowserState(kBrowserFailed);
  if (m_pHostWnd != NULL) {
    CBrowserHostWnd* host = m_pHostWnd;
    m_pHostWnd = NULL;
    host->DestroyHost();
    delete host;
  }
  if (m_hCompleted != NULL) CloseHandle(m_hCompleted);
  if (m_hStarted != NULL) CloseHandle(m_hStarted);
  if (m_oleInitialized) OleUninitialize();
}

BOOL CSmartWBrowserThread::InitInstance() {
  m_oleInitialized = SUCCEEDED(OleInitialize(NULL));
  m_bAutoDelete = TRUE;
  // Thread messages can be posted once the thread has a message queue.
  MSG msg;
  PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
  if (m_hStarted != NULL) SetEvent(m_hStarted);
  return TRUE;
}

BOOL CSmartWBrowserThread::WaitUntilStarted(DWORD timeoutMs) const {
  return m_hStarted != NULL && WaitForSingleObject(m_hStarted, timeoutMs) == WAIT_OBJECT_0;
}

int CSmartWBrowserThread::GetBrowserState() const {
  return (int)InterlockedCompareExchange(const_cast<LONG*>(&m_browserState), 0, 0);
}

void CSmartWBrowserThread::SetBrowserState(int state) {
  InterlockedExchange(&m_browserState, (LONG)state);
}

BOOL CSmartWBrowserThread::PageFailed() const {
  // The host window is made before the state becomes ready and destroyed
  // only after it is no longer ready.
  return GetBrowserState() == kBrowserReady && m_pHostWnd != NULL && m_pHostWnd->NavigationFailed();
}

BOOL CSmartWBrowserThread::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == NULL) {
    switch (msg->message) {
      case WM_DK_SNAPSHOT_QUIT:
        PostQuitMessage(0);
        return TRUE;
      case WM_DK_SNAPSHOT_NAVIGATE:
        OpenPage(reinterpret_cast<char*>(msg->wParam));
        return TRUE;
      case WM_DK_SNAPSHOT_COPY:
        CopySnapshot(msg->wParam);
        return TRUE;
      case WM_DK_SNAPSHOT_LEAVE:
        return TRUE;  // no page is being waited for
      default:
        break;
    }
  }
  return CWinThread::PreTranslateMessage(msg);
}

void CSmartWBrowserThread::OpenPage(char* page) {
  if (page == NULL) return;
  if (m_pHostWnd == NULL && GetBrowserState() == kBrowserNotAsked) {
    CBrowserHostWnd* host = MakeBrowserHost();
    host->SetCompletionEvent(m_hCompleted);
    if (host->Create(page)) {
      m_pHostWnd = host;
      SetBrowserState(kBrowserReady);
    } else {
      host->DestroyHost();
      delete host;
      SetBrowserState(kBrowserFailed);
    }
  } else if (m_pHostWnd != NULL) {
    m_pHostWnd->Navigate(page);
  }
  free(page);
  if (GetBrowserState() != kBrowserFailed) RunPageLoop();
}

// Lets the control load and draw the page until the client stops waiting.
void CSmartWBrowserThread::RunPageLoop() {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, NULL, 0, 0);
    if (got == 0) {
      PostQuitMessage((int)msg.wParam);  // for the thread's own loop
      break;
    }
    if (got == -1) break;
    if (msg.hwnd == NULL) {
      if (msg.message == WM_DK_SNAPSHOT_LEAVE) break;
      if (msg.message == WM_DK_SNAPSHOT_QUIT) {
        PostQuitMessage(0);
        break;
      }
      if (msg.message == WM_DK_SNAPSHOT_COPY) {
        CopySnapshot(msg.wParam);
        continue;
      }
      if (msg.message == WM_DK_SNAPSHOT_NAVIGATE) {
        char* page = reinterpret_cast<char*>(msg.wParam);
        if (page != NULL && m_pHostWnd != NULL) m_pHostWnd->Navigate(page);
        free(page);
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (m_pHostWnd != NULL) m_pHostWnd->StopBrowser();
}

void CSmartWBrowserThread::CopySnapshot(WPARAM wParam) {
  CSnapshotCopyRequest* request = reinterpret_cast<CSnapshotCopyRequest*>(wParam);
  if (request == NULL) return;
  if (m_pHostWnd != NULL) m_pHostWnd->CopySnapshot(&request->copy, request->width, request->height);
  if (request->done != NULL) SetEvent(request->done);
  request->Release();
}

CSnapshotClient::CSnapshotClient()
    : m_pThread(static_cast<CSmartWBrowserThread*>(
          AfxBeginThread(RUNTIME_CLASS(CSmartWBrowserThread), THREAD_PRIORITY_NORMAL, 0, 0))) {
  if (m_pThread != NULL && !m_pThread->WaitUntilStarted(kStartWaitMs)) {
    // A thread that cannot take messages in time is given up on (told to
    // end, should its queue exist by now).
    m_pThread->PostThreadMessage(WM_DK_SNAPSHOT_QUIT, 0, 0);
    m_pThread = NULL;
  }
}

CSnapshotClient::~CSnapshotClient() {
  if (m_pThread != NULL) m_pThread->PostThreadMessage(WM_DK_SNAPSHOT_QUIT, 0, 0);
}

int CSnapshotClient::NavigateAndWait(const char* page, unsigned timeoutMs, int* timedOut) {
  if (timedOut) *timedOut = 0;
  if (objSettings.m_supportHTML == 0) return 0;
  if (m_pThread == NULL || page == NULL) return 0;
  if (timeoutMs < kShortestTimeoutMs) timeoutMs = kDefaultTimeoutMs;

  const HANDLE completed = m_pThread->GetCompletionEvent();
  if (completed == NULL) return 0;
  ResetEvent(completed);
  char* copy = _strdup(page);
  if (copy == NULL) return 0;
  if (!m_pThread->PostThreadMessage(WM_DK_SNAPSHOT_NAVIGATE, (WPARAM)copy, 0)) {
    free(copy);
    return 0;
  }

  const DWORD start = GetTickCount();
  int state = m_pThread->GetBrowserState();
  while (state != kBrowserReady && GetTickCount() - start < timeoutMs) {
    if (state != kBrowserNotAsked) return 0;  // the browser could not be made
    Sleep(kBrowserPollMs);
    state = m_pThread->GetBrowserState();
  }

  int result = 0;
  if (state == kBrowserReady) {
    const DWORD waited = WaitForSingleObject(completed, timeoutMs);
    ResetEvent(completed);
    if (timedOut) *timedOut = waited == WAIT_TIMEOUT ? 1 : 0;
    result = waited == WAIT_OBJECT_0 || waited == WAIT_TIMEOUT ? 1 : 0;
    if (m_pThread->PageFailed()) result = 0;
  }
  m_pThread->PostThreadMessage(WM_DK_SNAPSHOT_LEAVE, 0, 0);
  return result;
}

int CSnapshotClient::CopySnapshot(HBITMAP* out, int width, int height) {
  if (m_pThread == NULL || out == NULL) return 0;
  CSnapshotCopyRequest* request = new CSnapshotCopyRequest(width, height);
  if (request->done == NULL ||
      !m_pThread->PostThreadMessage(WM_DK_SNAPSHOT_COPY, (WPARAM)request, 0)) {
    request->Release();
    request->Release();
    return 0;
  }
  int result = 0;
  if (WaitForSingleObject(request->done, kCopyWaitMs) == WAIT_OBJECT_0 && request->copy != NULL) {
    SafeDeleteObject(out);
    *out = request->copy;
    request->copy = NULL;
    result = 1;
  }
  request->Release();
  return result;
}

CSnapshotClient* CreateSnapshotClient() { return new CSnapshotClient(); }

int SnapshotNavigateAndWait(CSnapshotClient* client, const char* page, unsigned timeoutMs,
                            int* timedOut) {
  if (timedOut) *timedOut = 0;
  return client != NULL ? client->NavigateAndWait(page, timeoutMs, timedOut) : 0;
}

int SnapshotCopy(CSnapshotClient* client, HBITMAP* out, int width, int height) {
  return client != NULL ? client->CopySnapshot(out, width, height) : 0;
}

void DestroySnapshotClient(CSnapshotClient* client) { delete client; }
