/*
 * Reads the orientation stored in a picture file and redraws an already decoded bitmap to suit it.
 * The number from the first step is passed by the caller to the second, which copies the pixels
 * out, rearranges them in memory and builds a new bitmap.
 */
#include "support/UprightPicture.h"

#include <stdint.h>

#include <new>
#include <vector>

#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/JpegOrientation.h"

namespace {

// The segments before a JPEG frame that may hold the Exif one: an Exif
// segment is at most 64 KB, after a few small ones.
const DWORD kHeadBytes = 256 * 1024;

}  // namespace

int ReadFileOrientation(const char* path) {
  if (path == NULL || *path == 0) return 1;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::vector<uint8_t> head(kHeadBytes);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, &head[0], kHeadBytes, &read, NULL);
  CloseHandle(file);
  // A file shorter than the buffer still succeeds, so only the bytes actually read are passed on.
  return ok ? ReadJpegOrientation(&head[0], read) : 1;
}

BOOL MakeBitmapUpright(HBITMAP* bitmap, int orientation) {
  // Out-of-range values such as 0 or 9 count as nothing to do.
  if (bitmap == NULL || *bitmap == NULL || orientation < 2 || orientation > 8) return TRUE;
  BITMAP object;
  if (!GetObjectA(*bitmap, sizeof(object), &object) || object.bmWidth <= 0 || object.bmHeight <= 0)
    return FALSE;
  const int width = object.bmWidth, height = object.bmHeight < 0 ? -object.bmHeight : object.bmHeight;
  int shownWidth = 0, shownHeight = 0;
  OrientedSize(orientation, width, height, &shownWidth, &shownHeight);
  HDC display = GetDisplayDC();
  HBITMAP upright = NULL;
  try {
    // Turning swaps the sides but keeps the pixel count: 4000 x 3000 and 3000 x 4000 both need
    // 12,000,000.
    std::vector<uint32_t> stored((size_t)width * height), shown((size_t)width * height);
    BITMAPINFO info = TopDownInfo32(width, height);
    if (GetDIBits(display, *bitmap, 0, (UINT)height, &stored[0], &info, DIB_RGB_COLORS) != height)
      return FALSE;
    OrientPixels(orientation, &stored[0], width, height, width, &shown[0], shownWidth);
    upright = CreateCompatibleBitmap(display, shownWidth, shownHeight);
    if (upright == NULL) return FALSE;
    BITMAPINFO shownInfo = TopDownInfo32(shownWidth, shownHeight);
    if (SetDIBits(display, upright, 0, (UINT)shownHeight, &shown[0], &shownInfo, DIB_RGB_COLORS) !=
        shownHeight) {
      DeleteObject(upright);
      return FALSE;
    }
  } catch (const std::bad_alloc&) {
    if (upright != NULL) DeleteObject(upright);
    return FALSE;
  }
  // The old bitmap is deleted only now, so each earlier FALSE leaves the caller's handle valid.
  DeleteObject(*bitmap);
  *bitmap = upright;
  return TRUE;
}
