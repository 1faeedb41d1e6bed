/*
 * Runs threads and their message loops and keeps the process's application pointer. A started
 * thread enters AfxThreadEntry, which records the object in a thread slot, runs either the worker
 * function or InitInstance and Run, drops the thread's temporary wrappers and finally lets the
 * object delete itself. The application object is driven by AfxWinMain instead, and its
 * constructor records the id of the thread it is made on. AfxGetThread joins the two cases, and
 * the window code uses it to find the thread a main window belongs to.
 */
#include "classlib/WinApp.h"

#include <process.h>

#include "classlib/ThreadSlot.h"
#include "classlib/Wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* s_app = NULL;
HINSTANCE s_resources = NULL;

// The thread object of the running thread (set only on threads started
// here).
CThreadSlot<CWinThread>& CurrentThread() {
  static CThreadSlot<CWinThread> slot;
  return slot;
}

}  // namespace

CWinApp* AfxGetApp() { return s_app; }

CWinThread* AfxGetThread() {
  CWinThread* thread = CurrentThread().Get();
  if (thread != NULL) return thread;
  // The application's thread has no value in its slot, so it is recognised by the id stored in the
  // constructor of CWinApp.
  if (s_app != NULL && s_app->m_nThreadID == ::GetCurrentThreadId()) return s_app;
  return NULL;
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  if (thread != NULL && thread->m_pMainWnd != NULL) return thread->m_pMainWnd;
  return s_app == NULL ? NULL : s_app->m_pMainWnd;
}

HINSTANCE AfxGetInstanceHandle() {
  if (s_app != NULL && s_app->m_hInstance != NULL) return s_app->m_hInstance;
  return ::GetModuleHandleA(NULL);
}

HINSTANCE AfxGetResourceHandle() { return s_resources != NULL ? s_resources : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE resources) { s_resources = resources; }

CWinThread::CWinThread()
    : m_pMainWnd(NULL),
      m_bAutoDelete(TRUE),
      m_hThread(NULL),
      m_nThreadID(0),
      m_pfnThreadProc(NULL),
      m_pThreadParams(NULL) {
  ZeroMemory(&m_msgCur, sizeof(m_msgCur));
}

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : CWinThread() {
  m_pfnThreadProc = proc;
  m_pThreadParams = param;
}

CWinThread::~CWinThread() {
  if (m_hThread != NULL) ::CloseHandle(m_hThread);
}

unsigned __stdcall AfxThreadEntry(void* param) {
  CWinThread* thread = static_cast<CWinThread*>(param);
  CurrentThread().Set(thread);
  UINT exitCode;
  if (thread->m_pfnThreadProc != NULL) {
    exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
  } else if (thread->InitInstance()) {
    exitCode = (UINT)thread->Run();
  } else {
    exitCode = (UINT)thread->ExitInstance();
  }
  // The wrapper table belongs to this thread, so it has to be emptied here, before the thread
  // ends. Delete comes last because it may free the object; exitCode is a local and outlives it.
  AfxDeleteTempObjects();
  CurrentThread().Set(NULL);
  thread->Delete();
  return exitCode;
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
  if (m_hThread != NULL) return FALSE;
  unsigned id = 0;
  // Started suspended so that the handle and id are stored before the
  // thread can run (and, with auto-delete, end and free this object).
  uintptr_t handle =
      _beginthreadex(security, stackSize, AfxThreadEntry, this, CREATE_SUSPENDED, &id);
  if (handle == 0) return FALSE;
  m_hThread = (HANDLE)handle;
  m_nThreadID = id;
  if ((flags & CREATE_SUSPENDED) == 0) ::ResumeThread(m_hThread);
  return TRUE;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::InitInstance() { return FALSE; }

// GetMessageA stores WM_QUIT in m_msgCur before Run gets here, so wParam is the code given to
// PostQuitMessage. Without a loop it is the zero set by the constructor.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

BOOL CWinThread::OnIdle(LONG) {
  AfxDeleteTempObjects();
  return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  return CWnd::WalkPreTranslateTree(CWnd::SafeHwnd(GetMainWnd()), msg);
}

BOOL CWinThread::PumpMessage() {
  BOOL got = ::GetMessageA(&m_msgCur, NULL, 0, 0);
  if (got == 0 || got == -1) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  MSG peek;
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // When the queue runs empty after a message, OnIdle(0) runs. If it returns FALSE, as the base
    // version does, idle goes false and PumpMessage blocks until the next message; TRUE brings
    // OnIdle(1) while the queue stays empty.
    while (idle && !::PeekMessageA(&peek, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      idle = TRUE;
      idleCount = 0;
    } while (::PeekMessageA(&peek, NULL, 0, 0, PM_NOREMOVE));
  }
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize,
                           DWORD flags, LPSECURITY_ATTRIBUTES security) {
  if (proc == NULL) return NULL;
  CWinThread* thread = new CWinThread(proc, param);
  // Suspended whatever the caller asked for, so the priority is set before the thread runs. Once
  // resumed, an auto-delete thread may end and free the object before the caller uses the pointer;
  // a caller that needs it passes CREATE_SUSPENDED and clears m_bAutoDelete before resuming.
  if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
    delete thread;
    return NULL;
  }
  thread->SetThreadPriority(priority);
  if ((flags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}

CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority, UINT stackSize,
                           DWORD flags, LPSECURITY_ATTRIBUTES security) {
  // The derivation test is what makes the static_cast below valid.
  if (threadClass == NULL || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return NULL;
  CWinThread* thread = static_cast<CWinThread*>(threadClass->CreateObject());
  if (thread == NULL) return NULL;
  if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
    delete thread;
    return NULL;
  }
  thread->SetThreadPriority(priority);
  if ((flags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
  CWinThread* thread = CurrentThread().Get();
  AfxDeleteTempObjects();
  CurrentThread().Set(NULL);
  if (thread != NULL && deleteThread) thread->Delete();
  // _endthreadex does not return, so the clean-up in AfxThreadEntry is not reached and has been
  // done above. Destructors of locals further up the stack do not run.
  _endthreadex(exitCode);
}

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(NULL), m_pszExeName(NULL), m_lpCmdLine(NULL) {
  if (s_app == NULL) s_app = this;
  m_bAutoDelete = FALSE;
  m_nThreadID = ::GetCurrentThreadId();
  m_hInstance = ::GetModuleHandleA(NULL);
  m_nCmdShow = SW_SHOWNORMAL;
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  }
  m_exeName = base;
  int dot = m_exeName.ReverseFind('.');
  // For C:\bin\tool.exe the base is tool.exe, the dot is at 4 and the name becomes tool. A dot at
  // 0 is kept, so a file named .exe stays .exe.
  if (dot > 0) m_exeName = m_exeName.Left(dot);
  m_appName = appName != NULL ? CString(appName) : m_exeName;
  // These pointers refer to the text of the private strings, which must not change while the
  // pointers are in use.
  m_pszExeName = m_exeName;
  m_pszAppName = m_appName;
}

CWinApp::~CWinApp() {
  if (s_app == this) s_app = NULL;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }

int CWinApp::Run() {
  // Without a main window nothing could ever end the loop.
  if (m_pMainWnd == NULL) ::PostQuitMessage(0);
  return CWinThread::Run();
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

HICON CWinApp::LoadIcon(LPCSTR name) const { return ::LoadIconA(AfxGetResourceHandle(), name); }

HCURSOR CWinApp::LoadCursor(UINT id) const {
  return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
  CWinApp* app = AfxGetApp();
  if (app == NULL) return -1;
  app->m_hInstance = instance;
  app->m_lpCmdLine = cmdLine;
  app->m_nCmdShow = cmdShow;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != NULL) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
