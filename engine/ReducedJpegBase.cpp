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

// LoadReducedJpegBase under the image lock; the size of a picture drawn
// too large to decode goes to *tooLarge.
int DecodeReducedJpeg(CRenderRequest* request, const char* file, const CComposeOptions& options,
                      SIZE* tooLarge) {
  // The image lock and the wait cursor, as for every picture load.
  CWaitCursorLock scope(&GetImageLoadLock(), TRUE, CWaitCursorLock::kWaitCursor);
  std::vector<uint8_t> bytes;
  if (!ReadJpegFile(file, bytes)) return 0;
  int width = 0, height = 0;
  if (!pixport::ReadScaledJpegSize(&bytes[0], bytes.size(), &width, &height)) return 0;
  // Beyond the pixel limit the ordinary load refuses it and tells so.
  if ((long long)width * height > kMaxPicturePixels) return 0;
  const CPlacement placement = PlacePicture(request->nDisplayMode, width, height,
                                            GetComposeDestination(*request),
                                            options.autoStretchLimit);
  const int scale = ChooseBoundedDecodeScale(width, height, placement, kMaxDecodedPixels);
  if (scale == 0) {
    tooLarge->cx = width;
    tooLarge->cy = height;
    return -1;
  }

  const int reducedWidth = pixport::ScaledJpegSide(width, scale);
  const int reducedHeight = pixport::ScaledJpegSide(height, scale);
  DWORD* bits = NULL;
  HBITMAP bitmap = CreateCanvasBitmap(reducedWidth, reducedHeight, &bits);
  if (bitmap == NULL) return 0;
  GdiFlush();
  if (!pixport::DecodeJpegScaled(&bytes[0], bytes.size(), scale, (uint32_t*)bits, reducedWidth)) {
    DeleteObject(bitmap);
    return 0;
  }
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
  if (request == NULL || !IsPlainFileOfOurs(file)) return 0;
  SIZE tooLarge = {0, 0};
  int result = DecodeReducedJpeg(request, file, options, &tooLarge);
  // Told once the image lock is free.
  if (result < 0) TellPictureTooLarge(request->sImagePath, tooLarge);
  return result;
}
