/*
 * Turns the list text into distinct paths, decides whether two thumbnails are alike and walks the
 * pairs of a list. Likeness is decided in two stages: block sums, made once per thumbnail, give a
 * lower bound on the differing pixels, and only a pair which that bound leaves open is compared
 * pixel by pixel. The walk knows nothing of pictures: it asks the judge about index pairs and
 * keeps its place in the caller's cursor, so each call goes on where the last one ended.
 */
#include "modules/dedupor/DupeSearch.h"

#include <stdlib.h>

#include "support/Dib32.h"
#include "support/Paths.h"

#include <string>
#include <vector>

namespace {

// The side of the blocks summed per thumbnail: of a 100 x 100 thumbnail,
// 25 blocks. Smaller blocks bound more pairs but cost more per pair
// (measured on pictures of one kind: 20 settles 97 % of the pairs).
const int kBlockSide = 20;

bool SameSize(const CDib32& a, const CDib32& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.HasPixels() && b.HasPixels();
}

// The most pixels of a width x height picture that may differ while the
// likeness rule (alike / pixels > 0.9) still holds; -1 when none may.
long long AllowedDifferingPixels(int width, int height) {
  const double pixels = (double)width * (double)height;
  // Starts just above a tenth and steps down until the rule holds. For 100 x 100 pixels it starts
  // at 1001; 1000 leaves exactly 0.9, which is not above 0.9, so the result is 999.
  long long allowed = (long long)(pixels * 0.1) + 1;
  while (allowed >= 0 && (pixels - (double)allowed) / pixels <= 0.9) --allowed;
  return allowed;
}

}  // namespace

void ParseDupeList(const char* list, CStringArray& paths) {
  paths.RemoveAll();
  std::vector<std::string> lines;
  std::string line;
  for (const char* c = list ? list : ""; ; ++c) {
    // The terminator is handled as a line end too, so a last line without "\n" is kept.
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
    // Looks only at later lines, which is what keeps the last of several equal ones: "a.jpg",
    // "b.jpg", "A.JPG" gives "b.jpg", "A.JPG".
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
      // The comparison is strict: with a tolerance of 10, bytes 9 apart are alike and bytes 10
      // apart are not.
      if (abs(pa[0] - pb[0]) < tolerance && abs(pa[1] - pb[1]) < tolerance &&
          abs(pa[2] - pb[2]) < tolerance) {
        ++alike;
      }
    }
  }
  return (double)alike / ((double)width * (double)height);
}

double ThumbnailSimilarity(const CDib32& a, const CDib32& b, int tolerance) {
  if (!SameSize(a, b)) return 0.0;
  return PixelSimilarity(reinterpret_cast<const BYTE*>(a.m_pixels), a.Width() * 4,
                         reinterpret_cast<const BYTE*>(b.m_pixels), b.Width() * 4, a.Width(),
                         a.Height(), tolerance);
}

BOOL ThumbnailsLookAlike(const CDib32& a, const CDib32& b, int tolerance) {
  if (!SameSize(a, b)) return FALSE;
  const long long allowed = AllowedDifferingPixels(a.Width(), a.Height());
  if (allowed < 0) return FALSE;
  const BYTE* pa = reinterpret_cast<const BYTE*>(a.m_pixels);
  const BYTE* pb = reinterpret_cast<const BYTE*>(b.m_pixels);
  long long differing = 0;
  const long long count = (long long)a.Width() * a.Height();
  // Both pictures are read as one run of 4-byte pixels, which relies on rows that follow each
  // other without padding.
  for (long long n = 0; n < count; ++n, pa += 4, pb += 4) {
    if (abs(pa[0] - pb[0]) < tolerance && abs(pa[1] - pb[1]) < tolerance &&
        abs(pa[2] - pb[2]) < tolerance) {
      continue;
    }
    if (++differing > allowed) return FALSE;
  }
  return TRUE;
}

void SumThumbnailBlocks(const CDib32& thumbnail, CBlockSums& blocks) {
  blocks.sums.clear();
  blocks.pixels.clear();
  blocks.width = blocks.height = 0;
  if (!thumbnail.HasPixels()) return;
  const int width = thumbnail.Width(), height = thumbnail.Height();
  // Rounded up, so that a narrower block at the right or bottom edge gets an entry of its own: a
  // width of 100 gives 5 blocks, 101 gives 6. The pixel counts record how full each block really
  // is.
  const int across = (width + kBlockSide - 1) / kBlockSide;
  const int down = (height + kBlockSide - 1) / kBlockSide;
  blocks.width = width;
  blocks.height = height;
  blocks.sums.assign((size_t)across * down * 3, 0);
  blocks.pixels.assign((size_t)across * down, 0);
  const BYTE* pixel = reinterpret_cast<const BYTE*>(thumbnail.m_pixels);
  for (int y = 0; y < height; ++y) {
    const size_t rowOfBlocks = (size_t)(y / kBlockSide) * across;
    for (int x = 0; x < width; ++x, pixel += 4) {
      const size_t block = rowOfBlocks + (size_t)(x / kBlockSide);
      int* sum = &blocks.sums[block * 3];
      sum[0] += pixel[0];
      sum[1] += pixel[1];
      sum[2] += pixel[2];
      ++blocks.pixels[block];
    }
  }
}

long long FewestDifferingPixels(const CBlockSums& a, const CBlockSums& b, int tolerance, long long limit) {
  // Zero claims nothing, so the caller goes on to compare pixels. A tolerance of 256 would also
  // make the divisor below zero.
  if (tolerance < 1 || tolerance > 255) return 0;
  if (a.width != b.width || a.height != b.height || a.sums.size() != b.sums.size() ||
      a.pixels.size() != b.pixels.size() || a.sums.size() != a.pixels.size() * 3) {
    return 0;
  }
  // In a block of n pixels of which k differ, a colour's sums differ by at
  // most closest * (n - k) + 255 * k: an alike pixel's byte is off by
  // closest at most, any byte by 255. So
  // k >= (difference - closest * n) / (255 - closest).
  const int closest = tolerance - 1;
  const int widest = 255 - closest;
  long long fewest = 0;
  for (size_t block = 0; block < a.pixels.size() && fewest <= limit; ++block) {
    const int* sumA = &a.sums[block * 3];
    const int* sumB = &b.sums[block * 3];
    int difference = abs(sumA[0] - sumB[0]);
    const int green = abs(sumA[1] - sumB[1]);
    const int red = abs(sumA[2] - sumB[2]);
    // The largest of the three differences is used, not their sum: one pixel may be off in all
    // three colours and must not be counted three times.
    if (green > difference) difference = green;
    if (red > difference) difference = red;
    // With a tolerance of 10, closest is 9 and widest 246. A full block of 400 pixels explains a
    // difference of 3600 without any differing pixel; a difference of 28200 leaves 24600, so at
    // least 100 pixels differ. The division rounds up because part of a pixel needs a whole one.
    const int excess = difference - closest * a.pixels[block];
    if (excess > 0) fewest += (excess + widest - 1) / widest;
  }
  return fewest;
}

BOOL ThumbnailsLookAlike(const CDib32& a, const CBlockSums& blocksA, const CDib32& b,
                         const CBlockSums& blocksB, int tolerance) {
  if (!SameSize(a, b)) return FALSE;
  const long long allowed = AllowedDifferingPixels(a.Width(), a.Height());
  if (FewestDifferingPixels(blocksA, blocksB, tolerance, allowed) > allowed) return FALSE;
  return ThumbnailsLookAlike(a, b, tolerance);
}

BOOL CanDeleteFromPair(const char* path) {
  if (path == NULL || *path == 0) return FALSE;
  return !IsArchiveMemberPath(path) && !HasWebPageMarker(path);
}

BOOL FindNextAlikePair(CPairCursor& cursor, int count, IPairJudge& judge) {
  // Steps off the pair found last time, so it is not returned again; a cursor at 0, 0 starts with
  // the pair 0, 1.
  ++cursor.second;
  while (cursor.first < count) {
    if (judge.ShouldStop(cursor)) return FALSE;
    if (cursor.second >= count) {
      ++cursor.first;
      // The second index restarts on the first, and the test below passes over that pair of an
      // image with itself. Three images give 0-1, 0-2, 1-2, after which first reaches 3 and the
      // walk ends.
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
