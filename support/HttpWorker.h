// The worker thread of an HTTP client: it makes the client's blocking
// WinINet calls (sending a request, which connects, sends and reads the
// answer's headers; opening an address of another protocol; reading an
// announced body in large blocks; closing an answer, which may read the
// rest of its announced body first), so that the client waits for each no
// longer than it has left. WinINet bounds each wait of such a call, not
// the call.
//
// One worker serves every call of its client, one call at a time. A call
// that outlives the client's wait is left to the worker: it finishes the
// call, closes every handle the call opened or was given, and ends; the
// client makes a new worker for its next call. A worker holds WinINet and
// the module of this code loaded until it ends.
#ifndef SUPPORT_HTTPWORKER_H
#define SUPPORT_HTTPWORKER_H

#include "classlib/Core.h"

#include <wininet.h>

struct CHttpWorkerState;

class CHttpWorker {
 public:
  typedef HINTERNET(WINAPI* InternetOpenUrlFn)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
  typedef BOOL(WINAPI* InternetCloseHandleFn)(HINTERNET);
  typedef BOOL(WINAPI* HttpSendRequestFn)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
  typedef BOOL(WINAPI* InternetReadFileFn)(HINTERNET, LPVOID, DWORD, LPDWORD);

  // The most one read of a body asks for: a read waits for all it asks.
  enum { kReadBlock = 1024 * 1024 };

  CHttpWorker(InternetOpenUrlFn openUrl, HttpSendRequestFn send, InternetCloseHandleFn close);
  // Lets an idle worker end; one still busy with an abandoned call ends
  // after it. Neither is waited for.
  ~CHttpWorker();

  // Sends the request, waiting at most wait ms. FALSE when the send failed
  // or the wait ran out; in the latter case the request and its connection
  // are the worker's, which closes them once the send has returned, and
  // both are set to null.
  BOOL Send(HINTERNET* connection, HINTERNET* request, DWORD wait);
  // Opens the address on the session, waiting at most wait ms; the handle
  // opened in *opened. FALSE when the open failed or the wait ran out (a
  // handle opened later is closed by the worker).
  BOOL OpenUrl(HINTERNET session, const char* address, DWORD wait, HINTERNET* opened);
  // Reads the body of the answer, length bytes at most, with read in
  // blocks of kReadBlock, waiting at most wait ms for all of it. TRUE when
  // the reads ended within wait, at length or at an earlier end of the
  // body: *body then holds *total bytes and room for one more (the
  // caller's to free). FALSE when a read failed or the wait ran out; in
  // the latter case the request and its connection are the worker's, as
  // for Send.
  BOOL Read(InternetReadFileFn read, HINTERNET* connection, HINTERNET* request, DWORD length,
            DWORD wait, BYTE** body, DWORD* total);
  // Closes the request and then the connection (either may be null),
  // waiting at most wait ms; the close goes on without the caller when the
  // wait runs out.
  void Close(HINTERNET connection, HINTERNET request, DWORD wait);

 private:
  CHttpWorker(const CHttpWorker&) = delete;
  CHttpWorker& operator=(const CHttpWorker&) = delete;

  // Runs the call set in the state; TRUE when it ended within wait and
  // succeeded. A call that did not end in time is abandoned, with its
  // worker.
  BOOL Run(DWORD wait);
  BOOL EnsureThread();
  void Abandon();

  InternetOpenUrlFn m_openUrl;
  HttpSendRequestFn m_send;
  InternetCloseHandleFn m_close;
  CHttpWorkerState* m_state;  // null until a thread runs, and after an abandonment
};

#endif  // SUPPORT_HTTPWORKER_H
