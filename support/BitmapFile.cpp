/*
 * Writes a GDI bitmap as an uncompressed .bmp in steps: describe the bitmap, lay out the file,
 * read the bits with GetDIBits, write a temporary file, rename it over the target.
 * CBitmapFileLayout fixes the sizes, so buffers, headers and the bytes written agree. Failures
 * before the temporary file exists return at once; later ones are gathered in one text, so that
 * closing and deleting still happen.
 */
#include "support/BitmapFile.h"

#include <vector>

#include "support/BitmapFileLayout.h"
#include "support/FileOps.h"
#include "support/DesktopInfo.h"

namespace {

int Fail(CString* errorText, const CString& text) {
  if (errorText) *errorText = text;
  return 0;
}

// Must be called straight after the failing call, before another one replaces the thread's last
// error.
CString WithLastError(const char* format) {
  CString text;
  text.Format(format, (unsigned)GetLastError());
  return text;
}

BOOL WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  // A short write counts as failed even when WriteFile reports success.
  return WriteFile(file, data, size, &written, NULL) && written == size;
}

// Reads the bits (and colour table) of the bitmap as the layout says.
BOOL ReadBits(HBITMAP bitmap, const CBitmapFileLayout& layout, std::vector<BYTE>& info,
              std::vector<BYTE>& bits) {
  HDC dc = CreateCompatibleDC(GetDisplayDC());
  if (dc == NULL) return FALSE;
  BITMAPINFO* header = (BITMAPINFO*)&info[0];
  int rows = GetDIBits(dc, bitmap, 0, (UINT)layout.height, &bits[0], header, DIB_RGB_COLORS);
  DeleteDC(dc);
  // Fewer rows than asked for would leave part of the zeroed buffer in the picture, so that counts
  // as a failure.
  return rows == layout.height;
}

}  // namespace

int SaveBitmapFile(HBITMAP bitmap, const char* path, HWND window, CString* errorText) {
  (void)window;
  if (bitmap == NULL) return Fail(errorText, "Error creating wallpaper (GetObject)");
  BITMAP object;
  CBitmapFileLayout layout;
  if (!GetObjectA(bitmap, sizeof(object), &object) ||
      !GetBitmapFileLayout(object.bmWidth, object.bmHeight < 0 ? -object.bmHeight : object.bmHeight,
                           object.bmPlanes, object.bmBitsPixel, layout))
    return Fail(errorText,
                "Error creating wallpaper (GetObject)\nError creating wallpaper bitmap info struct!");
  if (path == NULL || *path == 0)
    return Fail(errorText, "Error creating wallpaper (Empty file name)");
  EnsureFolderOfPath(path);

  // The header as GetDIBits reads it, followed by room for the colours.
  std::vector<BYTE> headers(kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + 4 * layout.colourCount);
  WriteBitmapFileHeaders(layout, &headers[0]);
  std::vector<BYTE> bits;
  try {
    bits.assign(layout.imageSize, 0);
  } catch (...) {
    return Fail(errorText, "Error creating wallpaper (GlobalAlloc failed)");
  }
  // A separate copy for GetDIBits, holding the information header and the colour table that the
  // call fills in for palette depths.
  std::vector<BYTE> info(headers.begin() + kBitmapFileHeaderBytes, headers.end());
  info.resize(info.size() + 3 * 4);  // room for colour masks, should the system add them
  if (!ReadBits(bitmap, layout, info, bits))
    return Fail(errorText, "Error creating wallpaper (GetDIBBitsFailed)");
  // GetDIBits may rewrite the header fields; the file keeps the layout's.
  memcpy(&headers[kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes],
         &info[kBitmapInfoHeaderBytes], 4 * layout.colourCount);

  // Beside the target, so that the final step is a rename on the same volume rather than a copy.
  CString temporary = CString(path) + ".tmp~";
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    CString text;
    text.Format("Error creating wallpaper! File: %s (0x%X)", path, (unsigned)GetLastError());
    return Fail(errorText, text);
  }
  CString failure;
  if (!WriteAll(file, &headers[0], kBitmapFileHeaderBytes))
    failure = "Error creating wallpaper (WriteFile of header failed)";
  else if (!WriteAll(file, &headers[kBitmapFileHeaderBytes],
                     (DWORD)headers.size() - kBitmapFileHeaderBytes))
    failure = "Error creating wallpaper (WriteFile of rgb quad failed)";
  else if (!WriteAll(file, &bits[0], layout.imageSize))
    failure = WithLastError("Error creating wallpaper (WriteFile of color indices failed - 0x%X)");
  // The file is closed whatever happened before, but an earlier failure keeps its text.
  if (!CloseHandle(file) && failure.IsEmpty())
    failure = "Error creating wallpaper (Close handle failed)";
  // Works only after the close, since the file was opened without sharing.
  if (failure.IsEmpty() && !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
    CString text;
    text.Format("Error creating wallpaper! File: %s (0x%X)", path, (unsigned)GetLastError());
    failure = text;
  }
  if (!failure.IsEmpty()) {
    DeleteFileA(temporary);
    return Fail(errorText, failure);
  }
  return 1;
}
