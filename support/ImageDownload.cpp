#include "support/ImageLoaders.h"

#if __has_include("support/HttpClient.h")
#include "support/HttpClient.h"

BOOL DownloadUrlToFile(const char* address, const char* path, DWORD timeoutMs) {
  if (address == NULL || path == NULL || *path == 0) return FALSE;
  CHttpClient client;
  client.SetTimeout(timeoutMs);
  if (client.DownloadToFile(address, path)) return TRUE;
  DeleteFileA(path);
  return FALSE;
}

#else

// Built without the HTTP client: no picture can be downloaded.
BOOL DownloadUrlToFile(const char* address, const char* path, DWORD timeoutMs) {
  (void)address;
  (void)timeoutMs;
  if (path != NULL) DeleteFileA(path);
  return FALSE;
}

#endif
