// Threads with message loops and the application object.
//
// CWinThread is a thread of the program: either a worker (a function run
// on the thread, AfxBeginThread(proc, param)) or a user-interface thread
// (a class derived from CWinThread with InitInstance, a message loop and
// ExitInstance, started with AfxBeginThread(RUNTIME_CLASS(...))). The
// loop offers every message to PreTranslateMessage, which walks the
// target window's parent chain (see classlib/Wnd.h); a derived thread
// handles its thread messages (messages without a window) there first.
// When the thread's main window (m_pMainWnd) is destroyed, the loop ends.
//
// CWinApp is the one application object of the program: a global object
// of a class derived from it. The program's WinMain calls AfxWinMain,
// which runs InitInstance, then the main thread's loop, then ExitInstance.
#include "classlib/Core.h"
#include "classlib/Object.h"

#ifndef CLASSLIB_WINAPP_H
#define CLASSLIB_WINAPP_H

class CWnd;

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID param);

class CWinThread : public CObject {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;

  // Starts the thread; with CREATE_SUSPENDED it waits for ResumeThread.
  BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = NULL);
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
  DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
  BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
  int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
  }
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  // Called when the queue is empty; count counts the calls since the last
  // message. Returns TRUE to be called again before waiting.
  virtual BOOL OnIdle(LONG count);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
  // Deletes the object when m_bAutoDelete is set (at the thread's end).
  virtual void Delete();

  CWnd* m_pMainWnd;
  BOOL m_bAutoDelete;  // delete the object when the thread ends (default)
  HANDLE m_hThread;
  DWORD m_nThreadID;
  MSG m_msgCur;

 protected:
  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

  friend unsigned __stdcall AfxThreadEntry(void* param);
};

// Starts a worker thread running proc(param), or a user-interface thread
// of the given class (DECLARE_DYNCREATE). Null when it cannot start.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD flags = 0, LPSECURITY_ATTRIBUTES security = NULL);
CWinThread* AfxBeginThread(const CRuntimeClass* threadClass,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD flags = 0, LPSECURITY_ATTRIBUTES security = NULL);
// Ends the calling thread of the layer with the exit code.
void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCSTR appName = NULL);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;

  HICON LoadIcon(UINT id) const;
  HICON LoadIcon(LPCSTR name) const;
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursor(NULL, name); }
  HICON LoadStandardIcon(LPCSTR name) const { return ::LoadIcon(NULL, name); }

  LPCSTR m_pszAppName;  // the name given, else the executable's base name
  LPCSTR m_pszExeName;  // the executable's base name without extension
  HINSTANCE m_hInstance;
  LPSTR m_lpCmdLine;
  int m_nCmdShow;

 private:
  CString m_appName;
  CString m_exeName;
};

CWinApp* AfxGetApp();
// The calling thread's CWinThread: the one started by the layer, or the
// application object on the main thread; null elsewhere.
CWinThread* AfxGetThread();
// The main window of the calling thread's CWinThread, else the
// application's main window.
CWnd* AfxGetMainWnd();
// The program's module; without an application object, the executable's.
HINSTANCE AfxGetInstanceHandle();
// Where resources are found; the instance handle unless set otherwise.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

// The program's entry point proper: its WinMain returns AfxWinMain(...).
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);

#endif  // CLASSLIB_WINAPP_H
