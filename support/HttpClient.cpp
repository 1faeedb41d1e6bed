#include "support/HttpClient.h"

#include <stdio.h>

#include "support/WholeFileWrite.h"

namespace {

const char kAgent[] = "Quillbeam Browser";
const DWORD kDefaultTimeout = 30000;
const DWORD kDefaultMaxLength = 64u * 1024 * 1024;
const DWORD kTextPiece = 50000;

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
    : m_module(LoadLibraryA("wininet.dll")),
      m_httpQueryInfo(Bind<HttpQueryInfoFn>(m_module, "HttpQueryInfoA")),
      m_internetOpen(Bind<InternetOpenFn>(m_module, "InternetOpenA")),
      m_internetOpenUrl(Bind<InternetOpenUrlFn>(m_module, "InternetOpenUrlA")),
      m_internetCloseHandle(Bind<InternetCloseHandleFn>(m_module, "InternetCloseHandle")),
      m_internetReadFile(Bind<InternetReadFileFn>(m_module, "InternetReadFile")),
      m_internetCheckConnection(
          Bind<InternetCheckConnectionFn>(m_module, "InternetCheckConnectionA")),
      m_internetSetOption(Bind<InternetSetOptionFn>(m_module, "InternetSetOptionA")),
      m_session(NULL),
      m_timeout(kDefaultTimeout),
      m_maxLength(kDefaultMaxLength) {
  if (m_httpQueryInfo && m_internetOpen && m_internetOpenUrl && m_internetCloseHandle &&
      m_internetReadFile && m_internetSetOption)
    m_session = m_internetOpen(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
  ApplyTimeout();
}

CHttpClient::~CHttpClient() {
  if (m_session) m_internetCloseHandle(m_session);
  if (m_module) FreeLibrary(m_module);
}

void CHttpClient::SetFailureText(const char* text) { m_failureText = text ? text : ""; }

void CHttpClient::SetTimeout(DWORD milliseconds) {
  m_timeout = milliseconds;
  ApplyTimeout();
}

void CHttpClient::SetMaxLength(DWORD bytes) { m_maxLength = bytes; }

void CHttpClient::ApplyTimeout() {
  if (!m_session) return;
  const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                           INTERNET_OPTION_RECEIVE_TIMEOUT};
  for (DWORD option : options) {
    DWORD value = m_timeout;
    m_internetSetOption(m_session, option, &value, sizeof(value));
  }
}

HINTERNET CHttpClient::OpenAddress(const char* address) {
  if (!m_session || !address || !*address) return NULL;
  return m_internetOpenUrl(m_session, address, NULL, 0, 0, 0);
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

// Gathers a body of unknown length in pieces; FALSE when it grows beyond
// the largest size accepted.
BOOL CHttpClient::ReadAllText(HINTERNET request, CString& text) {
  BYTE* piece = (BYTE*)malloc(kTextPiece);
  if (!piece) return FALSE;
  DWORD total = 0;
  BOOL ok = TRUE;
  for (;;) {
    Sleep(0);
    DWORD read = 0;
    if (!m_internetReadFile(request, piece, kTextPiece, &read) || read == 0) break;
    total += read;
    if (total > m_maxLength || total < read) {
      ok = FALSE;
      break;
    }
    text += CString((const char*)piece, (int)strnlen((const char*)piece, read));
  }
  free(piece);
  return ok;
}

CString CHttpClient::FetchText(const char* address) {
  HINTERNET request = OpenAddress(address);
  if (!request) return m_failureText;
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
  m_internetCloseHandle(request);
  return result;
}

BOOL CHttpClient::DownloadToFile(const char* address, const char* path) {
  if (!path || !*path) return FALSE;
  HINTERNET request = OpenAddress(address);
  if (!request) return FALSE;
  BYTE* buffer = NULL;
  DWORD length = 0;
  BOOL complete = FALSE;
  if (IsAnswerOk(request) && GetContentLength(request, &length) > 0 && length <= m_maxLength) {
    buffer = (BYTE*)malloc(length ? length : 1);
    complete = buffer && ReadBody(request, buffer, length) == length;
  }
  m_internetCloseHandle(request);

  BOOL written = FALSE;
  if (complete) {
    CString temporary;
    FILE* file = CreateTemporaryBeside(path, temporary);
    if (file) {
      const bool allWritten = length == 0 || fwrite(buffer, 1, length, file) == length;
      const bool closed = fclose(file) == 0;
      if (allWritten && closed) written = MoveTemporaryInPlace(temporary, path);
      else remove(temporary);
    }
  }
  free(buffer);
  return written;
}

BOOL CHttpClient::CheckConnection(const char* address, DWORD flags) {
  if (!m_internetCheckConnection || !address) return FALSE;
  return m_internetCheckConnection(address, flags, 0);
}
