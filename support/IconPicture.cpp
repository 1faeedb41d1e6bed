#include "support/IconPicture.h"

#include <stdio.h>
#include <string.h>
#include <vector>

#include "support/FileOps.h"
#include "support/IconFile.h"
#include "support/ImageFileSize.h"
#include "support/ImageLoaders.h"

namespace {

// Far above any icon; a larger file that begins as one is not read.
const size_t kMaxIconFileBytes = 64 * 1024 * 1024;

BOOL BeginsAsIconFile(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return FALSE;
  BYTE start[2] = {1, 1};
  const size_t read = fread(start, 1, sizeof(start), file);
  fclose(file);
  return IsIconFileStart(start, read);
}

// A bottom-up 32-bit DIB section holding the rows.
HBITMAP MakeAlphaSection(int width, int height, const std::vector<BYTE>& pixels) {
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (bitmap == NULL || bits == NULL) {
    if (bitmap != NULL) DeleteObject(bitmap);
    return NULL;
  }
  memcpy(bits, &pixels[0], pixels.size());
  GdiFlush();
  return bitmap;
}

// A PNG entry through Pixport's PNG decoder, from a temporary copy of its
// bytes; null without Pixport, when it cannot read them, or, with
// *tooLarge set, when they claim more pixels than a picture is decoded to.
HBITMAP LoadPngEntry(const std::vector<BYTE>& file, const CIconEntry& entry, BOOL* tooLarge) {
  static volatile LONG counter = 0;
  *tooLarge = FALSE;
  char folder[MAX_PATH + 1] = {0};
  GetTempPathA(MAX_PATH, folder);
  CString path;
  path.Format("%sdk_icon%lu_%lu.png", folder, (unsigned long)GetCurrentProcessId(),
              (unsigned long)InterlockedIncrement(&counter));
  HBITMAP bitmap = NULL;
  SIZE claimed = {0, 0};
  if (WriteBytesToFile(path, (const char*)&file[entry.offset], entry.size)) {
    *tooLarge = IsPictureFileTooLarge(path, &claimed, kMaxDecodedPixels);
    if (!*tooLarge) bitmap = GetPixportBinding().LoadBmp(path);
  }
  DeleteFileA(path);
  return bitmap;
}

}  // namespace

BOOL LoadIconPicture(const char* path, HBITMAP* bitmap) {
  *bitmap = NULL;
  if (path == NULL || *path == 0 || !BeginsAsIconFile(path)) return FALSE;
  std::vector<BYTE> file;
  std::vector<CIconEntry> entries;
  if (!ReadFileBytes(path, file, kMaxIconFileBytes) ||
      !ReadIconDirectory(&file[0], file.size(), entries))
    return TRUE;
  const CIconEntry& entry = entries[ChooseIconEntry(entries)];
  if (entry.png) {
    BOOL tooLarge = FALSE;
    *bitmap = LoadPngEntry(file, entry, &tooLarge);
    return *bitmap != NULL || tooLarge;
  }
  if (entry.bitCount != 32) return FALSE;
  int width = 0, height = 0;
  std::vector<BYTE> pixels;
  if (DecodeIconEntry32(&file[0], entry, &width, &height, pixels))
    *bitmap = MakeAlphaSection(width, height, pixels);
  return TRUE;
}
