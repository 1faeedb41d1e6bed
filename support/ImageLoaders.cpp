#include "support/ImageLoaders.h"

#include <ctype.h>
#include <olectl.h>
#include <stdio.h>
#include <vector>

#include "support/BitmapFileLayout.h"
#include "support/DesktopInfo.h"
#include "support/FileOps.h"
#include "support/IconPicture.h"
#include "support/ImageFileSize.h"
#include "support/MetafileRecords.h"
#include "support/TextHelpers.h"
#include "support/ShellRequests.h"
#include "support/Paths.h"
#include "support/SystemLibrary.h"
#include "support/Translation.h"
#include "support/UprightPicture.h"

namespace {

// The URL download runs under the image lock: it must not hold it for ever.
const DWORD kDownloadTimeoutMs = 30000;

// COM for the calling thread while a picture is decoded; a thread that has
// it already keeps its own.
class CComScope {
 public:
  CComScope() : m_result(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
  ~CComScope() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }

 private:
  HRESULT m_result;
};

BOOL IsUrl(const char* path) { return strstr(path, "://") != NULL; }

CString UrlExtension(const char* url) {
  CString address(url);
  int end = address.GetLength();
  int question = address.Find('?'), ampersand = address.Find('&');
  if (question >= 0 && question < end) end = question;
  if (ampersand >= 0 && ampersand < end) end = ampersand;
  CString beforeQuery = address.Left(end);
  int dot = beforeQuery.ReverseFind('.');
  return dot < 0 ? CString() : beforeQuery.Mid(dot);
}

// The extension of the address when it is a plain one (a dot and one to
// five letters or digits), else empty.
CString PlainUrlExtension(const char* url) {
  const CString extension = UrlExtension(url);
  if (extension.GetLength() < 2 || extension.GetLength() > 6) return CString();
  for (int i = 1; i < extension.GetLength(); ++i)
    if (!isalnum((unsigned char)extension[i])) return CString();
  return extension;
}

// A temporary file for the picture at the address, with the address's
// extension: the header check reads some formats (TGA) by it.
CString MakeDownloadFileName(const char* url) {
  static volatile LONG counter = 0;
  char folder[MAX_PATH + 1] = {0};
  GetTempPathA(MAX_PATH, folder);
  CString name;
  name.Format("%sdk_temp%lu", folder, (unsigned long)InterlockedIncrement(&counter));
  return name + PlainUrlExtension(url);
}

int HimetricToPixels(int dpi, long himetric) {
  return (int)(((long long)dpi * himetric + 1270) / 2540);
}

}  // namespace

namespace {

// What a local file holds, as far as the system's bitmap readers care: a
// .bmp file cut off before its last row would have them read the missing
// rows from past the end of the file; one stored top-down comes out black
// from LoadImage at some depths (1 and 4 bits under Wine).
enum BitmapFileState { kNotBitmapFile, kWholeBitmapFile, kTopDownBitmapFile, kCutBitmapFile };

const LONGLONG kMaxRunLengthCheckBytes = 64 * 1024 * 1024;

BitmapFileState GetBitmapFileState(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return kNotBitmapFile;
  std::vector<BYTE> data(kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes);
  DWORD read = 0;
  LARGE_INTEGER size;
  BOOL ok = ReadFile(file, &data[0], (DWORD)data.size(), &read, NULL) && GetFileSizeEx(file, &size);
  if (ok && IsRunLengthBitmap(&data[0], read) && size.QuadPart <= kMaxRunLengthCheckBytes) {
    // Run-length bits are walked through: the whole file is read.
    data.resize((size_t)size.QuadPart);
    DWORD more = 0;
    ok = ReadFile(file, &data[read], (DWORD)(data.size() - read), &more, NULL);
    read += more;
  }
  CloseHandle(file);
  if (!ok || read < 2 || data[0] != 'B' || data[1] != 'M') return kNotBitmapFile;
  if (!IsBitmapFileComplete(&data[0], read, size.QuadPart)) return kCutBitmapFile;
  return IsTopDownBitmap(&data[0], read) ? kTopDownBitmapFile : kWholeBitmapFile;
}

// Far above any picture the system's loader is given: a larger file is not
// read.
const DWORD kMaxSystemPictureBytes = 256 * 1024 * 1024;

// The file's bytes in movable memory, read with every kind of sharing: the
// system's own path loader opens the file for itself alone, so that a
// picture another program (or thread) reads at the same moment would fail
// to load. NULL when the file cannot be read whole.
HGLOBAL ReadPictureMemory(const char* path, DWORD* size) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
  if (file == INVALID_HANDLE_VALUE) return NULL;
  LARGE_INTEGER length;
  HGLOBAL memory = NULL;
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0 &&
      length.QuadPart <= kMaxSystemPictureBytes) {
    *size = (DWORD)length.QuadPart;
    memory = GlobalAlloc(GMEM_MOVEABLE, *size);
  }
  void* bytes = memory != NULL ? GlobalLock(memory) : NULL;
  DWORD read = 0;
  const BOOL whole = bytes != NULL && ReadFile(file, bytes, *size, &read, NULL) && read == *size;
  // An enhanced metafile whose records do not fit it would have the
  // system's loader play past its end, or loop for ever on a record of
  // size 0.
  const BOOL playable =
      whole && (!IsEnhMetafileStart((const BYTE*)bytes, *size) ||
                AreEnhMetafileRecordsWhole((const BYTE*)bytes, *size));
  if (bytes != NULL) GlobalUnlock(memory);
  CloseHandle(file);
  if (playable) return memory;
  if (memory != NULL) GlobalFree(memory);
  return NULL;
}

// The picture the system's loader makes of the file's bytes.
IPicture* LoadOlePicture(const char* path) {
  DWORD size = 0;
  HGLOBAL memory = ReadPictureMemory(path, &size);
  if (memory == NULL) return NULL;
  IStream* stream = NULL;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return NULL;
  }
  IPicture* picture = NULL;
  if (FAILED(OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (void**)&picture)))
    picture = NULL;
  stream->Release();
  return picture;
}

// The most bytes of a top-down .bmp file read whole: its pixels are within
// the decode limit, checked from its header before.
const size_t kMaxTopDownFileBytes = (size_t)kMaxDecodedPixels * 4 + 64 * 1024;

// A top-down .bmp file set into a bitmap compatible with the display by the
// system's DIB code, which reads every depth of it right.
HBITMAP LoadTopDownBitmapFile(const char* path) {
  std::vector<BYTE> file;
  if (!ReadFileBytes(path, file, kMaxTopDownFileBytes) || !IsWholeTopDownBitmap(&file[0], file.size()))
    return NULL;
  // The headers copied to aligned memory; the bits are read in place.
  const DWORD bitsOffset = *(const DWORD UNALIGNED*)&file[10];
  std::vector<DWORD> header((bitsOffset - kBitmapFileHeaderBytes + 3) / 4);
  memcpy(&header[0], &file[kBitmapFileHeaderBytes], bitsOffset - kBitmapFileHeaderBytes);
  const BITMAPINFO* info = (const BITMAPINFO*)&header[0];
  const int width = info->bmiHeader.biWidth, height = -info->bmiHeader.biHeight;
  HDC display = GetDisplayDC();
  HBITMAP bitmap = CreateCompatibleBitmap(display, width, height);
  if (bitmap == NULL) return NULL;
  if (SetDIBits(display, bitmap, 0, (UINT)height, &file[bitsOffset], info, DIB_RGB_COLORS) !=
      height) {
    DeleteObject(bitmap);
    return NULL;
  }
  return bitmap;
}

}  // namespace

HBITMAP LoadBitmapFileImage(const char* path) {
  if (path == NULL || *path == 0) return NULL;
  const BitmapFileState state = GetBitmapFileState(path);
  if (state == kTopDownBitmapFile) return LoadTopDownBitmapFile(path);
  if (state != kWholeBitmapFile) return NULL;
  return (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}

void TellPictureBitmapFailed(const char* path, DWORD error) {
  CString text = CString(path) + "\n" + GetSystemErrorText(error);
  RequestNoticeTitled(TranslateText("Error loading image"), text, 9000);
}

void TellPictureTooLarge(const char* path, SIZE size) {
  CString text;
  text.Format("%s\n%s: %li x %li", path, (const char*)TranslateText("The picture is too large"),
              (long)size.cx, (long)size.cy);
  RequestNoticeTitled(TranslateText("Error loading image"), text, 9000);
}

HBITMAP LoadSystemPicture(const char* path, DWORD* bitmapError) {
  if (bitmapError) *bitmapError = 0;
  if (path == NULL || *path == 0 || IsUrl(path)) return NULL;
  if (GetBitmapFileState(path) == kCutBitmapFile) return NULL;
  // Icons are checked, and those with alpha decoded, before the system's
  // loader sees them.
  HBITMAP icon = NULL;
  if (LoadIconPicture(path, &icon)) return icon;

  CComScope com;
  IPicture* picture = LoadOlePicture(path);
  if (picture == NULL) return NULL;
  OLE_XSIZE_HIMETRIC himetricWidth = 0;
  OLE_YSIZE_HIMETRIC himetricHeight = 0;
  picture->get_Width(&himetricWidth);
  picture->get_Height(&himetricHeight);

  HDC display = GetDisplayDC();
  HDC dc = CreateCompatibleDC(display);
  int width = HimetricToPixels(GetDeviceCaps(dc, LOGPIXELSX), himetricWidth);
  int height = HimetricToPixels(GetDeviceCaps(dc, LOGPIXELSY), himetricHeight);
  HBITMAP bitmap = NULL;
  // A metafile may claim any size: no bitmap beyond the pixel limit is
  // made, and that is told as a bitmap the memory cannot hold.
  const bool withinLimit = (long long)width * height <= kMaxPicturePixels;
  if (dc != NULL && width > 0 && height > 0) {
    bitmap = withinLimit ? CreateCompatibleBitmap(display, width, height) : NULL;
    if (bitmap == NULL) {
      DWORD error = withinLimit ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
      if (bitmapError)
        *bitmapError = error ? error : ERROR_NOT_ENOUGH_MEMORY;
      else
        TellPictureBitmapFailed(path, error);
    } else {
      // The source rectangle runs from the bottom up in HIMETRIC units:
      // the picture's own orientation.
      HGDIOBJ old = SelectObject(dc, bitmap);
      RECT bounds = {0, 0, width, height};
      picture->Render(dc, 0, 0, width, height, 0, himetricHeight, himetricWidth, -himetricHeight,
                      &bounds);
      SelectObject(dc, old);
    }
  }
  if (dc != NULL) DeleteDC(dc);
  picture->Release();
  // A camera's picture shown the way it was held (kept as stored when the
  // memory for turning it cannot be had).
  if (bitmap != NULL) MakeBitmapUpright(&bitmap, ReadFileOrientation(path));
  return bitmap;
}

CPixportBinding::CPixportBinding(const char* moduleName)
    : m_loadBmp(NULL), m_convertToJpg(NULL), m_module(NULL), m_moduleName(moduleName),
      m_loadBmpLooked(FALSE), m_convertLooked(FALSE) {}

CPixportBinding::~CPixportBinding() {
  if (m_module != NULL) FreeLibrary(m_module);
}

int CPixportBinding::GetTypeCode(const char* path) {
  if (path == NULL || *path == 0) return 0;
  CString extension = IsUrl(path) ? UrlExtension(path) : GetPathParts(path, FALSE, FALSE, FALSE, TRUE);
  extension.MakeLower();
  if (extension == ".png") return 3;
  if (extension == ".tif" || extension == ".tiff") return 5;
  if (extension == ".tga") return 6;
  if (extension == ".pcx") return 7;
  return 0;
}

BOOL CPixportBinding::LoadModule() {
  // By its full path: a file of that name in the current folder or on the
  // PATH never stands in for the program's own.
  if (m_module == NULL) m_module = LoadProgramModule(m_moduleName);
  return m_module != NULL;
}

HBITMAP CPixportBinding::LoadBmp(const char* path) {
  int type = GetTypeCode(path);
  if (type == 0 || IsUrl(path)) return NULL;
  LoadBmpFn loadBmp = NULL;
  {
    CSingleLock lock(&m_lock, TRUE);
    if (!LoadModule()) return NULL;
    if (!m_loadBmpLooked) {
      m_loadBmp = (LoadBmpFn)(void*)GetProcAddress(m_module, "LoadBmp");
      m_loadBmpLooked = TRUE;
    }
    loadBmp = m_loadBmp;
  }
  return loadBmp != NULL ? loadBmp(path, type) : NULL;
}

int CPixportBinding::ConvertToJpg(const char* source, const char* target, int quality) {
  ConvertToJpgFn convert = NULL;
  {
    CSingleLock lock(&m_lock, TRUE);
    if (!LoadModule()) return 0;
    if (!m_convertLooked) {
      m_convertToJpg = (ConvertToJpgFn)(void*)GetProcAddress(m_module, "ConvertToJpg");
      m_convertLooked = TRUE;
    }
    convert = m_convertToJpg;
  }
  return convert ? convert(source, target, quality) : 0;
}

CPixportBinding& GetPixportBinding() {
  static CPixportBinding binding;
  return binding;
}

CString DownloadPictureToTemporary(const char* url) {
  if (url == NULL || !IsUrl(url)) return CString();
  const CString file = MakeDownloadFileName(url);
  return DownloadUrlToFile(url, file, kDownloadTimeoutMs) ? file : CString();
}
