#include "support/HttpClient.h"
#include "support/ImageLoaders.h"

BOOL DownloadUrlToFile(const char* address, const char* path, DWORD timeoutMs) {
  if (address == NULL || path == NULL || *path == 0) return FALSE;
  CHttpClient client;
  client.SetTimeout(timeoutMs);
  client.SetDeadline(timeoutMs);
  if (client.DownloadToFile(address, path)) return TRUE;
  DeleteFileA(path);
  return FALSE;
}
