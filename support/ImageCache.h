// The image cache: the one place where pictures become bitmaps (files,
// image URLs and members of zip archives), and the process-wide store of
// small named bitmaps (menu and button bitmaps, icons, skin images).
//
// Libraries get the cache as an IImageSource and load and free every
// picture through it, so that bitmap objects are always made and deleted
// by the program itself.
#include "classlib/Core.h"
#include "classlib/Gdi.h"

#ifndef SUPPORT_IMAGECACHE_H
#define SUPPORT_IMAGECACHE_H

#ifdef _WIN32

// Handed across module boundaries: three virtual operations in this slot
// order and nothing else (no virtual destructor: nobody deletes it through
// this interface).
class IImageSource {
 public:
  // A new bitmap of the picture at path (a file, a URL or an archive
  // member), owned by the caller and freed with FreeImage; null when
  // nothing could be loaded.
  virtual CBitmap* LoadImageFile(const char* path) = 0;
  // Deletes the bitmap in *image when there is one and sets it to null.
  // Returns 1.
  virtual int FreeImage(CBitmap** image) = 0;
  // The cached bitmap of that name (owned by the cache), or null; always
  // null on Windows 9x. The ints are not used.
  virtual CBitmap* GetCachedImage(const char* name, int unused1, int unused2) = 0;

 protected:
  ~IImageSource() {}
};

class CImageCache : public IImageSource {
 public:
  CImageCache();
  virtual ~CImageCache();

  CBitmap* LoadImageFile(const char* path) override;
  int FreeImage(CBitmap** image) override;
  CBitmap* GetCachedImage(const char* name, int unused1, int unused2) override;

  // LoadImageFile of the picture at path from its local copy file
  // (LocalPicture.h); failures are told under path.
  CBitmap* LoadLocalPicture(const char* path, const char* file);

  // The stored bitmap of that name, or null (also for an entry that holds
  // null); never loads.
  CBitmap* FindImage(const char* name, int unused1 = 0, int unused2 = 0);
  BOOL HasImage(const char* name);
  // Stores a copy of source at width x height (width 0: the default size)
  // under name, replacing (and deleting) an earlier entry; returns the
  // copy, or null for a null source. source stays the caller's.
  CBitmap* StoreImage(const char* name, const CBitmap* source, int width, int height);
  // StoreImage, except on Windows 9x (null, nothing stored).
  CBitmap* AddImage(const char* name, const CBitmap* source, int width, int height);
  // Deletes the entry; 1 when a bitmap was deleted with it, else 0.
  int RemoveImage(const char* name);
  // A new bitmap (the caller's) of source at width x height (the source's
  // own size unless both are given), resampled smoothly; null for a null
  // source or a failed copy.
  CBitmap* MakeScaledCopy(const CBitmap* source, int width, int height);

  // Loads path and stores it under key (null: the path) at width x height
  // (width 0: its own size); returns the stored copy or null.
  CBitmap* LoadFileImage(const char* path, int width, int height, const char* key);
  // The entry under key (null: the path) when there is one, else
  // LoadFileImage.
  CBitmap* GetFileImage(const char* path, const char* key, int width, int height);

  // "ID_" and the resource id, then the suffix when given.
  static CString MakeResourceImageName(UINT resourceId, const char* suffix);
  // Loads the bitmap resource afresh and stores it under its name.
  CBitmap* LoadResourceImage(UINT resourceId, int width, int height, const char* suffix);
  CBitmap* FindOrLoadResourceImage(UINT resourceId, int width, int height, const char* suffix);
  // FindOrLoadResourceImage, except on Windows 9x (null).
  CBitmap* GetResourceImage(UINT resourceId, int width, int height, const char* suffix);

  // Draws the icon at (0, 0) on a new bitmap of width x height (0: the
  // icon's own size) over brush (null: white) and stores it under name at
  // the default size.
  CBitmap* StoreIcon(const char* name, HICON icon, int width, int height, HBRUSH brush);

  // The first of base + ".jpg", ".gif", ".bmp", ".ico" that loads (the
  // caller's), or null.
  CBitmap* LoadImageByBaseName(const char* basePath);

  int DefaultWidth() const { return m_defaultWidth; }
  int DefaultHeight() const { return m_defaultHeight; }

 private:
  CImageCache(const CImageCache&) = delete;
  CImageCache& operator=(const CImageCache&) = delete;

  // The load of a local file (never an address or an archive member); the
  // error of a bitmap that could not be made goes to *bitmapError, the size
  // a file claims beyond the pixel limit to *oversized (0 x 0 otherwise).
  CBitmap* LoadPlainImageFile(const char* path, DWORD* bitmapError, SIZE* oversized);
  CBitmap* TakeEntry(const char* name);

  CMapStringToPtr m_names;  // name -> CBitmap* (may be null), all owned
  int m_defaultWidth;
  int m_defaultHeight;
  // The name map is used from the main thread and from preview workers.
  CCriticalSection m_namesLock;
};

// The process's one cache, made on first use and destroyed at exit.
CImageCache& GetImageCache();

// The lock that serialises every picture load of the process (re-entrant
// for its owner).
CCriticalSection& GetImageLoadLock();

#endif  // _WIN32

#endif  // SUPPORT_IMAGECACHE_H
