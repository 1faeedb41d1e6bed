#include "support/FetchBudget.h"
#include "support/HttpClient.h"
#include "support/ImageLoaders.h"

BOOL DownloadUrlToFile(const char* address, const char* path, DWORD timeoutMs) {
  if (address == NULL || path == NULL || *path == 0) return FALSE;
  CHttpClient client;
  client.SetTimeout(timeoutMs);
  // Within what is left of the running change's time for the web.
  client.SetDeadline(CFetchBudget::Limit(timeoutMs));
  if (client.DownloadToFile(address, path)) return TRUE;
  DeleteFileA(path);
  return FALSE;
}
