/*
 * Shrinks a rectangle in place to an image's proportions, using the side that limits the fit.
 */
#include "support/FitRect.h"

void FitRectProportional(RECT& rect, int imageWidth, int imageHeight) {
  int rectWidth = rect.right - rect.left;
  int rectHeight = rect.bottom - rect.top;
  if (rectWidth <= 0 || rectHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return;
  double scaleX = (double)imageWidth / rectWidth;
  double scaleY = (double)imageHeight / rectHeight;
  // The larger ratio limits: a 400x200 image in 100x100 gives 4 and 2, so 100x50, moved down by
  // 25.
  double scale = scaleX > scaleY ? scaleX : scaleY;
  int width = (int)(imageWidth / scale);
  int height = (int)(imageHeight / scale);
  rect.left += (rectWidth - width) / 2;
  rect.top += (rectHeight - height) / 2;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}
