// Folder scanner benchmark: how long CFileInfoArray::ScanFolder takes to
// list a large folder into its sorted array, beside the bare directory
// listing it is built on and a reference tool run on the same folder.
// Prints figures only; it judges nothing.
//   scan_bench [number of files, default 20000]   makes its own folder
//   scan_bench FOLDER                              scans a folder made before
// tests/bench/scan-bench.sh makes the folder and times find on it beside.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "support/FileScanner.h"
#include "support/TextHelpers.h"

#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>
#endif

namespace {

typedef std::chrono::steady_clock Clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

#ifdef _WIN32
const char kSeparator = '\\';

// The system's find functions alone: what the scan cannot do without.
int ListOnly(const std::string& dir) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((dir + "*.jpg").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return count;
}

std::string ReferenceCommand(const std::string& dir) {
  return "cmd /c dir /b \"" + dir + "*.jpg\" > NUL";
}
#else
const char kSeparator = '/';

int ListOnly(const std::string& dir) {
  DIR* folder = opendir(dir.c_str());
  if (!folder) return 0;
  int count = 0;
  while (struct dirent* entry = readdir(folder)) {
    if (MatchesWildcardNoCase(entry->d_name, "*.jpg")) ++count;
  }
  closedir(folder);
  return count;
}

std::string ReferenceCommand(const std::string& dir) {
  return "find '" + dir + "' -maxdepth 1 -name '*.jpg' > /dev/null";
}
#endif

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  const bool given = argc > 1 && fs::is_directory(argv[1], error);
  const int count = given ? 0 : argc > 1 ? atoi(argv[1]) : 20000;
  const fs::path root =
      given ? fs::path(argv[1])
            : fs::temp_directory_path(error) / ("dk_scan_bench_" + std::to_string(time(NULL)));
  fs::create_directories(root, error);
  std::string dir = root.string();
  if (dir.empty() || dir.back() != kSeparator) dir += kSeparator;

  // Names in scrambled order, so that the listing does not arrive sorted;
  // every tenth file does not match the mask.
  Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const unsigned scrambled = (unsigned)i * 2654435761u;
    char name[64];
    snprintf(name, sizeof(name), "img_%08x_%05d.%s", scrambled, i, i % 10 == 9 ? "txt" : "jpg");
    FILE* file = fopen((dir + name).c_str(), "wb");
    if (file) fclose(file);
  }
  if (count) printf("created %d files in %.0f ms\n", count, MillisecondsSince(start));

  // One round unmeasured, so that every figure below meets a warm cache.
  ListOnly(dir);
  // The listing and the scan take turns; the best round of each counts, so
  // that a busy machine disturbs the two alike.
  const int rounds = 7;
  double listing = 1e30, scanning = 1e30, reference = 1e30;
  int listed = 0, scanned = 0;
  for (int round = 0; round < rounds; ++round) {
    start = Clock::now();
    listed = ListOnly(dir);
    listing = std::min(listing, MillisecondsSince(start));

    start = Clock::now();
    {
      CFileInfoArray files;
      scanned = files.ScanFolder(dir.c_str(), "*.jpg", 0);
      scanning = std::min(scanning, MillisecondsSince(start));
    }

    if (round >= 3) continue;  // the reference tool's process start is slow
    start = Clock::now();
    if (system(ReferenceCommand(dir).c_str()) != 0) printf("reference tool failed\n");
    reference = std::min(reference, MillisecondsSince(start));
  }
  printf("bare directory listing : %8.1f ms (%d files, best of %d)\n", listing, listed, rounds);
  printf("ScanFolder, sorted     : %8.1f ms (%d files, best of %d)  %.2fx the listing\n",
         scanning, scanned, rounds, scanning / listing);
  printf("reference tool         : %8.1f ms (%s, process start included)\n", reference,
         ReferenceCommand("<folder>").c_str());

  if (!given) fs::remove_all(root, error);
  return 0;
}
