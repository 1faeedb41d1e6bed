#include "modules/dedupor/DupeSearch.h"

#include <stdlib.h>

#include "support/Dib32.h"
#include "support/Paths.h"

#include <string>
#include <vector>

void ParseDupeList(const char* list, CStringArray& paths) {
  paths.RemoveAll();
  std::vector<std::string> lines;
  std::string line;
  for (const char* c = list ? list : ""; ; ++c) {
    if (*c == '\r') continue;
    if (*c == '\n' || *c == '\0') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      if (*c == '\0') break;
      continue;
    }
    line += *c;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    bool later = false;
    const CString entry(lines[n].c_str());
    for (size_t m = n + 1; m < lines.size() && !later; ++m) {
      later = entry.CompareNoCase(lines[m].c_str()) == 0;
    }
    if (!later) paths.Add(entry);
  }
}

double PixelSimilarity(const BYTE* a, int pitchA, const BYTE* b, int pitchB, int width, int height,
                       int tolerance) {
  if (a == NULL || b == NULL || width <= 0 || height <= 0) return 0.0;
  long long alike = 0;
  for (int y = 0; y < height; ++y) {
    const BYTE* rowA = a + (long long)y * pitchA;
    const BYTE* rowB = b + (long long)y * pitchB;
    for (int x = 0; x < width; ++x) {
      const BYTE* pa = rowA + x * 4;
      const BYTE* pb = rowB + x * 4;
      if (abs(pa[0] - pb[0]) < tolerance && abs(pa[1] - pb[1]) < tolerance &&
          abs(pa[2] - pb[2]) < tolerance) {
        ++alike;
      }
    }
  }
  return (double)alike / ((double)width * (double)height);
}

double ThumbnailSimilarity(const CDib32& a, const CDib32& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || !a.HasPixels() || !b.HasPixels()) {
    return 0.0;
  }
  return PixelSimilarity(reinterpret_cast<const BYTE*>(a.m_pixels), a.Width() * 4,
                         reinterpret_cast<const BYTE*>(b.m_pixels), b.Width() * 4, a.Width(),
                         a.Height(), tolerance);
}

BOOL ThumbnailsLookAlike(const CDib32& a, const CDib32& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || !a.HasPixels() || !b.HasPixels()) {
    return FALSE;
  }
  const int width = a.Width(), height = a.Height();
  const double pixels = (double)width * (double)height;
  // The most differing pixels the rule allows: alike / pixels > 0.9.
  long long allowed = (long long)(pixels * 0.1) + 1;
  while (allowed >= 0 && (pixels - (double)allowed) / pixels <= 0.9) --allowed;
  if (allowed < 0) return FALSE;
  const BYTE* pa = reinterpret_cast<const BYTE*>(a.m_pixels);
  const BYTE* pb = reinterpret_cast<const BYTE*>(b.m_pixels);
  long long differing = 0;
  const long long count = (long long)width * height;
  for (long long n = 0; n < count; ++n, pa += 4, pb += 4) {
    if (abs(pa[0] - pb[0]) < tolerance && abs(pa[1] - pb[1]) < tolerance &&
        abs(pa[2] - pb[2]) < tolerance) {
      continue;
    }
    if (++differing > allowed) return FALSE;
  }
  return TRUE;
}

BOOL CanDeleteFromPair(const char* path) {
  if (path == NULL || *path == 0) return FALSE;
  return !IsArchiveMemberPath(path) && !HasWebPageMarker(path);
}

BOOL FindNextAlikePair(CPairCursor& cursor, int count, IPairJudge& judge) {
  ++cursor.second;
  while (cursor.first < count) {
    if (judge.ShouldStop(cursor)) return FALSE;
    if (cursor.second >= count) {
      ++cursor.first;
      cursor.second = cursor.first;
      if (cursor.first >= count) break;
    }
    if (cursor.second != cursor.first && judge.IsCandidate(cursor.first, cursor.second) &&
        judge.LooksAlike(cursor.first, cursor.second)) {
      return TRUE;
    }
    ++cursor.second;
  }
  return FALSE;
}
