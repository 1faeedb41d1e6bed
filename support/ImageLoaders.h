// The loaders behind the image cache: .bmp files through the system,
// PNG, TIFF, TGA and PCX through the outside module Pixport, and every
// other picture through the system's OLE picture loader.
#include "classlib/Core.h"

#ifndef SUPPORT_IMAGELOADERS_H
#define SUPPORT_IMAGELOADERS_H

#ifdef _WIN32

// A .bmp file loaded by the system (LoadImage), or null (also for a file
// that ends before its last row). One stored top-down is set into its
// bitmap by the system's DIB code: LoadImage gives some depths of it black.
HBITMAP LoadBitmapFileImage(const char* path);

// A picture file decoded by the system's OLE picture loader and drawn into
// a bitmap compatible with the display, or null (also for an address: a
// picture by address is downloaded first, LocalPicture.h). An icon file
// goes through LoadIconPicture (IconPicture.h) first; a .bmp file cut off
// and an enhanced metafile whose records do not fit it are never read. A
// JPEG file is turned or mirrored upright by its Exif orientation. When the
// picture decoded but its bitmap cannot be made, the system's error code goes to
// *bitmapError (0 otherwise); without bitmapError the user is told at once
// (TellPictureBitmapFailed).
HBITMAP LoadSystemPicture(const char* path, DWORD* bitmapError = NULL);

// The timed notice "Error loading image" with the path and the system's
// text of the error.
void TellPictureBitmapFailed(const char* path, DWORD error);

// The timed notice "Error loading image" with the path and the size the
// picture claims, beyond what the program loads.
void TellPictureTooLarge(const char* path, SIZE size);

// The run-time binding of Pixport ("Pixport.dkm", from the program folder,
// never from the library search path). The module is loaded by the first
// call that needs it and kept until the binding is destroyed; each export
// is looked up once.
class CPixportBinding {
 public:
  typedef HBITMAP(WINAPI* LoadBmpFn)(const char* path, int type);
  typedef int(WINAPI* ConvertToJpgFn)(const char* source, const char* target, int quality);

  explicit CPixportBinding(const char* moduleName = "Pixport.dkm");
  ~CPixportBinding();

  // The bitmap of a PNG, TIFF, TGA or PCX picture file (the caller's), or
  // null: for other extensions and for addresses (the module is then not
  // loaded), without the module or its export, or when Pixport cannot read
  // the file.
  HBITMAP LoadBmp(const char* path);

  // Writes the picture at source as a JPEG file at target; non-zero on
  // success, 0 also without the module or its export.
  int ConvertToJpg(const char* source, const char* target, int quality);

  // Pixport's type code for the path's extension (for a URL, taken before
  // any "?" or "&"): ".png" 3, ".tif"/".tiff" 5, ".tga" 6, ".pcx" 7; 0 for
  // anything else.
  static int GetTypeCode(const char* path);

  LoadBmpFn m_loadBmp;            // null until bound
  ConvertToJpgFn m_convertToJpg;  // null until bound
  HMODULE m_module;               // null until loaded

 private:
  CPixportBinding(const CPixportBinding&) = delete;
  CPixportBinding& operator=(const CPixportBinding&) = delete;

  BOOL LoadModule();

  CString m_moduleName;
  BOOL m_loadBmpLooked;
  BOOL m_convertLooked;
  CCriticalSection m_lock;  // loads and conversions may come from any thread
};

// The process's one binding, made empty on first use; the module is freed
// at exit.
CPixportBinding& GetPixportBinding();

// Downloads the address to the file (whole, or no file) through the HTTP
// client, giving up when the whole download takes more than timeoutMs or
// more than is left of the thread's fetch budget (FetchBudget.h). TRUE
// when the file holds the whole body of a successful response.
BOOL DownloadUrlToFile(const char* address, const char* path, DWORD timeoutMs);

// Downloads the picture at the address (DownloadUrlToFile, 30 s at most)
// to a new temporary file "dk_temp" + a counter + the address's plain
// extension (the header checks read some formats by it). The file's path,
// the caller's to delete; empty, with no file left, when the download
// failed.
CString DownloadPictureToTemporary(const char* url);

#endif  // _WIN32

#endif  // SUPPORT_IMAGELOADERS_H
