#include "support/HttpClient.h"

#include <stdio.h>

#include "support/SystemLibrary.h"
#include "support/WholeFileWrite.h"

namespace {

const char kAgent[] = "Quillbeam Browser";
const DWORD kDefaultTimeout = 30000;
const DWORD kDefaultMaxLength = 64u * 1024 * 1024;
const DWORD kTextChunk = 50000;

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
      m_session(NULL),
      m_timeout(kDefaultTimeout),
      m_maxLength(kDefaultMaxLength) {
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

void CHttpClient::SetMaxLength(DWORD bytes) { m_maxLength = bytes; }

void CHttpClient::ApplyTimeout(HINTERNET handle) {
  if (!handle) return;
  const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                           INTERNET_OPTION_RECEIVE_TIMEOUT};
  for (DWORD option : options) {
    DWORD value = m_timeout;
    m_internetSetOption(handle, option, &value, sizeof(value));
  }
}

BOOL CHttpClient::OpenWebAddress(const char* address, COpened& opened) {
  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1];
  char user[INTERNET_MAX_USER_NAME_LENGTH + 1];
  char password[INTERNET_MAX_PASSWORD_LENGTH + 1];
  char path[INTERNET_MAX_PATH_LENGTH + 1];
  char extra[INTERNET_MAX_PATH_LENGTH + 1];
  URL_COMPONENTSA parts;
  memset(&parts, 0, sizeof(parts));
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof(host);
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof(user);
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof(password);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof(path);
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof(extra);
  if (!m_internetCrackUrl(address, 0, 0, &parts) || !*host) return FALSE;

  CString object = *path ? path : "/";
  object += extra;
  opened.m_connection = m_internetConnect(m_session, host, parts.nPort, *user ? user : NULL,
                                          *password ? password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
  SecureZeroMemory(password, sizeof(password));
  if (!opened.m_connection) return FALSE;
  ApplyTimeout(opened.m_connection);
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
  opened.m_request =
      m_httpOpenRequest(opened.m_connection, "GET", object, NULL, NULL, NULL, flags, 0);
  if (opened.m_request) {
    ApplyTimeout(opened.m_request);
    if (m_httpSendRequest(opened.m_request, NULL, 0, NULL, 0)) return TRUE;
  }
  CloseAddress(opened);
  return FALSE;
}

BOOL CHttpClient::OpenAddress(const char* address, COpened& opened) {
  opened.m_connection = NULL;
  opened.m_request = NULL;
  if (!m_session || !address || !*address) return FALSE;
  if (_strnicmp(address, "http://", 7) == 0 || _strnicmp(address, "https://", 8) == 0)
    return OpenWebAddress(address, opened);
  opened.m_request = m_internetOpenUrl(m_session, address, NULL, 0, 0, 0);
  return opened.m_request != NULL;
}

void CHttpClient::CloseAddress(COpened& opened) {
  if (opened.m_request) m_internetCloseHandle(opened.m_request);
  if (opened.m_connection) m_internetCloseHandle(opened.m_connection);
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

// Reads until length bytes have arrived or the body ends; the count read.
DWORD CHttpClient::ReadBody(HINTERNET request, BYTE* buffer, DWORD length) {
  DWORD total = 0;
  while (total < length) {
    DWORD read = 0;
    if (!m_internetReadFile(request, buffer + total, length - total, &read) || read == 0) break;
    total += read;
  }
  return total;
}

// Gathers a body of unknown length in chunks; FALSE when it grows beyond
// the largest size accepted.
BOOL CHttpClient::ReadAllText(HINTERNET request, CString& text) {
  BYTE* chunk = (BYTE*)malloc(kTextChunk);
  if (!chunk) return FALSE;
  DWORD total = 0;
  BOOL ok = TRUE;
  for (;;) {
    Sleep(0);
    DWORD read = 0;
    if (!m_internetReadFile(request, chunk, kTextChunk, &read) || read == 0) break;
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
      BYTE* buffer = (BYTE*)malloc((size_t)length + 1);
      if (buffer) {
        const DWORD read = ReadBody(request, buffer, length);
        buffer[read] = 0;
        result = (const char*)buffer;
        free(buffer);
      }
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
    buffer = (BYTE*)malloc(length ? length : 1);
    complete = buffer && ReadBody(request, buffer, length) == length;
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
