#include "engine/ThemesFile.h"

#include "engine/PictureFiles.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/ThemeSync.h"
#include "support/Paths.h"
#include "support/XmlStore.h"

#ifdef _WIN32
#include "support/UserData.h"
#endif

const char kThemesFileRoot[] = "d-korama";
const char kDefaultThemesFileName[] = "dkorama.xml";
const char kStoredLineSeparator[] = ":???:";
const char kExcludedImageFlag[] = "[B]";

namespace {

// Loading and saving the themes file take turns, in the whole process: a
// save that meets another waits for it and then writes the store as it is
// by then, and no save writes a store half loaded.
CCriticalSection& ThemesFileLock() {
  static CCriticalSection lock;
  return lock;
}

// Splits a stored image list at its line feeds; the text after the last
// one forms the last line. Empty lines are left out.
void SplitStoredLines(const CString& text, CStringArray& lines) {
  const char* start = text;
  const char* end = start + text.GetLength();
  while (start < end) {
    const char* lineEnd = static_cast<const char*>(memchr(start, '\n', end - start));
    if (lineEnd == NULL) lineEnd = end;
    if (lineEnd > start) lines.Add(CString(start, (int)(lineEnd - start)));
    start = lineEnd + 1;
  }
}

// The first line naming a picture rather than a web page.
CString FirstStoredPicture(const CStringArray& lines) {
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CString path = GetStoredLinePath(lines[i]);
    if (!path.IsEmpty() && !IsWebPagePath(path)) return path;
  }
  return CString();
}

// Maps the lower-cased names of a theme's images, for the folder scan's
// "does the theme lack this file" test.
class CImageNameSet {
 public:
  void Add(const CString& name) {
    CString key(name);
    key.MakeLower();
    m_names[key] = NULL;
  }
  BOOL Has(const CString& name) const {
    CString key(name);
    key.MakeLower();
    void* value = NULL;
    return m_names.Lookup(key, value);
  }

 private:
  CMapStringToPtr m_names;
};

// The value called name as CXmlStore::GetValue reads it (raw), looked for
// from cursor on first; cursor moves past a value found there.
BOOL NextStoredValue(const CXmlStore& file, const CString& name, int& cursor, CString& text) {
  int position = cursor;
  text = GetTextBetween("<" + name + ">", "</" + name + ">", file.m_body, XMLF_RAW, &position);
  if (position >= 0) {
    cursor = position;
    return TRUE;
  }
  return file.GetValue(name, text, "", XMLF_RAW);
}

}  // namespace

CString ResolveThemesFilePath(const char* path, const char* prefix, const char* fileName) {
  if (path != NULL && *path != 0) return CString(path);
  CString name(prefix ? prefix : "");
  name += (fileName != NULL && *fileName != 0) ? fileName : kDefaultThemesFileName;
#ifdef _WIN32
  return ResolveUserDataPath(name);
#else
  return name;
#endif
}

CString GetStoredLinePath(const char* line) {
  CString path(line ? line : "");
  const int separator = path.Find(kStoredLineSeparator);
  if (separator >= 0) path = path.Mid(separator + (int)strlen(kStoredLineSeparator));
  path.Trim();
  return path;
}

BOOL CThemeList::AddImageFromStoredLine(CString& line, int theme) {
  line.Trim();
  if (line.IsEmpty()) return FALSE;
  CWallpaperEntry* image = new CWallpaperEntry;
  image->m_nKind = kEntryImage;
  const int separator = line.Find(kStoredLineSeparator);
  if (separator >= 0) {
    if (line.Left(separator).Find(kExcludedImageFlag) >= 0) image->SetActive(1);
    line = line.Mid(separator + (int)strlen(kStoredLineSeparator));
    line.Trim();
  }
  // Flags and a separator with no name after them are no image.
  if (line.IsEmpty()) {
    delete image;
    return FALSE;
  }
  image->m_sName = line;
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = -1;
  return AddEntry(image) >= 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Loading

void CThemeList::LoadThemes(const char* path) {
  CSingleLock fileLock(&ThemesFileLock(), TRUE);
  ShowThemeBusyTray("Loading and synchronizing themes");
  Clear();
  const CString prefix = m_options.configFilePrefix ? m_options.configFilePrefix() : CString();
  const CString fileName = m_options.themesFileName ? m_options.themesFileName() : CString();
  CXmlStore file(ResolveThemesFilePath(path, prefix, fileName), kThemesFileRoot, TRUE);
  // Themes stand in the file in their order: each is looked for after the
  // one before it, and from the start only when it is not found there, so
  // that the file is read once however many themes it holds.
  int cursor = 0;
  for (int number = 0;; ++number) {
    CString name, text;
    name.Format("theme%i", number);
    if (!NextStoredValue(file, name, cursor, text)) break;
    LoadTheme(text);
  }
  RebuildRotation(CString(), TRUE);
  ShowThemeIdleTray();
}

void CThemeList::LoadTheme(const CString& text) {
  CXmlStore document(text);
  CWallpaperEntry* theme = new CWallpaperEntry;
  long number = 0;
  document.GetValue("title", theme->m_sName, "", 0);
  document.GetLong("use", number, 0);
  theme->m_nFlag = (int)number;
  document.GetLong("f-sync", number, 0);
  theme->m_nSyncAtStart = (int)number;
  document.GetValue("f-sync-folder", theme->m_sAttributes, "", 0);
  document.GetLong("resampling-style", number, 0);
  theme->m_nDisplayMode = (int)number;
  document.GetLong("weight", number, 0);
  theme->m_nWeightOrTheme = (int)number;
  theme->m_nKind = kEntryTheme;

  const BOOL sync =
      DecideThemeSync(*theme, *m_options.themeSyncCount, *m_options.appStarts);
  const CString attributesFolder = theme->GetFolderAttribute("");
  const int index = AddEntry(theme);
  if (index < 0) return;

  CString files;
  document.GetValue("files", files, "", 0);
  CStringArray lines;
  SplitStoredLines(files, lines);

  // Broken images are dropped only while their folder can be reached: an
  // unplugged drive leaves the theme as it was stored.
  BOOL dropBroken = sync && *m_options.themeSyncRemoveBroken;
  if (dropBroken) {
    dropBroken = IsSyncFolderReachable(GetThemeSyncFolder(attributesFolder, FirstStoredPicture(lines)));
  }
  CImageNameSet names;
  CString firstPicture;
  for (int i = 0; i < lines.GetSize(); ++i) {
    CString line = lines[i];
    if (dropBroken && !IsPictureAvailable(GetStoredLinePath(line))) continue;
    if (!AddImageFromStoredLine(line, index)) continue;
    if (sync) names.Add(line);
    if (firstPicture.IsEmpty() && !IsWebPagePath(line)) firstPicture = line;
  }
  if (!sync) return;

  const CString folder = GetThemeSyncFolder(attributesFolder, firstPicture);
  if (!IsSyncFolderReachable(folder)) return;
  CStringArray found;
  ListFolderPictures(folder, *m_options.loadDirsRecursively ? TRUE : FALSE, found);
  for (int i = 0; i < found.GetSize(); ++i) {
    CString line = found[i];
    if (names.Has(line)) continue;
    if (AddImageFromStoredLine(line, index)) names.Add(line);
  }
}

// ---------------------------------------------------------------------------
// Saving

void CThemeList::SaveThemes(const char* path) {
  CSingleLock fileLock(&ThemesFileLock(), TRUE);
  ShowThemeBusyTray("Saving themes");
  const CString prefix = m_options.configFilePrefix ? m_options.configFilePrefix() : CString();
  const CString fileName = m_options.themesFileName ? m_options.themesFileName() : CString();
  {
    // The document writes itself, whole or not at all, when it goes.
    CXmlStore file(ResolveThemesFilePath(path, prefix, fileName), kThemesFileRoot, FALSE);
    CSingleLock lock(&m_lock, TRUE);
    BringRotationUpToDate();
    int number = 0;
    for (int slot = 0; slot < m_aThemes.GetSize(); ++slot) {
      if (ThemeAt((int)m_aThemes[slot]) == NULL) continue;
      CString name;
      name.Format("theme%i", number++);
      file.PutValue(name, BuildThemeText(slot), XMLF_RAW);
    }
  }
  ShowThemeIdleTray();
}

// The nested document of the theme at slot, its images in rotation order.
CString CThemeList::BuildThemeText(int slot) const {
  const CWallpaperEntry* theme = ThemeAt((int)m_aThemes[slot]);
  CString files("\n");
  for (int p = (int)m_aFirstPosition[slot]; p <= (int)m_aLastWithExcluded[slot]; ++p) {
    const CWallpaperEntry* image = ImageAt((int)m_aPositions.GetAt(p));
    if (image == NULL) continue;
    // A name that holds the separator keeps a flags field (empty when the
    // image is drawable), so that the load cuts at the right separator.
    if (image->m_nFlag != 0) {
      files += kExcludedImageFlag;
      files += kStoredLineSeparator;
    } else if (image->m_sName.Find(kStoredLineSeparator) >= 0) {
      files += kStoredLineSeparator;
    }
    files += image->m_sName;
    files += '\n';
  }
  CXmlStore document("");
  document.PutValue("title", theme->m_sName, 0);
  document.PutLong("use", theme->m_nFlag);
  document.PutLong("f-sync", theme->m_nSyncAtStart);
  document.PutValue("f-sync-folder", theme->m_sAttributes, 0);
  document.PutLong("resampling-style", theme->m_nDisplayMode);
  document.PutLong("weight", theme->m_nWeightOrTheme);
  document.PutValue("files", files, 0);
  return document.GetXmlText();
}
