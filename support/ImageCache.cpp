/*
 * Loads pictures from files and resources and keeps scaled copies of them under names. The Load
 * functions that take only a path give the caller a bitmap to free; the bitmaps found or stored
 * under a name stay the cache's, and are valid until that name is stored again, removed or the
 * cache ends. Everything stored passes through StoreImage, which copies its source. Two locks are
 * used apart from each other: the image load lock covers decoding, m_namesLock only the map, so a
 * slow load does not hold up lookups.
 */
#include "support/ImageCache.h"

#include <string.h>

#include "support/BitmapScale.h"
#include "support/BitmapUtils.h"
#include "support/ImageFileSize.h"
#include "support/ImageLoaders.h"
#include "support/LocalPicture.h"
#include "support/DesktopInfo.h"
#include "support/Paths.h"
#include "support/SystemInfo.h"
#include "support/WaitCursorLock.h"

namespace {

// A null handle gives a null pointer, not an empty CBitmap, so callers need only test the pointer
// for failure.
CBitmap* WrapHandle(HBITMAP handle) {
  if (handle == NULL) return NULL;
  CBitmap* bitmap = new CBitmap;
  bitmap->Attach(handle);
  return bitmap;
}

// The lengths are compared first, so that a text shorter than the ending is never read from before
// its start.
BOOL EndsWithNoCase(const char* text, const char* ending) {
  size_t length = strlen(text), endingLength = strlen(ending);
  return length >= endingLength && _stricmp(text + length - endingLength, ending) == 0;
}

// One white brush for the icons stored without a background.
HBRUSH WhiteBrush() {
  // Made at the first call and shared from then on, so callers must not delete it.
  static struct CWhiteBrush {
    HBRUSH brush;
    CWhiteBrush() : brush(CreateSolidBrush(RGB(255, 255, 255))) {}
    ~CWhiteBrush() { SafeDeleteObject(&brush); }
  } white;
  return white.brush;
}

// A plain local path (no archive member, no address) naming no file.
BOOL IsMissingLocalFile(const char* path) {
  // An empty path, an address or an archive member counts as not missing here, which leaves it to
  // the later steps of the load.
  if (*path == 0 || strstr(path, "://") != NULL || IsArchiveMemberPath(path)) return FALSE;
  return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

// Raises sizes up to 13 by one, so 13 and 14 both give 14.
int CheckMarkDimension(int value) { return value <= 13 ? value + 1 : value; }

}  // namespace

CCriticalSection& GetImageLoadLock() {
  static CCriticalSection lock;
  return lock;
}

CImageCache& GetImageCache() {
  static CImageCache cache;
  return cache;
}

CImageCache::CImageCache() : m_names(10) {
  LONG dimensions = GetMenuCheckMarkDimensions();
  // These sizes are what StoreImage uses when it is given a width of 0.
  m_defaultWidth = CheckMarkDimension(LOWORD(dimensions));
  m_defaultHeight = CheckMarkDimension(HIWORD(dimensions));
}

CImageCache::~CImageCache() {
  CSingleLock lock(&m_namesLock, TRUE);
  POSITION position = m_names.GetStartPosition();
  while (position != NULL) {
    CString name;
    void* bitmap = NULL;
    m_names.GetNextAssoc(position, name, bitmap);
    delete static_cast<CBitmap*>(bitmap);
  }
  m_names.RemoveAll();
}

CBitmap* CImageCache::LoadImageFile(const char* path) {
  if (path == NULL) return NULL;
  // A local file that is not there fails before the lock and the wait
  // cursor: a renderer skin asks for several such names per box.
  if (IsMissingLocalFile(path)) return NULL;
  // Kept in a variable so that it lives until the load is over, as the file name comes from it.
  const CLocalPicture local(path);
  return LoadLocalPicture(path, local.File());
}

// Reads from file but names path in the notices, so the user sees the name that was asked for. A
// null file ends the load without a notice.
CBitmap* CImageCache::LoadLocalPicture(const char* path, const char* file) {
  if (path == NULL || file == NULL) return NULL;
  DWORD bitmapError = 0;
  SIZE oversized = {0, 0};
  CBitmap* bitmap = NULL;
  {
    // The image lock and the wait cursor for the whole of the load.
    CWaitCursorLock scope(&GetImageLoadLock(), TRUE, CWaitCursorLock::kWaitCursor);
    bitmap = LoadPlainImageFile(file, &bitmapError, &oversized);
  }
  // Told once the lock is free: the notice may wait for the window that
  // shows it, and that window's thread may be loading a picture itself.
  if (bitmapError != 0) TellPictureBitmapFailed(path, bitmapError);
  // The size is non-zero only when the picture was refused for it, as LoadPlainImageFile sets it
  // back to 0 before decoding.
  if (oversized.cx != 0 || oversized.cy != 0) TellPictureTooLarge(path, oversized);
  return bitmap;
}

CBitmap* CImageCache::LoadPlainImageFile(const char* path, DWORD* bitmapError, SIZE* oversized) {
  // A file that is not there fails at once: the loaders below would each
  // search for it.
  if (*path == 0 || strstr(path, "://") != NULL ||
      GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
    return NULL;
  // One pixel limit for every loader, from the header, before any of them
  // allocates: a small file may claim a picture larger than the memory.
  // They all decode at full size.
  if (IsPictureFileTooLarge(path, oversized, kMaxDecodedPixels)) return NULL;
  oversized->cx = oversized->cy = 0;
  // The name only decides which loader is tried first: a .bmp file that this one cannot read still
  // goes to the two below.
  if (EndsWithNoCase(path, ".bmp")) {
    HBITMAP bitmap = LoadBitmapFileImage(path);
    if (bitmap != NULL) return WrapHandle(bitmap);
  }
  HBITMAP bitmap = GetPixportBinding().LoadBmp(path);
  if (bitmap != NULL) return WrapHandle(bitmap);
  // Only this last loader is given bitmapError, so a failure of the earlier ones alone brings no
  // notice.
  return WrapHandle(LoadSystemPicture(path, bitmapError));
}

// For bitmaps the caller owns. One that the cache holds must go through RemoveImage, or the map
// would keep a pointer to a deleted bitmap. The pointer is set to null, so a second call does no
// harm.
int CImageCache::FreeImage(CBitmap** image) {
  if (image == NULL) return 1;
  delete *image;
  *image = NULL;
  return 1;
}

CBitmap* CImageCache::GetCachedImage(const char* name, int, int) {
  if (IsWindows9xFamily()) return NULL;
  return FindImage(name);
}

// The size arguments are ignored: the bitmap comes at the size it was stored with. Null means
// either an unknown name or one stored with a null bitmap; HasImage tells them apart.
CBitmap* CImageCache::FindImage(const char* name, int, int) {
  if (name == NULL) return NULL;
  CSingleLock lock(&m_namesLock, TRUE);
  void* bitmap = NULL;
  if (!m_names.Lookup(name, bitmap)) return NULL;
  return static_cast<CBitmap*>(bitmap);
}

BOOL CImageCache::HasImage(const char* name) {
  if (name == NULL) return FALSE;
  CSingleLock lock(&m_namesLock, TRUE);
  void* bitmap = NULL;
  return m_names.Lookup(name, bitmap);
}

// Removes the entry and hands its bitmap over; called with the lock held.
CBitmap* CImageCache::TakeEntry(const char* name) {
  void* bitmap = NULL;
  if (!m_names.Lookup(name, bitmap)) return NULL;
  m_names.RemoveKey(name);
  return static_cast<CBitmap*>(bitmap);
}

CBitmap* CImageCache::StoreImage(const char* name, const CBitmap* source, int width, int height) {
  if (source == NULL || name == NULL) return NULL;
  // A width of 0 replaces the height too, whatever was passed. A height of 0 with a width set is
  // left to MakeScaledCopy, which then keeps the source's own size.
  if (width == 0) {
    width = m_defaultWidth;
    height = m_defaultHeight;
  }
  // Copied before the old entry is taken out, so the source may be the very bitmap now stored
  // under this name. Scaling outside the lock also keeps other lookups from waiting.
  CBitmap* copy = MakeScaledCopy(source, width, height);
  CBitmap* old = NULL;
  {
    CSingleLock lock(&m_namesLock, TRUE);
    old = TakeEntry(name);
    m_names.SetAt(name, copy);
  }
  delete old;
  return copy;
}

CBitmap* CImageCache::AddImage(const char* name, const CBitmap* source, int width, int height) {
  if (IsWindows9xFamily()) return NULL;
  return StoreImage(name, source, width, height);
}

// Returns 1 only when a bitmap was deleted; an entry holding null is removed as well, but gives 0.
int CImageCache::RemoveImage(const char* name) {
  if (name == NULL) return 0;
  CBitmap* old = NULL;
  {
    CSingleLock lock(&m_namesLock, TRUE);
    old = TakeEntry(name);
  }
  if (old == NULL) return 0;
  delete old;
  return 1;
}

CBitmap* CImageCache::MakeScaledCopy(const CBitmap* source, int width, int height) {
  if (source == NULL || source->m_hObject == NULL) return NULL;
  SIZE own = GetBitmapSize(source);
  SIZE target = own;
  if (width != 0 && height != 0) {
    target.cx = width;
    target.cy = height;
  }
  HBITMAP copy = NULL;
  ScaleBitmap((HBITMAP)source->m_hObject, &copy, own.cx, own.cy, &target, 1);
  return WrapHandle(copy);
}

CBitmap* CImageCache::LoadFileImage(const char* path, int width, int height, const char* key) {
  CBitmap* loaded = LoadImageFile(path);
  if (loaded == NULL) return NULL;
  // The file's own size is filled in here, since StoreImage would turn a width of 0 into the check
  // mark size: a 48 x 48 picture stays 48 x 48.
  if (width == 0) {
    SIZE own = GetBitmapSize(loaded);
    width = own.cx;
    height = own.cy;
  }
  CBitmap* stored = StoreImage(key ? key : path, loaded, width, height);
  delete loaded;
  return stored;
}

CBitmap* CImageCache::GetFileImage(const char* path, const char* key, int width, int height) {
  const char* name = key ? key : path;
  // The size counts only for the first load. A later call with another size gets the bitmap
  // already stored, so each size needs its own key.
  if (HasImage(name)) return FindImage(name);
  return LoadFileImage(path, width, height, key);
}

CString CImageCache::MakeResourceImageName(UINT resourceId, const char* suffix) {
  CString name;
  // Resource 101 with the suffix "_a" becomes "ID_101_a"; different suffixes let one resource be
  // stored at several sizes.
  name.Format("ID_%lu", (unsigned long)resourceId);
  if (suffix) name += suffix;
  return name;
}

CBitmap* CImageCache::LoadResourceImage(UINT resourceId, int width, int height, const char* suffix) {
  CString name = MakeResourceImageName(resourceId, suffix);
  // The old entry goes first, so after a failed load the name is absent and no earlier picture is
  // found under it.
  RemoveImage(name);
  HBITMAP handle = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(resourceId));
  if (handle == NULL) return NULL;
  CBitmap loaded;
  loaded.Attach(handle);
  return StoreImage(name, &loaded, width, height);
}

CBitmap* CImageCache::FindOrLoadResourceImage(UINT resourceId, int width, int height, const char* suffix) {
  CBitmap* found = FindImage(MakeResourceImageName(resourceId, suffix));
  return found ? found : LoadResourceImage(resourceId, width, height, suffix);
}

CBitmap* CImageCache::GetResourceImage(UINT resourceId, int width, int height, const char* suffix) {
  if (IsWindows9xFamily()) return NULL;
  return FindOrLoadResourceImage(resourceId, width, height, suffix);
}

CBitmap* CImageCache::StoreIcon(const char* name, HICON icon, int width, int height, HBRUSH brush) {
  if (name == NULL || icon == NULL) return NULL;
  if (width == 0 || height == 0) {
    SIZE own = GetIconSize(icon);
    width = own.cx;
    height = own.cy;
  }
  HDC display = GetDisplayDC();
  CBitmap drawn;
  // Made from the display's DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome one here.
  drawn.Attach(CreateCompatibleBitmap(display, width, height));
  if (drawn.m_hObject == NULL) return NULL;
  HDC dc = CreateCompatibleDC(display);
  HGDIOBJ old = SelectObject(dc, drawn.m_hObject);
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush ? brush : WhiteBrush());
  DrawIconEx(dc, 0, 0, icon, width, height, 0, NULL, DI_NORMAL);
  // The bitmap must leave the DC before StoreImage reads it, as GDI lets a bitmap be selected into
  // only one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  // With sizes of 0 the stored copy takes the default check mark size; width and height set only
  // the size the icon is drawn at.
  return StoreImage(name, &drawn, 0, 0);
}

CBitmap* CImageCache::LoadImageByBaseName(const char* basePath) {
  if (basePath == NULL) return NULL;
  static const char* const kExtensions[] = {".jpg", ".gif", ".bmp", ".ico"};
  for (const char* extension : kExtensions) {
    // The first file that loads wins, so a .jpg that cannot be decoded still lets the .gif be
    // tried. The bitmap is not cached and is the caller's to free.
    CBitmap* bitmap = LoadImageFile(CString(basePath) + extension);
    if (bitmap != NULL) return bitmap;
  }
  return NULL;
}
