// CHttpClient: fetches a web address into a text or a file and tests
// whether a site can be reached, through WinINet bound at run time (the
// program runs without it; every operation then fails).
//
// A client belongs to the thread that made it. Every request is bounded: a
// time-out for connecting, sending and each wait for data, an overall
// deadline for the whole request (connecting, sending, redirects, headers
// and body), and a largest body size, checked before anything is read or
// allocated. The deadline holds for a server that keeps each wait short
// (headers a byte at a time) or announces a body that never ends too: the
// blocking send, the reading of an announced body (in large blocks, handed
// to the worker once for the whole body) and the close of each answer run
// on the client's worker thread (HttpWorker.h), which the client waits for
// no longer than the deadline, and a close at most a moment. Web addresses
// (http and https) are requested through a connection and a request handle
// of their own, on which the time-outs are set (handles made by
// InternetOpenUrlA do not take the session's time-outs everywhere); other
// addresses go through InternetOpenUrlA.
//
// Redirects of web addresses are followed by the client, at most
// kMaxRedirects of them, and only within the site asked for: the same host
// name (case ignored, a leading "www." on either side ignored), over http
// or https. A redirect to another site fails the request like an address
// that cannot be opened: the caller's own failure shows it.
#ifndef SUPPORT_HTTPCLIENT_H
#define SUPPORT_HTTPCLIENT_H

#include "classlib/Core.h"

#include <wininet.h>

#include "support/HttpWorker.h"

class CHttpClient {
 public:
  // Loads "wininet.dll" and opens an internet session.
  CHttpClient();
  // Closes the session and frees the module.
  virtual ~CHttpClient();

  // What FetchText returns when the address cannot be fetched.
  void SetFailureText(const char* text);
  enum { kMaxRedirects = 5 };

  // Time-out of connecting, sending and of each wait for data, in ms.
  void SetTimeout(DWORD milliseconds);
  // Longest time one request may take as a whole, in ms: when it is over,
  // the request fails (a body that has not arrived whole by then counts as
  // not arrived). 0: every request fails at once.
  void SetDeadline(DWORD milliseconds);
  // Largest body accepted, in bytes.
  void SetMaxLength(DWORD bytes);

  // The body of the address as text (ending at a first zero byte). The
  // failure text when the address cannot be opened, the answer's status is
  // not 200, the body is larger than the largest size accepted, a read
  // fails or the deadline passes. A body that ends before its announced length gives the
  // bytes that arrived.
  CString FetchText(const char* address);

  // Writes the body of the address to the file at path (created or
  // replaced). TRUE only for a status 200 answer with a Content-Length
  // within the largest size, whose body arrived whole and was written
  // whole. A failure writes nothing: a file already at path stays as it was.
  BOOL DownloadToFile(const char* address, const char* path);

  // InternetCheckConnectionA of the address with the flags
  // (FLAG_ICC_FORCE_CONNECTION, 1, to really connect).
  BOOL CheckConnection(const char* address, DWORD flags);

  typedef BOOL(WINAPI* HttpQueryInfoFn)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
  typedef HINTERNET(WINAPI* InternetOpenFn)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
  typedef HINTERNET(WINAPI* InternetOpenUrlFn)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
  typedef BOOL(WINAPI* InternetCloseHandleFn)(HINTERNET);
  typedef BOOL(WINAPI* InternetReadFileFn)(HINTERNET, LPVOID, DWORD, LPDWORD);
  typedef BOOL(WINAPI* InternetCheckConnectionFn)(LPCSTR, DWORD, DWORD);
  typedef BOOL(WINAPI* InternetSetOptionFn)(HINTERNET, DWORD, LPVOID, DWORD);
  typedef BOOL(WINAPI* InternetCrackUrlFn)(LPCSTR, DWORD, DWORD, LPURL_COMPONENTSA);
  typedef HINTERNET(WINAPI* InternetConnectFn)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR,
                                               DWORD, DWORD, DWORD_PTR);
  typedef HINTERNET(WINAPI* HttpOpenRequestFn)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*,
                                               DWORD, DWORD_PTR);
  typedef BOOL(WINAPI* HttpSendRequestFn)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
  typedef BOOL(WINAPI* InternetCombineUrlFn)(LPCSTR, LPCSTR, LPSTR, LPDWORD, DWORD);
  typedef BOOL(WINAPI* InternetQueryDataAvailableFn)(HINTERNET, LPDWORD, DWORD, DWORD_PTR);

  HMODULE m_module;
  HttpQueryInfoFn m_httpQueryInfo;
  InternetOpenFn m_internetOpen;
  InternetOpenUrlFn m_internetOpenUrl;
  InternetCloseHandleFn m_internetCloseHandle;
  InternetReadFileFn m_internetReadFile;
  InternetCheckConnectionFn m_internetCheckConnection;
  InternetSetOptionFn m_internetSetOption;
  InternetCrackUrlFn m_internetCrackUrl;
  InternetConnectFn m_internetConnect;
  HttpOpenRequestFn m_httpOpenRequest;
  HttpSendRequestFn m_httpSendRequest;
  InternetCombineUrlFn m_internetCombineUrl;  // null when missing: relative redirects fail
  InternetQueryDataAvailableFn m_internetQueryDataAvailable;  // null: reads wait for all asked
  CString m_failureText;
  HINTERNET m_session;
  CHttpWorker m_worker;
  DWORD m_timeout;    // ms; 30 seconds by default
  DWORD m_deadline;   // ms; 60 seconds by default
  DWORD m_maxLength;  // bytes; 64 MB by default
  DWORD m_started;    // tick count at the start of the current request

 private:
  CHttpClient(const CHttpClient&) = delete;
  CHttpClient& operator=(const CHttpClient&) = delete;

  // An open address: the request (or URL) handle, and for a web address
  // the connection it belongs to.
  struct COpened {
    HINTERNET m_connection;
    HINTERNET m_request;
  };

  void ApplyTimeout(HINTERNET handle);
  void SetWaits(HINTERNET handle, DWORD milliseconds);
  DWORD TimeLeft() const;
  BOOL LimitWait(HINTERNET handle);
  BOOL OpenAddress(const char* address, COpened& opened);
  BOOL OpenWebAddress(const char* address, COpened& opened);
  BOOL RequestWebAddress(const char* address, COpened& opened, CString& host, CString& redirect);
  CString GetRedirectTarget(const char* address, HINTERNET request);
  BOOL IsOnSite(const char* address, const CString& site);
  void CloseAddress(COpened& opened);
  BOOL IsAnswerOk(HINTERNET request);
  int GetContentLength(HINTERNET request, DWORD* length);
  BOOL ReadBody(COpened& opened, DWORD length, BYTE** body, DWORD* total);
  BOOL ReadSome(HINTERNET request, BYTE* buffer, DWORD size, DWORD* read);
  BOOL ReadAllText(HINTERNET request, CString& text);
};

#endif  // SUPPORT_HTTPCLIENT_H
