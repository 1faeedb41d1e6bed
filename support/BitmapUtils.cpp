/*
 * Measures and frees bitmaps and icons, and turns a bitmap into an icon with white as the
 * transparent colour. BitmapToIcon has ScaleBitmap make a copy, passes that copy to
 * CreateMaskBitmap, and joins mask and copy with CreateIconIndirect. The copy is needed because
 * the masking step also blackens pixels in the bitmap it is given.
 */
#include "support/BitmapUtils.h"

#include "support/BitmapScale.h"

BITMAPINFO TopDownInfo32(int width, int height) {
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void SafeDestroyIcon(HICON* icon) {
  if (icon == NULL) return;
  if (*icon != NULL) DestroyIcon(*icon);
  *icon = NULL;
}

void DestroyGdiObject(CGdiObject* object) {
  if (object == NULL) return;
  object->DeleteObject();
  delete object;
}

SIZE GetBitmapHandleSize(HBITMAP bitmap) {
  SIZE size = {0, 0};
  BITMAP info;
  if (bitmap == NULL || !GetObjectA(bitmap, sizeof(info), &info)) return size;
  size.cx = info.bmWidth;
  size.cy = info.bmHeight;
  return size;
}

SIZE GetBitmapSize(const CBitmap* bitmap) {
  if (bitmap == NULL) {
    SIZE none = {0, 0};
    return none;
  }
  return GetBitmapHandleSize((HBITMAP)bitmap->m_hObject);
}

SIZE GetIconSize(HICON icon) {
  SIZE size = {0, 0};
  ICONINFO info;
  if (icon == NULL || !GetIconInfo(icon, &info)) return size;
  if (info.hbmColor != NULL) {
    size = GetBitmapHandleSize(info.hbmColor);
  } else {
    size = GetBitmapHandleSize(info.hbmMask);
    // A monochrome icon keeps its AND mask above its XOR mask in one bitmap, so a 32 x 32 icon
    // reports 32 x 64 here.
    size.cy /= 2;
  }
  // GetIconInfo creates these bitmaps for the caller; without the deletion each call would leak
  // them.
  SafeDeleteObject(&info.hbmColor);
  SafeDeleteObject(&info.hbmMask);
  return size;
}

HBITMAP CreateMaskBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent) {
  if (bitmap == NULL || width < 1 || height < 1) return NULL;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, NULL);
  if (mask == NULL) return NULL;
  HDC screen = GetDC(NULL);
  HDC imageDC = CreateCompatibleDC(screen);
  HDC maskDC = CreateCompatibleDC(screen);
  HGDIOBJ oldImage = SelectObject(imageDC, bitmap);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);

  // Copying colour to monochrome, BitBlt writes 1 where a pixel equals the source's background
  // colour and 0 elsewhere, so the transparent colour has to be set before the copy.
  COLORREF oldBack = SetBkColor(imageDC, transparent);
  BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
  // The mask drawn into the image: 1 bits become the background colour
  // (black), 0 bits the text colour (white), so SRCAND blackens exactly
  // the transparent pixels.
  COLORREF oldText = SetTextColor(imageDC, RGB(255, 255, 255));
  SetBkColor(imageDC, RGB(0, 0, 0));
  BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
  SetTextColor(imageDC, oldText);
  SetBkColor(imageDC, oldBack);

  // Both bitmaps are used after this function, and a bitmap can be selected into only one device
  // context at a time, so they are taken out before the contexts go.
  SelectObject(imageDC, oldImage);
  SelectObject(maskDC, oldMask);
  DeleteDC(imageDC);
  DeleteDC(maskDC);
  ReleaseDC(NULL, screen);
  return mask;
}

HICON BitmapToIcon(const CBitmap* bitmap, const SIZE* size, int quality) {
  if (bitmap == NULL || bitmap->m_hObject == NULL) return NULL;
  SIZE chosen = size ? *size : GetBitmapSize(bitmap);
  HBITMAP copy = NULL;
  ScaleBitmap((HBITMAP)bitmap->m_hObject, &copy, chosen.cx, chosen.cy, &chosen, quality);
  if (copy == NULL) return NULL;
  HBITMAP mask = CreateMaskBitmap(copy, chosen.cx, chosen.cy, RGB(255, 255, 255));
  HICON icon = NULL;
  if (mask != NULL) {
    ICONINFO info;
    info.fIcon = TRUE;
    info.xHotspot = 0;
    info.yHotspot = 0;
    info.hbmMask = mask;
    info.hbmColor = copy;
    icon = CreateIconIndirect(&info);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not an icon was made.
  SafeDeleteObject(&mask);
  SafeDeleteObject(&copy);
  return icon;
}
