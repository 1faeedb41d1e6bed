#include "renderer/ImageSlot.h"

#include "support/FontDescription.h"
#include "support/ImageCache.h"

namespace {

IImageSource* g_imageSource = NULL;

}  // namespace

IImageSource** ImageSourceSlot() { return &g_imageSource; }

CBitmap* LoadSourceImage(const char* path) {
  if (g_imageSource == NULL || path == NULL || *path == 0) return NULL;
  return g_imageSource->LoadImageFile(path);
}

void FreeSourceImage(CBitmap** image) {
  if (image == NULL || *image == NULL) return;
  if (g_imageSource != NULL) g_imageSource->FreeImage(image);
  *image = NULL;
}

HBITMAP LoadSourcePicture(const char* path) {
  CBitmap* loaded = LoadSourceImage(path);
  if (loaded == NULL) return NULL;
  HBITMAP picture = (HBITMAP)loaded->Detach();
  FreeSourceImage(&loaded);
  return picture;
}

CBitmap* GetCachedSourceImage(const char* name) {
  if (g_imageSource == NULL || name == NULL) return NULL;
  return g_imageSource->GetCachedImage(name, 0, 0);
}

namespace {

// The base names that loaded under none of their names during this
// render, ";"-separated: a calendar asks for the same missing skin
// picture for every cell, and every failed load costs the image source a
// search of its own. No picture is kept.
CString& MissingBaseNames() {
  static CString names = ";";
  return names;
}

}  // namespace

CBitmap* LoadImageByBaseName(const char* path) {
  if (path == NULL || *path == 0) return NULL;
  if (MissingBaseNames().Find(CString(";") + path + ";") >= 0) return NULL;
  static const char* const kSuffixes[] = {"", ".jpg", ".gif", ".bmp", ".ico"};
  for (const char* suffix : kSuffixes) {
    CBitmap* bitmap = LoadSourceImage(CString(path) + suffix);
    if (bitmap != NULL) return bitmap;
  }
  MissingBaseNames() += CString(path) + ";";
  return NULL;
}

void ForgetMissingImages() { MissingBaseNames() = ";"; }

HFONT FontFromBracketDescriptor(CString& value) {
  value.Replace('[', '<');
  value.Replace(']', '>');
  return CreateFontFromDescription(value, NULL, NULL, NULL, NULL, NULL);
}
