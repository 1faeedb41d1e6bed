/*
 * Works out button places, icon steps, window sizes and starting colours from the arguments alone,
 * keeping no state between calls.
 */
#include "notes/NoteWindowRules.h"

RECT GetTitleButtonRectFor(int windowWidth, int frame, int caption, int n) {
  RECT rect;
  rect.top = frame;
  rect.bottom = frame + caption;
  // Each step of n moves left by caption - 1, so neighbours share a pixel column even before the
  // growth: width 300, frame 4 and caption 20 give left 256 for n 2 and 237 for n 3.
  rect.left = windowWidth - frame - n * caption + n - 2;
  rect.right = rect.left + caption;
  rect.left -= 1;
  rect.top -= 1;
  rect.right += 1;
  rect.bottom += 1;
  return rect;
}

int CycleIconNumber(int icon, int direction, int count) {
  if (count <= 0) return icon;
  // A direction of 0 counts as down.
  int next = direction > 0 ? icon + 1 : icon - 1;
  if (next < 0) next = count - 1;
  if (next >= count) next = 0;
  return next;
}

SIZE SnapSizeFor(int width, int lineHeight, int lines) {
  SIZE size;
  size.cx = width + 10;
  size.cy = lineHeight * (lines + 2) + 10;
  return size;
}

namespace {

// Brightness of a colour, 0 to 255.
int Luminance(COLORREF color) {
  return (299 * (int)GetRValue(color) + 587 * (int)GetGValue(color) + 114 * (int)GetBValue(color)) /
         1000;
}

// Colours whose brightness differs less than this do not read as text on
// background.
const int kLegibleContrast = 96;

}  // namespace

void ChooseNewNoteColors(int hasSkin, COLORREF skinText, COLORREF skinBackground, COLORREF* text,
                         COLORREF* background) {
  int difference = Luminance(skinText) - Luminance(skinBackground);
  // Dropping the sign lets light text on dark pass too; pure red (76) on black (0) stays under the
  // limit and falls back.
  if (difference < 0) difference = -difference;
  if (hasSkin && difference >= kLegibleContrast) {
    *text = skinText;
    *background = skinBackground;
    return;
  }
  *text = RGB(0, 0, 0);
  *background = RGB(255, 255, 204);
}
