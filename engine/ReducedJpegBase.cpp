#include "engine/ReducedJpegBase.h"

#include <stdint.h>

#include <vector>

#include "engine/ComposeWallpaper.h"
#include "engine/RenderRequest.h"
#include "standins/pixport/ScaledJpeg.h"
#include "support/BitmapUtils.h"
#include "support/ImageCache.h"
#include "support/ImageFileSize.h"
#include "support/ImageLoaders.h"
#include "support/JpegOrientation.h"
#include "support/Paths.h"
#include "support/WaitCursorLock.h"

namespace {

// Larger files take the ordinary way.
const LONGLONG kMaxJpegFileBytes = 256 * 1024 * 1024;

BOOL IsPlainFileOfOurs(const char* path) {
  return path != NULL && *path != 0 && strstr(path, "://") == NULL && !IsArchiveMemberPath(path) &&
         CPixportBinding::GetTypeCode(path) == 0;
}

// The whole file, when it starts like a JPEG file.
BOOL ReadJpegFile(const char* path, std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, NULL);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  LARGE_INTEGER size;
  uint8_t start[3] = {0, 0, 0};
  DWORD read = 0;
  BOOL ok = GetFileSizeEx(file, &size) && size.QuadPart > 3 && size.QuadPart <= kMaxJpegFileBytes &&
            ReadFile(file, start, sizeof(start), &read, NULL) && read == sizeof(start) &&
            start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
  if (ok) {
    try {
      bytes.resize((size_t)size.QuadPart);
    } catch (const std::bad_alloc&) {
      ok = FALSE;
    }
  }
  if (ok) {
    memcpy(&bytes[0], start, sizeof(start));
    DWORD rest = (DWORD)(bytes.size() - sizeof(start));
    ok = ReadFile(file, &bytes[sizeof(start)], rest, &read, NULL) && read == rest;
  }
  CloseHandle(file);
  return ok;
}

// The picture decoded at 1/scale into a new top-down DIB section, shown
// upright by its orientation: turned or mirrored pictures are decoded into
// plain memory first. Null when the decode fails.
HBITMAP DecodeUpright(const std::vector<uint8_t>& bytes, int width, int height, int scale,
                      int orientation) {
  const int reducedWidth = pixport::ScaledJpegSide(width, scale);
  const int reducedHeight = pixport::ScaledJpegSide(height, scale);
  int shownWidth = 0, shownHeight = 0;
  OrientedSize(orientation, reducedWidth, reducedHeight, &shownWidth, &shownHeight);
  DWORD* bits = NULL;
  HBITMAP bitmap = CreateCanvasBitmap(shownWidth, shownHeight, &bits);
  if (bitmap == NULL) return NULL;
  GdiFlush();
  BOOL ok = FALSE;
  if (orientation == 1) {
    ok = pixport::DecodeJpegScaled(&bytes[0], bytes.size(), scale, (uint32_t*)bits, reducedWidth);
  } else {
    try {
      std::vector<uint32_t> stored((size_t)reducedWidth * reducedHeight);
      ok = pixport::DecodeJpegScaled(&bytes[0], bytes.size(), scale, &stored[0], reducedWidth);
      if (ok)
        OrientPixels(orientation, &stored[0], reducedWidth, reducedHeight, reducedWidth,
                     (uint32_t*)bits, shownWidth);
    } catch (const std::bad_alloc&) {
      ok = FALSE;
    }
  }
  if (!ok) {
    DeleteObject(bitmap);
    return NULL;
  }
  return bitmap;
}

// LoadReducedJpegBase under the image lock; the size of a picture drawn
// too large to decode goes to *tooLarge.
int DecodeReducedJpeg(CRenderRequest* request, const char* file, const CComposeOptions& options,
                      SIZE* tooLarge) {
  // The image lock and the wait cursor, as for every picture load.
  CWaitCursorLock scope(&GetImageLoadLock(), TRUE, CWaitCursorLock::kWaitCursor);
  std::vector<uint8_t> bytes;
  if (!ReadJpegFile(file, bytes)) return 0;
  int storedWidth = 0, storedHeight = 0;
  if (!pixport::ReadScaledJpegSize(&bytes[0], bytes.size(), &storedWidth, &storedHeight)) return 0;
  // Beyond the pixel limit the ordinary load refuses it and tells so.
  if ((long long)storedWidth * storedHeight > kMaxPicturePixels) return 0;
  // Placed and told by the size it is shown at.
  const int orientation = ReadJpegOrientation(&bytes[0], bytes.size());
  int width = 0, height = 0;
  OrientedSize(orientation, storedWidth, storedHeight, &width, &height);
  const CPlacement placement = PlacePicture(request->nDisplayMode, width, height,
                                            GetComposeDestination(*request),
                                            options.autoStretchLimit);
  const int scale = ChooseBoundedDecodeScale(width, height, placement, kMaxDecodedPixels);
  if (scale == 0) {
    tooLarge->cx = width;
    tooLarge->cy = height;
    return -1;
  }
  // Shrunk onto the canvas row by row as the rows are decoded, where the
  // composition allows it; else decoded whole into the source.
  const int reducedWidth = pixport::ScaledJpegSide(width, scale);
  const int reducedHeight = pixport::ScaledJpegSide(height, scale);
  if (orientation == 1 &&
      CanComposeRows(*request, options, width, height, reducedWidth, reducedHeight)) {
    const CPictureRowFeed feed = [&bytes, scale](const CPictureRowTaker& take) {
      return pixport::DecodeJpegScaledRows(&bytes[0], bytes.size(), scale, take);
    };
    if (ComposeWallpaperRows(request, options, width, height, reducedWidth, reducedHeight, feed)) {
      SafeDeleteObject(&request->hSource);
      request->nSourceWidth = width;
      request->nSourceHeight = height;
      request->nSourceScale = scale;
      request->bSourceTopDown = 0;
      return 1;
    }
  }
  HBITMAP bitmap = DecodeUpright(bytes, storedWidth, storedHeight, scale, orientation);
  if (bitmap == NULL) return 0;
  SafeDeleteObject(&request->hSource);
  request->hSource = bitmap;
  request->nSourceWidth = width;
  request->nSourceHeight = height;
  request->nSourceScale = scale;
  request->bSourceTopDown = 1;
  return 1;
}

}  // namespace

int LoadReducedJpegBase(CRenderRequest* request, const char* file,
                        const CComposeOptions& options) {
  if (request == NULL) return 0;
  request->bResultComposed = 0;
  if (!IsPlainFileOfOurs(file)) return 0;
  SIZE tooLarge = {0, 0};
  int result = DecodeReducedJpeg(request, file, options, &tooLarge);
  // Told once the image lock is free.
  if (result < 0) TellPictureTooLarge(request->sImagePath, tooLarge);
  return result;
}
