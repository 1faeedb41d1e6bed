#include "support/HttpClient.h"

#include <stdio.h>

#include "support/SystemLibrary.h"
#include "support/WholeFileWrite.h"

namespace {

const char kAgent[] = "Quillbeam Browser";
const DWORD kDefaultTimeout = 30000;
const DWORD kDefaultDeadline = 60000;
const DWORD kDefaultMaxLength = 64u * 1024 * 1024;
const DWORD kTextChunk = 50000;
// How long closing an answer may take: a close reads the rest of an
// announced body first, which a hostile server makes last for ever.
const DWORD kCloseWaitMs = 250;

template <typename T>
T Bind(HMODULE module, const char* name) {
  return module ? (T)(void*)GetProcAddress(module, name) : NULL;
}

// A decimal number of at most 32 bits, nothing else; -1 otherwise.
LONGLONG ParseLength(const char* text) {
  if (!*text) return -1;
  ULONGLONG value = 0;
  for (const char* p = text; *p; p++) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (ULONGLONG)(*p - '0');
    if (value > 0xFFFFFFFFu) return -1;
  }
  return (LONGLONG)value;
}

BOOL IsWebAddress(const char* address) {
  return _strnicmp(address, "http://", 7) == 0 || _strnicmp(address, "https://", 8) == 0;
}

// The site of a host name: lower case, without a leading "www.".
CString SiteOf(const char* host) {
  CString site(host);
  site.MakeLower();
  if (site.Left(4) == "www.") site = site.Mid(4);
  return site;
}

// Makes parts ready to receive the host name of an address into host.
void PrepareUrlParts(URL_COMPONENTSA& parts, char* host, DWORD hostSize) {
  memset(&parts, 0, sizeof(parts));
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = hostSize;
}

BOOL IsRedirectStatus(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

CHttpClient::CHttpClient()
    : m_module(LoadSystemLibrary("wininet.dll")),
      m_httpQueryInfo(Bind<HttpQueryInfoFn>(m_module, "HttpQueryInfoA")),
      m_internetOpen(Bind<InternetOpenFn>(m_module, "InternetOpenA")),
      m_internetOpenUrl(Bind<InternetOpenUrlFn>(m_module, "InternetOpenUrlA")),
      m_internetCloseHandle(Bind<InternetCloseHandleFn>(m_module, "InternetCloseHandle")),
      m_internetReadFile(Bind<InternetReadFileFn>(m_module, "InternetReadFile")),
      m_internetCheckConnection(
          Bind<InternetCheckConnectionFn>(m_module, "InternetCheckConnectionA")),
      m_internetSetOption(Bind<InternetSetOptionFn>(m_module, "InternetSetOptionA")),
      m_internetCrackUrl(Bind<InternetCrackUrlFn>(m_module, "InternetCrackUrlA")),
      m_internetConnect(Bind<InternetConnectFn>(m_module, "InternetConnectA")),
      m_httpOpenRequest(Bind<HttpOpenRequestFn>(m_module, "HttpOpenRequestA")),
      m_httpSendRequest(Bind<HttpSendRequestFn>(m_module, "HttpSendRequestA")),
      m_internetCombineUrl(Bind<InternetCombineUrlFn>(m_module, "InternetCombineUrlA")),
      m_internetQueryDataAvailable(
          Bind<InternetQueryDataAvailableFn>(m_module, "InternetQueryDataAvailable")),
      m_session(NULL),
      m_worker(m_internetOpenUrl, m_httpSendRequest, m_internetCloseHandle),
      m_timeout(kDefaultTimeout),
      m_deadline(kDefaultDeadline),
      m_maxLength(kDefaultMaxLength),
      m_started(GetTickCount()) {
  if (m_httpQueryInfo && m_internetOpen && m_internetOpenUrl && m_internetCloseHandle &&
      m_internetReadFile && m_internetSetOption && m_internetCrackUrl && m_internetConnect &&
      m_httpOpenRequest && m_httpSendRequest)
    m_session = m_internetOpen(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
  ApplyTimeout(m_session);
}

CHttpClient::~CHttpClient() {
  if (m_session) m_internetCloseHandle(m_session);
  if (m_module) FreeLibrary(m_module);
}

void CHttpClient::SetFailureText(const char* text) { m_failureText = text ? text : ""; }

void CHttpClient::SetTimeout(DWORD milliseconds) {
  m_timeout = milliseconds;
  ApplyTimeout(m_session);
}

void CHttpClient::SetDeadline(DWORD milliseconds) { m_deadline = milliseconds; }

void CHttpClient::SetMaxLength(DWORD bytes) { m_maxLength = bytes; }

DWORD CHttpClient::TimeLeft() const {
  const DWORD spent = GetTickCount() - m_started;
  return spent >= m_deadline ? 0 : m_deadline - spent;
}

// Bounds the next wait on the handle by the time-out and by what is left of
// the request's deadline; FALSE when nothing is left.
BOOL CHttpClient::LimitWait(HINTERNET handle) {
  const DWORD left = TimeLeft();
  if (left == 0) return FALSE;
  SetWaits(handle, left < m_timeout ? left : m_timeout);
  return TRUE;
}

void CHttpClient::ApplyTimeout(HINTERNET handle) { SetWaits(handle, m_timeout); }

void CHttpClient::SetWaits(HINTERNET handle, DWORD milliseconds) {
  if (!handle) return;
  const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                           INTERNET_OPTION_RECEIVE_TIMEOUT};
  for (DWORD option : options) {
    DWORD value = milliseconds;
    m_internetSetOption(handle, option, &value, sizeof(value));
  }
}

// One request of a web address. TRUE with the answer open, or, for a
// redirect, with the address it leads to in redirect and nothing open.
BOOL CHttpClient::RequestWebAddress(const char* address, COpened& opened, CString& host,
                                    CString& redirect) {
  char hostName[INTERNET_MAX_HOST_NAME_LENGTH + 1];
  char user[INTERNET_MAX_USER_NAME_LENGTH + 1];
  char password[INTERNET_MAX_PASSWORD_LENGTH + 1];
  char path[INTERNET_MAX_PATH_LENGTH + 1];
  char extra[INTERNET_MAX_PATH_LENGTH + 1];
  URL_COMPONENTSA parts;
  PrepareUrlParts(parts, hostName, sizeof(hostName));
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof(user);
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof(password);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof(path);
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof(extra);
  if (!m_internetCrackUrl(address, 0, 0, &parts) || !*hostName) return FALSE;
  host = hostName;

  CString object = *path ? path : "/";
  object += extra;
  opened.m_connection = m_internetConnect(m_session, hostName, parts.nPort, *user ? user : NULL,
                                          *password ? password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
  SecureZeroMemory(password, sizeof(password));
  if (!opened.m_connection) return FALSE;
  LimitWait(opened.m_connection);
  const DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT |
                      (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
  opened.m_request =
      m_httpOpenRequest(opened.m_connection, "GET", object, NULL, NULL, NULL, flags, 0);
  if (opened.m_request && LimitWait(opened.m_request) &&
      m_worker.Send(&opened.m_connection, &opened.m_request, TimeLeft())) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!m_httpQueryInfo(opened.m_request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                         &status, &size, NULL) ||
        !IsRedirectStatus(status))
      return TRUE;
    redirect = GetRedirectTarget(address, opened.m_request);
    CloseAddress(opened);
    return !redirect.IsEmpty();
  }
  CloseAddress(opened);
  return FALSE;
}

// The absolute address a redirect answer's Location leads to; empty when it
// has none that can be read.
CString CHttpClient::GetRedirectTarget(const char* address, HINTERNET request) {
  char location[INTERNET_MAX_URL_LENGTH + 1];
  memset(location, 0, sizeof(location));
  DWORD size = sizeof(location) - 1;
  if (!m_httpQueryInfo(request, HTTP_QUERY_LOCATION, location, &size, NULL) || !*location)
    return CString();
  if (IsWebAddress(location)) return CString(location);
  char combined[INTERNET_MAX_URL_LENGTH + 1];
  DWORD length = sizeof(combined) - 1;
  if (!m_internetCombineUrl || !m_internetCombineUrl(address, location, combined, &length, 0))
    return CString();
  return CString(combined);
}

// Follows the redirects of a web address within its own site.
BOOL CHttpClient::OpenWebAddress(const char* address, COpened& opened) {
  CString current = address, site;
  for (int redirects = 0;; ++redirects) {
    CString host, redirect;
    if (!RequestWebAddress(current, opened, host, redirect)) return FALSE;
    if (redirects == 0) site = SiteOf(host);
    if (redirect.IsEmpty()) return TRUE;
    if (redirects == kMaxRedirects || !IsWebAddress(redirect) || !IsOnSite(redirect, site))
      return FALSE;
    current = redirect;
  }
}

BOOL CHttpClient::IsOnSite(const char* address, const CString& site) {
  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1];
  URL_COMPONENTSA parts;
  PrepareUrlParts(parts, host, sizeof(host));
  return m_internetCrackUrl(address, 0, 0, &parts) && *host && SiteOf(host) == site;
}

BOOL CHttpClient::OpenAddress(const char* address, COpened& opened) {
  opened.m_connection = NULL;
  opened.m_request = NULL;
  if (!m_session || !address || !*address) return FALSE;
  m_started = GetTickCount();
  if (IsWebAddress(address)) return OpenWebAddress(address, opened);
  return m_worker.OpenUrl(m_session, address, TimeLeft(), &opened.m_request);
}

// Closed by the worker, waited for no longer than what is left of the
// deadline, and never longer than kCloseWaitMs.
void CHttpClient::CloseAddress(COpened& opened) {
  const DWORD left = TimeLeft();
  m_worker.Close(opened.m_connection, opened.m_request, left < kCloseWaitMs ? left : kCloseWaitMs);
  opened.m_request = NULL;
  opened.m_connection = NULL;
}

BOOL CHttpClient::IsAnswerOk(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (m_httpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      NULL))
    return status == 200;
  // Addresses of other protocols (ftp, file) have no status to check.
  return GetLastError() == ERROR_INTERNET_INCORRECT_HANDLE_TYPE;
}

// 1 with the announced length, 0 when the answer announces none, -1 for a
// length that is no number.
int CHttpClient::GetContentLength(HINTERNET request, DWORD* length) {
  char text[32];
  memset(text, 0, sizeof(text));
  DWORD size = sizeof(text) - 1;
  if (!m_httpQueryInfo(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, NULL)) return 0;
  const LONGLONG value = ParseLength(text);
  if (value < 0) return -1;
  *length = (DWORD)value;
  return 1;
}

// Reads the announced body on the worker, in large blocks (a read per
// arrival would cost more than the line), until length bytes have arrived
// or the body ends, within what is left of the deadline: *body gets the
// bytes (the caller's to free), *total their count. FALSE when a read
// failed (a wait for data ran out) or the deadline passed.
BOOL CHttpClient::ReadBody(COpened& opened, DWORD length, BYTE** body, DWORD* total) {
  *body = NULL;
  *total = 0;
  if (!LimitWait(opened.m_request)) return FALSE;
  return m_worker.Read(m_internetReadFile, &opened.m_connection, &opened.m_request, length,
                       TimeLeft(), body, total);
}

// Reads what has arrived, at most size bytes, after waiting for the next
// bytes no longer than the time-out and the deadline allow (a read of more
// than has arrived would wait for all of it). FALSE when the deadline has
// passed or the read fails; *read 0 at the end of the body.
BOOL CHttpClient::ReadSome(HINTERNET request, BYTE* buffer, DWORD size, DWORD* read) {
  *read = 0;
  if (!LimitWait(request)) return FALSE;
  DWORD available = size;
  if (m_internetQueryDataAvailable) {
    if (!m_internetQueryDataAvailable(request, &available, 0, 0)) return FALSE;
    if (available == 0) return TRUE;
    if (available > size) available = size;
  }
  return m_internetReadFile(request, buffer, available, read);
}

// Gathers a body of unknown length in chunks; FALSE when it grows beyond
// the largest size accepted or a read fails.
BOOL CHttpClient::ReadAllText(HINTERNET request, CString& text) {
  BYTE* chunk = (BYTE*)malloc(kTextChunk);
  if (!chunk) return FALSE;
  DWORD total = 0;
  BOOL ok = TRUE;
  for (;;) {
    Sleep(0);
    DWORD read = 0;
    if (!ReadSome(request, chunk, kTextChunk, &read)) {
      ok = FALSE;
      break;
    }
    if (read == 0) break;
    total += read;
    if (total > m_maxLength || total < read) {
      ok = FALSE;
      break;
    }
    text += CString((const char*)chunk, (int)strnlen((const char*)chunk, read));
  }
  free(chunk);
  return ok;
}

CString CHttpClient::FetchText(const char* address) {
  COpened opened;
  if (!OpenAddress(address, opened)) return m_failureText;
  HINTERNET request = opened.m_request;
  CString result = m_failureText;
  DWORD length = 0;
  if (IsAnswerOk(request)) {
    const int announced = GetContentLength(request, &length);
    if (announced == 0) {
      CString text;
      if (ReadAllText(request, text)) result = text;
    } else if (announced > 0 && length <= m_maxLength) {
      BYTE* buffer = NULL;
      DWORD read = 0;
      if (ReadBody(opened, length, &buffer, &read)) {
        buffer[read] = 0;
        result = (const char*)buffer;
      }
      free(buffer);
    }
  }
  CloseAddress(opened);
  return result;
}

BOOL CHttpClient::DownloadToFile(const char* address, const char* path) {
  if (!path || !*path) return FALSE;
  COpened opened;
  if (!OpenAddress(address, opened)) return FALSE;
  HINTERNET request = opened.m_request;
  BYTE* buffer = NULL;
  DWORD length = 0;
  BOOL complete = FALSE;
  if (IsAnswerOk(request) && GetContentLength(request, &length) > 0 && length <= m_maxLength) {
    DWORD read = 0;
    complete = ReadBody(opened, length, &buffer, &read) && read == length;
  }
  CloseAddress(opened);

  BOOL written = FALSE;
  if (complete) {
    CString temporary;
    FILE* file = CreateTemporaryBeside(path, temporary);
    if (file) {
      const bool allWritten = length == 0 || fwrite(buffer, 1, length, file) == length;
      const bool closed = fclose(file) == 0;
      if (allWritten && closed)
        written = MoveTemporaryInPlace(temporary, path);
      else
        remove(temporary);
    }
  }
  free(buffer);
  return written;
}

BOOL CHttpClient::CheckConnection(const char* address, DWORD flags) {
  if (!m_internetCheckConnection || !address) return FALSE;
  return m_internetCheckConnection(address, flags, 0);
}
