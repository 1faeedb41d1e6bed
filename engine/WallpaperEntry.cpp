#include "engine/WallpaperEntry.h"

#include "engine/ThemeShellHooks.h"
#include "support/TextBetween.h"

const char kLastCheckAttribute[] = "LAST-CHECK";

CWallpaperEntry::CWallpaperEntry()
    : m_dwListItem(0),
      m_nWeightOrTheme(0),
      m_nKind(kEntryTheme),
      m_nFlag(0),
      m_nSyncAtStart(0),
      m_nDisplayMode(-1),
      m_nImageCount(0),
      m_nActiveImageCount(0) {}

CWallpaperEntry::~CWallpaperEntry() {}

CString CWallpaperEntry::GetFolderAttribute(const char* key) const {
  if (key == NULL) return m_sAttributes;
  if (*key == 0) {
    const int tag = m_sAttributes.Find('<');
    return tag < 0 ? m_sAttributes : m_sAttributes.Left(tag);
  }
  return GetTextBetween(CString("<") + key + ":", ">", m_sAttributes, 0);
}

void CWallpaperEntry::SetFolderAttribute(const char* key, const char* value) {
  if (key == NULL || *key == 0) {
    m_sAttributes = value ? value : "";
    return;
  }
  const CString open = CString("<") + key + ":";
  CutTextBetween(open, ">", m_sAttributes);
  m_sAttributes += open;
  m_sAttributes += value ? value : "";
  m_sAttributes += '>';
}

int CWallpaperEntry::SetActive(int value) {
  if (m_nFlag == value) return m_nFlag;
  const int old = m_nFlag;
  m_nFlag = value;
  if (IsTheme()) {
    void (*addToTotal)(int) = GetThemeShellHooks().addToActiveWeightTotal;
    if (addToTotal && old == 0) addToTotal(m_nWeightOrTheme);
    if (addToTotal && value == 0) addToTotal(-m_nWeightOrTheme);
  }
  return m_nFlag;
}
