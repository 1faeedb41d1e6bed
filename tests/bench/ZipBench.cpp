// Lists and extracts every member of an archive with the archive reader and
// prints the times (best of a few runs), for tests/bench/zip-bench.sh to
// set beside unzip's.
//   zip_bench ARCHIVE
#include <stdio.h>

#include "classlib/Core.h"
#include "support/ZipReader.h"

namespace {

const int kRuns = 5;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

// Opens the archive and walks every name; the number of entries, or -1.
int List(const char* path) {
  CZipReader reader;
  if (!reader.Open(path)) return -1;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do count++;
  while (reader.FindNext(search, record));
  reader.FindClose(search);
  return count;
}

// Opens the archive and extracts every member into memory; the bytes
// extracted, or -1 when any member fails.
double Extract(const char* path) {
  CZipReader reader;
  if (!reader.Open(path)) return -1;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  if (search == INVALID_HANDLE_VALUE) return 0;
  double bytes = 0;
  CZipEntryBuffer buffer;
  do {
    if (!reader.ExtractEntry(record.m_index, buffer)) {
      reader.FindClose(search);
      return -1;
    }
    bytes += buffer.m_size;
  } while (reader.FindNext(search, record));
  reader.FindClose(search);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zip_bench ARCHIVE\n");
    return 2;
  }
  double bestList = 1e30, bestExtract = 1e30;
  int entries = 0;
  double bytes = 0;
  for (int run = 0; run < kRuns; run++) {
    LARGE_INTEGER start, listed, extracted;
    QueryPerformanceCounter(&start);
    entries = List(argv[1]);
    QueryPerformanceCounter(&listed);
    bytes = Extract(argv[1]);
    QueryPerformanceCounter(&extracted);
    if (entries < 0 || bytes < 0) {
      fprintf(stderr, "zip_bench: cannot read %s\n", argv[1]);
      return 1;
    }
    const double list = Milliseconds(start, listed), extract = Milliseconds(listed, extracted);
    if (list < bestList) bestList = list;
    if (extract < bestExtract) bestExtract = extract;
  }
  printf("entries %d bytes %.0f list_ms %.3f extract_ms %.3f\n", entries, bytes, bestList,
         bestExtract);
  return 0;
}
