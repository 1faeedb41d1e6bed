/*
 * Builds upper-case text keys for images and orders rows by them with an exchange sort that
 * reports every comparison to an optional callback. Keys must be filled in beforehand, as the sort
 * compares nothing else. The direction is remembered between sorts, so sorting the same theme
 * again reverses it.
 */
#include "themes/ThemesSort.h"

#include <stdio.h>
#include <string.h>

namespace {

// The theme sorted last (-1: none) and the reverse flag of that sort.
// Only sort workers touch them, one at a time (the sort counter).
int g_lastSortedTheme = -1;
int g_lastSortReverse = 0;

CString ExtensionOf(const char* path) {
  const char* dot = strrchr(path, '.');
  if (dot == NULL || dot == path) return CString();
  return CString(dot);
}

}  // namespace

CString MakeSortKey(int type, const char* path, long width, long height,
                    const char* randomLetters) {
  const char* source = path != NULL ? path : "";
  CString key;
  switch (type) {
    case kSortByType:
      key = ExtensionOf(source) + source;
      break;
    case kSortByDimensions: {
      char size[48];
      // Zero padding makes text order follow number order: 800 by 600 becomes 00800-00600 and
      // sorts before 01920-01080.
      snprintf(size, sizeof(size), "%05li-%05li", width > 0 ? width : 0L, height > 0 ? height : 0L);
      key = CString(size) + source;
      break;
    }
    case kSortShuffle:
      key = randomLetters != NULL ? randomLetters : "";
      break;
    default:
      key = source;
      break;
  }
  key.MakeUpper();
  return key;
}

void ExchangeSortRows(std::vector<CSortRow>& rows, int reverse, SortProgressCallback progress,
                      void* context) {
  const size_t n = rows.size();
  const bool backwards = reverse != 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t k = i + 1; k < n; ++k) {
      if (progress != NULL) progress(context, i, k);
      const bool less = strcmp(rows[k].key, rows[i].key) < 0;
      // Going backwards, rows with equal keys are swapped too, because less is false for them.
      if (less != backwards) std::swap(rows[i], rows[k]);
    }
  }
}

int TakeSortReverseFlag(int theme) {
  g_lastSortReverse = (theme == g_lastSortedTheme) ? !g_lastSortReverse : 0;
  g_lastSortedTheme = theme;
  return g_lastSortReverse;
}

void ResetLastSort() {
  g_lastSortedTheme = -1;
  g_lastSortReverse = 0;
}

// The value is not steady: with n = 100, i = 50 runs from 25 to 49, then i = 51 starts at 26.
unsigned long SortProgressPercent(size_t i, size_t k, size_t n) {
  if (n == 0) return 0;
  const unsigned long long whole = (unsigned long long)n * n;
  return (unsigned long)(100ULL * i * k / whole);
}
