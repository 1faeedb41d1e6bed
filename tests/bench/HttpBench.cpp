// Downloads each address with the HTTP client (DownloadToFile, as a picture
// by address is fetched) and prints the wall-clock and CPU time of each,
// for tests/bench/http-bench.sh to set beside curl's from the same server.
//   http_bench DEADLINE_MS FOLDER ADDRESS...
// One line per address: "ADDRESS ok|failed BYTES WALL_MS CPU_MS".
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "classlib/Core.h"
#include "support/HttpClient.h"

namespace {

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// User and kernel time of this process so far, in ms.
double CpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
  const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
  return (double)(k + u) / 10000.0;
}

LONGLONG FileBytes(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: http_bench DEADLINE_MS FOLDER ADDRESS...\n");
    return 2;
  }
  const DWORD deadline = (DWORD)strtoul(argv[1], NULL, 10);
  for (int i = 3; i < argc; ++i) {
    const std::string path = std::string(argv[2]) + "\\download" + std::to_string(i) + ".bin";
    DeleteFileA(path.c_str());
    CHttpClient client;
    client.SetTimeout(deadline);
    client.SetDeadline(deadline);
    const double cpu = CpuMs(), start = Now();
    const BOOL ok = client.DownloadToFile(argv[i], path.c_str());
    const double wall = Now() - start, used = CpuMs() - cpu;
    printf("%s %s %lld %.0f %.0f\n", argv[i], ok ? "ok" : "failed", FileBytes(path.c_str()), wall,
           used);
    fflush(stdout);
    DeleteFileA(path.c_str());
  }
  return 0;
}
