#include "notes/NoteWindowRules.h"

RECT GetTitleButtonRectFor(int windowWidth, int frame, int caption, int n) {
  RECT rect;
  rect.top = frame;
  rect.bottom = frame + caption;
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
