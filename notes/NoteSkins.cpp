/*
 * Builds the skin array in objSettings from a folder listing and keeps the image cache supplied
 * with the current skin's pictures. BuildNoteSkinList empties the array and calls LoadNoteSkin for
 * one folder after another; that parses the definition text and, on request, hands the skin to
 * LoadSkinPictures. A skin's position in the array is also the number inside its cache names, so
 * the two must stay in step. The array owns its skins: replacing or releasing one invalidates
 * pointers GetCurrentNoteSkin gave out earlier.
 */
#include "notes/NoteSkins.h"

#include "engine/AppSettings.h"
#include "engine/ZoneActions.h"
#include "notes/NoteSkin.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/ImageCache.h"
#include "support/UserData.h"

namespace {

// The base name of a skin's icon picture: its folder, "icon" and the number.
CString SkinIconBase(const CString& folder, DWORD icon) {
  CString base;
  base.Format("%sicon%lu", (const char*)folder, (unsigned long)icon);
  return base;
}

// Stores picture under the skin's name of kind and item at its own size
// (or the cache's default size for the thumbnails), then frees it.
void StoreSkinPicture(CImageCache& cache, CBitmap*& picture, int skin, const char* kind,
                      int item, bool thumbnail) {
  const CString id = MakeSkinImageId((DWORD)skin, kind, (DWORD)item);
  if (thumbnail) {
    cache.AddImage(id, picture, 0, 0);
  } else {
    BITMAP info = {};
    picture->GetBitmap(&info);
    cache.StoreImage(id, picture, info.bmWidth, info.bmHeight);
  }
}

void LoadSkinPictures(int number, CNoteSkin& skin) {
  skin.m_imagesLoaded = 1;
  CImageCache& cache = GetImageCache();
  int count = 0;
  // Numbering must have no gaps: with icon0, icon1 and icon3 in the folder the loop stops at 2,
  // and icon3 is not loaded.
  for (; count < kMaxSkinIcons; ++count) {
    CBitmap* picture = cache.LoadImageByBaseName(SkinIconBase(skin.m_folder, (DWORD)count));
    if (!picture) break;
    StoreSkinPicture(cache, picture, number, "ICO_TN", count, true);
    StoreSkinPicture(cache, picture, number, "ICO", count, false);
    cache.FreeImage(&picture);
  }
  static const char* const kPictures[][2] = {{"titlebg", "TITLE"}, {"textbg", "TEXT"}};
  for (const auto& entry : kPictures) {
    CBitmap* picture = cache.LoadImageByBaseName(skin.m_folder + entry[0]);
    // Both background pictures are optional, so a missing one does not keep the other from
    // loading.
    if (!picture) continue;
    StoreSkinPicture(cache, picture, number, entry[1], 0, false);
    cache.FreeImage(&picture);
  }
  skin.m_iconCount = count;
}

}  // namespace

void LoadNoteSkin(int number, const char* folder, int loadPictures) {
  CArray<CNoteSkin*, CNoteSkin*>& skins = objSettings.m_noteSkins;
  if (number < 0 || number > skins.GetSize()) return;
  CNoteSkin* skin = new CNoteSkin;
  skin->m_folder = folder ? folder : "";
  CString text;
  const CString definition = skin->m_folder + "skin.def";
  if (CheckPathExists(definition) && ReadFileToString(definition, text)) {
    ParseSkinDefinition(text, (DWORD)number, *skin);
  } else {
    // Parsing no text still yields the "Skin #n" title, but sets both colors to 0, which is black;
    // the constructor's white is put back here.
    ParseSkinDefinition(NULL, (DWORD)number, *skin);
    const CNoteSkin defaults;
    skin->m_textColor = defaults.m_textColor;
    skin->m_bgColor = defaults.m_bgColor;
  }
  if (number == skins.GetSize()) {
    skins.Add(skin);
  } else {
    delete skins[number];
    skins[number] = skin;
  }
  if (loadPictures && !skin->m_imagesLoaded) LoadSkinPictures(number, *skin);
}

void ReleaseNoteSkins() {
  CArray<CNoteSkin*, CNoteSkin*>& skins = objSettings.m_noteSkins;
  for (int i = 0; i < skins.GetSize(); ++i) delete skins[i];
  skins.RemoveAll();
}

CString CurrentSkinIconBase(DWORD icon) {
  const CNoteSkin* skin = GetCurrentNoteSkin();
  if (skin == NULL) return CString();
  if (!GetImageCache().HasImage(MakeSkinImageId(objSettings.m_defNoteSkin, "ICO", icon)))
    return CString();
  return SkinIconBase(skin->m_folder, icon);
}

void BuildNoteSkinList(const char* skinsFolder) {
  ReleaseNoteSkins();
  // Zone actions that edit a note's entry name its skin icon through the
  // current skin's pictures.
  SetNoteSkinIconLocator(CurrentSkinIconBase);
  CFileInfoArray entries;
  entries.ScanFolder(skinsFolder, "Note*.*", 0, CFileInfoArray::kByPath, 1);
  int number = 0;
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CString path = entries[i].GetFilePath() + "\\";
    // A skipped entry uses up no number, so number equals the array's length at each call and
    // LoadNoteSkin appends.
    if (!CheckPathExists(path)) continue;
    LoadNoteSkin(number, path, (DWORD)number == objSettings.m_defNoteSkin);
    ++number;
  }
}

void BuildNoteSkinList() {
  CString folder;
  folder.Format("%sSkins\\", GetProgramFolder());
  BuildNoteSkinList(folder);
}

CNoteSkin* GetCurrentNoteSkin() {
  const DWORD current = objSettings.m_defNoteSkin;
  // The unsigned comparison also covers an empty list: with size 0 every current number gives
  // NULL.
  if (current >= (DWORD)objSettings.m_noteSkins.GetSize()) return NULL;
  return objSettings.m_noteSkins[(int)current];
}
