// The sort of a theme's images without a window: the sort keys, the
// exchange sort over them, the process-wide memory of the theme sorted
// last (sorting it again reverses the order) and the progress figure.
// Built natively too.
#ifndef THEMES_THEMESSORT_H
#define THEMES_THEMESSORT_H

#include "classlib/Core.h"

#include <vector>

// Sort types of the sort commands.
enum {
  kSortByName = 1,
  kSortByType = 2,
  kSortByDimensions = 3,
  kSortShuffle = 4
};

// The upper-cased key of an image for a sort type: 1 the path; 2 the
// extension (from the last '.', unless that is the first character) then
// the path; 3 "%05li-%05li" of width and height (negative values, a size
// that could not be read, count as 0) then the path; 4 randomLetters.
// Any other type gives the path.
CString MakeSortKey(int type, const char* path, long width, long height,
                    const char* randomLetters);

// One image of the sort: its key and the entry it belongs to.
struct CSortRow {
  CString key;
  void* entry;
};

// Called from the inner loop of the sort with the row indices compared.
typedef void (*SortProgressCallback)(void* context, size_t i, size_t k);

// Exchange sort: for every i < k, rows i and k swap when
// (key[k] < key[i], byte-wise) differs from reverse. Ascending without
// reverse; with it rows swap on equal keys too, giving descending order.
void ExchangeSortRows(std::vector<CSortRow>& rows, int reverse, SortProgressCallback progress,
                      void* context);

// The reverse flag of a sort of theme: inverted when theme is the one
// sorted last, else cleared; theme becomes the one sorted last. Shared by
// every sort of the process.
int TakeSortReverseFlag(int theme);
// Forgets the theme sorted last (tests).
void ResetLastSort();

// 100 * i * k / (n * n) in 64 bits; 0 for n 0.
unsigned long SortProgressPercent(size_t i, size_t k, size_t n);

#endif  // THEMES_THEMESSORT_H
