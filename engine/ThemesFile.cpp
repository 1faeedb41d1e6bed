#include "engine/ThemesFile.h"

#include "engine/PictureFiles.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/ThemeSync.h"
#include "support/Paths.h"
#include "support/FileOps.h"
#include "support/XmlStore.h"

#include <stdio.h>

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

// Walks a stored image list line by line: each call puts the next
// non-empty line (the text after the last line feed forms the last line)
// into line, reusing its buffer, and moves at past it. FALSE at the end.
BOOL NextStoredLine(const CString& text, int& at, CString& line) {
  const char* chars = text;
  const char* end = chars + text.GetLength();
  const char* start = chars + at;
  while (start < end) {
    const char* lineEnd = static_cast<const char*>(memchr(start, '\n', (size_t)(end - start)));
    if (lineEnd == NULL) lineEnd = end;
    at = (int)(lineEnd - chars) + (lineEnd < end ? 1 : 0);
    if (lineEnd > start) {
      const int length = (int)(lineEnd - start);
      char* buffer = line.GetBufferSetLength(length);
      if (buffer == NULL) return FALSE;
      memcpy(buffer, start, (size_t)length);
      line.ReleaseBuffer(length);
      return TRUE;
    }
    start = lineEnd + 1;
  }
  at = text.GetLength();
  return FALSE;
}

// The first line naming a picture rather than a web page.
CString FirstStoredPicture(const CString& files) {
  CString line;
  for (int at = 0; NextStoredLine(files, at, line);) {
    const CString path = GetStoredLinePath(line);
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
    line.Delete(0, separator + (int)strlen(kStoredLineSeparator));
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

void CThemeList::LoadTheme(CString& text) {
  // The document takes the theme's text over rather than a copy of it.
  CXmlStore document("");
  document.m_body = static_cast<CString&&>(text);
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
  document.m_body.Empty();

  // Broken images are dropped only while their folder can be reached: an
  // unplugged drive leaves the theme as it was stored.
  BOOL dropBroken = sync && *m_options.themeSyncRemoveBroken;
  if (dropBroken) {
    dropBroken = IsSyncFolderReachable(GetThemeSyncFolder(attributesFolder, FirstStoredPicture(files)));
  }
  CImageNameSet names;
  CString firstPicture;
  CString line;
  for (int at = 0; NextStoredLine(files, at, line);) {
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
  // The file's text is built in one growing buffer and written whole or
  // not at all, as the store's documents write themselves.
  std::string text;
  BeginXmlDocumentText(text, kThemesFileRoot);
  {
    CSingleLock lock(&m_lock, TRUE);
    BringRotationUpToDate();
    size_t estimate = text.size() + 64;
    for (int i = 0; i < m_aEntries.GetSize(); ++i) {
      const CWallpaperEntry* entry = m_aEntries.GetAt(i);
      if (entry != NULL) estimate += (size_t)entry->m_sName.GetLength() + 16;
    }
    text.reserve(estimate + (size_t)m_aThemes.GetSize() * 256);
    int number = 0;
    for (int slot = 0; slot < m_aThemes.GetSize(); ++slot) {
      if (ThemeAt((int)m_aThemes[slot]) == NULL) continue;
      char tag[32];
      snprintf(tag, sizeof(tag), "theme%i", number++);
      text += '<';
      text += tag;
      text += '>';
      AppendThemeText(text, slot);
      text += "</";
      text += tag;
      text += ">\n";
    }
  }
  EndXmlDocumentText(text, kThemesFileRoot);
  WriteStringToFile(ResolveThemesFilePath(path, prefix, fileName), text.c_str());
  ShowThemeIdleTray();
}

namespace {

// "<name>escaped text</name>", as a nested document stores a value.
void AppendElement(std::string& out, const char* name, const CString& value) {
  out += '<';
  out += name;
  out += '>';
  AppendEscapedXmlText(out, value, (size_t)value.GetLength());
  out += "</";
  out += name;
  out += '>';
}

// "<name value="n"/>", as a nested document stores a number.
void AppendNumber(std::string& out, const char* name, int value) {
  char text[64];
  snprintf(text, sizeof(text), "<%s value=\"%i\"/>", name, value);
  out += text;
}

}  // namespace

// The nested document of the theme at slot, its images in rotation order,
// appended to out.
void CThemeList::AppendThemeText(std::string& out, int slot) const {
  const CWallpaperEntry* theme = ThemeAt((int)m_aThemes[slot]);
  AppendElement(out, "title", theme->m_sName);
  AppendNumber(out, "use", theme->m_nFlag);
  AppendNumber(out, "f-sync", theme->m_nSyncAtStart);
  AppendElement(out, "f-sync-folder", theme->m_sAttributes);
  AppendNumber(out, "resampling-style", theme->m_nDisplayMode);
  AppendNumber(out, "weight", theme->m_nWeightOrTheme);
  out += "<files>\n";
  for (int p = (int)m_aFirstPosition[slot]; p <= (int)m_aLastWithExcluded[slot]; ++p) {
    const CWallpaperEntry* image = ImageAt((int)m_aPositions.GetAt(p));
    if (image == NULL) continue;
    // A name that holds the separator keeps a flags field (empty when the
    // image is drawable), so that the load cuts at the right separator.
    if (image->m_nFlag != 0) {
      out += kExcludedImageFlag;
      out += kStoredLineSeparator;
    } else if (image->m_sName.Find(kStoredLineSeparator) >= 0) {
      out += kStoredLineSeparator;
    }
    AppendEscapedXmlText(out, image->m_sName, (size_t)image->m_sName.GetLength());
    out += '\n';
  }
  out += "</files>";
}
