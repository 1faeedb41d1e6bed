#include "support/HttpWorker.h"

#include <stdlib.h>

namespace {

const DWORD kWorkerStackBytes = 256 * 1024;

enum Call { kSend, kOpenUrl, kRead, kClose, kQuit };
enum Phase { kIdle, kRunning, kDone, kAbandoned };

// A reference to the module that holds the code at address; null where the
// system cannot give one.
HMODULE PinModuleOf(const void* address) {
  HMODULE module = NULL;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCSTR>(address), &module))
    return NULL;
  return module;
}

}  // namespace

// Shared by the client's CHttpWorker and the thread; the last one to let
// go deletes it. The call's fields are written by the client while the
// thread waits, and read back by the client once the thread is done.
struct CHttpWorkerState {
  CHttpWorker::InternetOpenUrlFn openUrl;
  CHttpWorker::HttpSendRequestFn send;
  CHttpWorker::InternetCloseHandleFn close;
  CHttpWorker::InternetReadFileFn read;  // of the running read
  HANDLE wake;  // auto-reset: a call (or the end) is set
  HANDLE done;  // auto-reset: the call has returned
  Call call;
  HINTERNET session;
  HINTERNET connection;
  HINTERNET request;  // the request sent or closed, or the handle an open gave
  CString address;
  BYTE* body;    // malloc'd; the client's once a read returned in time
  DWORD length;  // the most a read takes
  DWORD total;   // what it took
  BOOL result;
  HMODULE wininet;
  HMODULE own;
  LONG volatile phase;
  LONG volatile references;
};

namespace {

void Release(CHttpWorkerState* state) {
  if (InterlockedDecrement(&state->references) != 0) return;
  if (state->wake) CloseHandle(state->wake);
  if (state->done) CloseHandle(state->done);
  free(state->body);
  delete state;
}

void CloseHandles(CHttpWorkerState* state) {
  if (state->request) state->close(state->request);
  if (state->connection) state->close(state->connection);
  state->request = NULL;
  state->connection = NULL;
}

// Reads until the length is reached or the body ends; stops early, as a
// failure, once the client has stopped waiting.
BOOL ReadBlocks(CHttpWorkerState* state) {
  state->total = 0;
  while (state->total < state->length) {
    if (state->phase == kAbandoned) return FALSE;
    const DWORD left = state->length - state->total;
    const DWORD block = left < CHttpWorker::kReadBlock ? left : (DWORD)CHttpWorker::kReadBlock;
    DWORD read = 0;
    if (!state->read(state->request, state->body + state->total, block, &read)) return FALSE;
    if (read == 0) break;
    state->total += read;
  }
  return TRUE;
}

void MakeCall(CHttpWorkerState* state) {
  switch (state->call) {
    case kSend:
      state->result = state->send(state->request, NULL, 0, NULL, 0);
      break;
    case kOpenUrl:
      state->request = state->openUrl(state->session, state->address, NULL, 0, 0, 0);
      state->result = state->request != NULL;
      break;
    case kRead:
      state->result = ReadBlocks(state);
      break;
    default:
      CloseHandles(state);
      state->result = TRUE;
      break;
  }
}

DWORD WINAPI WorkerThread(LPVOID parameter) {
  CHttpWorkerState* state = static_cast<CHttpWorkerState*>(parameter);
  for (;;) {
    WaitForSingleObject(state->wake, INFINITE);
    if (state->call == kQuit) break;
    MakeCall(state);
    if (InterlockedCompareExchange(&state->phase, kDone, kRunning) == kAbandoned) {
      // Nobody waits for this call any more: what it holds is this
      // thread's to close (a read's body is freed with the state).
      CloseHandles(state);
      break;
    }
    SetEvent(state->done);
  }
  const HMODULE wininet = state->wininet, own = state->own;
  Release(state);
  if (wininet) FreeLibrary(wininet);
  // The client's library may have been unloaded meanwhile but for this
  // thread's own reference.
  if (own) FreeLibraryAndExitThread(own, 0);
  return 0;
}

}  // namespace

CHttpWorker::CHttpWorker(InternetOpenUrlFn openUrl, HttpSendRequestFn send,
                         InternetCloseHandleFn close)
    : m_openUrl(openUrl), m_send(send), m_close(close), m_state(NULL) {}

CHttpWorker::~CHttpWorker() {
  if (m_state == NULL) return;
  m_state->call = kQuit;
  SetEvent(m_state->wake);
  Release(m_state);
}

BOOL CHttpWorker::EnsureThread() {
  if (m_state != NULL) return TRUE;
  if (m_close == NULL) return FALSE;
  CHttpWorkerState* state = new CHttpWorkerState;
  state->openUrl = m_openUrl;
  state->send = m_send;
  state->close = m_close;
  state->read = NULL;
  state->body = NULL;
  state->length = state->total = 0;
  state->wake = CreateEventA(NULL, FALSE, FALSE, NULL);
  state->done = CreateEventA(NULL, FALSE, FALSE, NULL);
  state->call = kQuit;
  state->session = state->connection = state->request = NULL;
  state->result = FALSE;
  state->phase = kIdle;
  state->references = 1;
  state->wininet = PinModuleOf(reinterpret_cast<const void*>(m_close));
  state->own = PinModuleOf(reinterpret_cast<const void*>(&WorkerThread));
  HANDLE thread = NULL;
  if (state->wake && state->done && state->wininet) {
    state->references = 2;
    thread = CreateThread(NULL, kWorkerStackBytes, WorkerThread, state,
                          STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
  }
  if (thread == NULL) {
    if (state->wininet) FreeLibrary(state->wininet);
    if (state->own) FreeLibrary(state->own);
    state->references = 1;
    Release(state);
    return FALSE;
  }
  CloseHandle(thread);
  m_state = state;
  return TRUE;
}

void CHttpWorker::Abandon() {
  // The thread ends by itself once the call returns.
  Release(m_state);
  m_state = NULL;
}

BOOL CHttpWorker::Run(DWORD wait) {
  CHttpWorkerState* state = m_state;
  state->result = FALSE;
  InterlockedExchange(&state->phase, kRunning);
  SetEvent(state->wake);
  const DWORD waited = WaitForSingleObject(state->done, wait);
  if (waited != WAIT_OBJECT_0) {
    if (InterlockedCompareExchange(&state->phase, kAbandoned, kRunning) == kRunning) {
      Abandon();
      return FALSE;
    }
    // It returned just now: its signal comes at once.
    WaitForSingleObject(state->done, INFINITE);
  }
  state->phase = kIdle;
  return state->result;
}

BOOL CHttpWorker::Send(HINTERNET* connection, HINTERNET* request, DWORD wait) {
  if (wait == 0 || m_send == NULL || !EnsureThread()) return FALSE;
  m_state->call = kSend;
  m_state->connection = *connection;
  m_state->request = *request;
  const BOOL sent = Run(wait);
  if (m_state == NULL) {
    // Abandoned: the handles are the worker's now.
    *connection = NULL;
    *request = NULL;
  } else {
    m_state->connection = m_state->request = NULL;
  }
  return sent;
}

BOOL CHttpWorker::OpenUrl(HINTERNET session, const char* address, DWORD wait,
                          HINTERNET* opened) {
  *opened = NULL;
  if (wait == 0 || m_openUrl == NULL || !EnsureThread()) return FALSE;
  m_state->call = kOpenUrl;
  m_state->session = session;
  m_state->connection = NULL;
  m_state->request = NULL;
  m_state->address = address;
  if (!Run(wait)) return FALSE;
  *opened = m_state->request;
  m_state->request = NULL;
  return TRUE;
}

BOOL CHttpWorker::Read(InternetReadFileFn read, HINTERNET* connection, HINTERNET* request,
                       DWORD length, DWORD wait, BYTE** body, DWORD* total) {
  *body = NULL;
  *total = 0;
  if (wait == 0 || read == NULL || length == MAXDWORD || !EnsureThread()) return FALSE;
  BYTE* buffer = (BYTE*)malloc((size_t)length + 1);
  if (buffer == NULL) return FALSE;
  m_state->call = kRead;
  m_state->read = read;
  m_state->connection = *connection;
  m_state->request = *request;
  m_state->body = buffer;
  m_state->length = length;
  const BOOL ok = Run(wait);
  if (m_state == NULL) {
    // Abandoned: the handles and the body are the worker's now.
    *connection = NULL;
    *request = NULL;
    return FALSE;
  }
  m_state->connection = m_state->request = NULL;
  m_state->body = NULL;
  if (!ok) {
    free(buffer);
    return FALSE;
  }
  *body = buffer;
  *total = m_state->total;
  return TRUE;
}

void CHttpWorker::Close(HINTERNET connection, HINTERNET request, DWORD wait) {
  if (connection == NULL && request == NULL) return;
  if (!EnsureThread()) {
    if (request && m_close) m_close(request);
    if (connection && m_close) m_close(connection);
    return;
  }
  m_state->call = kClose;
  m_state->connection = connection;
  m_state->request = request;
  Run(wait);
}
