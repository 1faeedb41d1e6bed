// The choice of the next wallpaper from the rotation tables: the next or
// the previous position in table order, or at random a theme by its weight
// and then one of its images not yet shown in the theme's current cycle.
//
// A theme's drawable range first .. last is a draw without repetition: the
// positions first .. first + draws left hold the images not yet shown in
// the current cycle, the ones after them the images already shown. A draw
// moves the chosen image to the end of the part not yet shown and shortens
// that part by one; when it is used up the cycle starts again with the
// whole range. The first draw of a fresh cycle leaves out the first
// position, which holds the image shown last, so no image is shown twice
// in a row across a cycle boundary.
#include "engine/ThemeList.h"

int CThemeList::ChooseNextImage(int direction) {
  if (IsBusy()) return kThemeStoreBusy;
  CSingleLock lock(&m_lock, TRUE);
  if (IsBusy()) return kThemeStoreBusy;
  int count = m_nActivePositions;
  if (count > m_aPositions.GetSize()) count = m_aPositions.GetSize();
  if (count <= 0) return kNoImageToChoose;
  if (direction == 0) return ChooseRandomPosition(count);
  return StepPosition((int)LastWallpaperNumber(), direction, count);
}

// Next (1), previous (-1) or, for any other direction, the position itself;
// past either end it wraps round. A stored position at or beyond the end
// starts again at 0. Slots whose image was removed are stepped over.
int CThemeList::StepPosition(int position, int direction, int count) const {
  if (position >= count) {
    position = 0;
  } else {
    // Stepped in 64 bits: the stored number may be anything, the smallest
    // int included.
    long long stepped = position;
    if (direction == 1) ++stepped;
    if (direction == -1) --stepped;
    if (stepped >= count) stepped = 0;
    if (stepped < 0) stepped = count - 1;
    position = (int)stepped;
  }
  const int step = direction == -1 ? -1 : 1;
  for (int tries = 0; tries < count; ++tries) {
    if (ImageAt((int)m_aPositions[position]) != NULL) return position;
    position = (position + step + count) % count;
  }
  return kNoImageToChoose;
}

int CThemeList::ChooseRandomPosition(int count) {
  const int fallback = Random(0, count - 1);
  CArray<int, int> activeSlots;
  int slot = ChooseThemeByWeight(Random(0, 99), activeSlots);
  if (slot < 0) slot = ChooseUnweightedTheme();
  if (slot < 0 && activeSlots.GetSize() > 0) slot = activeSlots[Random(0, activeSlots.GetSize() - 1)];
  if (slot < 0) return FirstDrawableFrom(fallback, count);
  return DrawFromTheme(slot, count);
}

// Walks the theme table summing the weights of the active themes; the
// theme at which the sum reaches draw is chosen. Every active theme met is
// listed in activeSlots. -1 when the sum stays below draw.
int CThemeList::ChooseThemeByWeight(int draw, CArray<int, int>& activeSlots) const {
  // Weights come from the themes file as they are: the sum must not wrap.
  long long sum = 0;
  for (int s = 0; s < m_aThemes.GetSize(); ++s) {
    const CWallpaperEntry* theme = ThemeAt((int)m_aThemes[s]);
    if (theme == NULL || theme->m_nFlag == 0) continue;
    activeSlots.Add(s);
    if (theme->m_nWeightOrTheme == 0) continue;
    sum += theme->m_nWeightOrTheme;
    if (draw <= sum) return s;
  }
  return -1;
}

// One of the active themes without a weight: an even pick, or, with
// "uint-treatUnwthemesRight", one in proportion to its drawable images.
// The walk ends at the first candidate that is no longer active.
int CThemeList::ChooseUnweightedTheme() const {
  CArray<int, int> walked;
  int total = 0;
  for (int k = 0; k < m_aCandidates.GetSize(); ++k) {
    const int s = (int)m_aCandidates[k];
    const CWallpaperEntry* theme = ThemeAt((int)m_aThemes.GetAt(s));
    if (s >= m_aThemes.GetSize() || theme == NULL) continue;
    if (theme->m_nFlag == 0) break;
    walked.Add(s);
    total += theme->m_nActiveImageCount;
  }
  if (walked.GetSize() == 0) return -1;
  const int last = walked.GetSize() - 1;
  int pick = Random(0, last);
  if (*m_options.treatUnweightedRight) {
    const int draw = Random(0, total);
    for (int k = 0; k <= last; ++k) {
      total -= ThemeAt((int)m_aThemes[walked[k]])->m_nActiveImageCount;
      if (draw > total) {
        pick = k;
        break;
      }
    }
  }
  return walked[pick];
}

// Draws an image of the theme at slot that the current cycle has not shown
// yet. Slots whose image was removed or excluded since the last rebuild
// are drawn like the others and passed over, so they cost no more than
// one extra cycle. -1 when the theme has nothing to draw or its tables do
// not fit the store.
int CThemeList::DrawFromTheme(int slot, int count) {
  const int first = (int)m_aFirstPosition.GetAt(slot);
  const int last = (int)m_aLastPosition.GetAt(slot);
  if (slot >= m_aFirstPosition.GetSize() || last < first) return kNoImageToChoose;
  if (first < 0 || last >= count) return kNoImageToChoose;
  if (first == last) return DrawableAtPosition(first) != NULL ? first : kNoImageToChoose;
  const int range = last - first;
  int left = (int)m_aDrawsLeft.GetAt(slot);
  if (left < 0 || left > range) left = range;
  for (int tries = 0; tries < 2 * (range + 1); ++tries) {
    int low = left == range ? first + 1 : first;
    int high = first + left;
    if (low > high) {
      const int swap = low;
      low = high;
      high = swap;
    }
    const int drawn = Random(low, high);
    const int end = first + left;
    if (drawn < first || drawn > last) return kNoImageToChoose;
    const DWORD exchanged = m_aPositions[drawn];
    m_aPositions[drawn] = m_aPositions[end];
    m_aPositions[end] = exchanged;
    left = left > 0 ? left - 1 : range;
    m_aDrawsLeft[slot] = (DWORD)left;
    if (DrawableAtPosition(end) != NULL) return end;
  }
  return kNoImageToChoose;
}

// The first position from position on (wrapping round) whose image the
// random choice may return; -1 when there is none.
int CThemeList::FirstDrawableFrom(int position, int count) const {
  for (int tries = 0; tries < count; ++tries) {
    if (DrawableAtPosition(position) != NULL) return position;
    position = (position + 1) % count;
  }
  return kNoImageToChoose;
}
