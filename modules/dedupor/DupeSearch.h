// The plain parts of the duplicate finder: the path list handed to it, the
// likeness of two thumbnails, and the walk over all pairs of the list that
// stops at the next pair that looks alike.
#ifndef MODULES_DEDUPOR_DUPESEARCH_H
#define MODULES_DEDUPOR_DUPESEARCH_H

#include "classlib/Core.h"

#include <vector>

class CDib32;

// Fills paths with the entries of list, one per line ("\n"; "\r" is
// ignored, empty lines are skipped), in list order. A line that stands
// again later in the list (the whole line, compared without regard to
// case) is left out, so each path is kept once, at its last place.
void ParseDupeList(const char* list, CStringArray& paths);

// The fraction of pixel positions at which the blue, green and red bytes
// (bytes 0, 1, 2 of each 32-bit pixel; byte 3 is ignored) of a and b all
// differ by less than tolerance. Both pictures are width x height pixels,
// rows of pitch bytes. 0 for an empty picture.
double PixelSimilarity(const BYTE* a, int pitchA, const BYTE* b, int pitchB, int width, int height,
                       int tolerance);

// PixelSimilarity of two thumbnails; 0 when their sizes differ or either
// has no pixels.
double ThumbnailSimilarity(const CDib32& a, const CDib32& b, int tolerance);

// The finder's likeness rule: ThumbnailSimilarity(a, b, tolerance) above
// 0.9. Counting stops as soon as so many pixels differ that the rule can no
// longer hold, so a pair that is plainly different costs a tenth of a full
// comparison; the decision is the same as the full count's.
BOOL ThumbnailsLookAlike(const CDib32& a, const CDib32& b, int tolerance);

// The colour sums of a thumbnail over square blocks of pixels, made once
// per thumbnail. Two thumbnails' sums bound from below how many of their
// pixels differ, which settles most pairs of different pictures without
// looking at their pixels.
struct CBlockSums {
  int width;                // of the thumbnail; 0 for none
  int height;
  std::vector<int> sums;    // per block, row by row: blue, green, red
  std::vector<int> pixels;  // per block, its number of pixels
};

// Fills blocks from thumbnail (empty sums for a thumbnail without pixels).
void SumThumbnailBlocks(const CDib32& thumbnail, CBlockSums& blocks);

// The fewest pixel positions at which two pictures with these sums can
// differ under ThumbnailSimilarity's rule (some colour byte off by
// tolerance or more); counting stops once past limit. 0 when the sums are
// of pictures of other sizes or tolerance leaves no bound (below 1, above
// 255).
long long FewestDifferingPixels(const CBlockSums& a, const CBlockSums& b, int tolerance, long long limit);

// ThumbnailsLookAlike(a, b, tolerance), with the sums of each: the same
// decision, made from the sums alone when they show that too many pixels
// differ.
BOOL ThumbnailsLookAlike(const CDib32& a, const CBlockSums& blocksA, const CDib32& b,
                         const CBlockSums& blocksB, int tolerance);

// Whether the finder may delete path from its side of a pair: not for a
// member of an archive (".zip\", ".zpk\") nor a web page or address.
BOOL CanDeleteFromPair(const char* path);

// Where the walk over the pairs stands: the first and the second image.
struct CPairCursor {
  int first;
  int second;
};

// Whether images i and j may be shown as a pair, and whether they look
// alike; supplied by the caller (thumbnails, marked paths).
struct IPairJudge {
  virtual ~IPairJudge() {}
  // FALSE: the pair is passed over (no thumbnail, a marked path).
  virtual BOOL IsCandidate(int first, int second) = 0;
  // TRUE: the two look alike and are different files.
  virtual BOOL LooksAlike(int first, int second) = 0;
  // Called at every step; TRUE stops the walk where it stands.
  virtual BOOL ShouldStop(const CPairCursor& cursor) { return FALSE; }
};

// From the pair after cursor, the next pair of count images that the judge
// finds alike: TRUE with cursor on it, FALSE when every pair has been seen
// (cursor.first == count) or the judge stopped the walk. Every unordered
// pair is looked at once.
BOOL FindNextAlikePair(CPairCursor& cursor, int count, IPairJudge& judge);

#endif  // MODULES_DEDUPOR_DUPESEARCH_H
