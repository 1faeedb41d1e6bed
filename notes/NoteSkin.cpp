#include "notes/NoteSkin.h"

#include <stdlib.h>

#include "support/Translation.h"

namespace {

// The value of key in text when the key starts a line: the rest of that
// line, trimmed; empty when no line starts with it.
CString FindLineValue(const CString& text, const char* key) {
  const int keyLength = (int)strlen(key);
  int at = 0;
  while ((at = text.Find(key, at)) >= 0) {
    if (at == 0 || text[at - 1] == '\n') {
      const int start = at + keyLength;
      int end = text.Find('\n', start);
      if (end < 0) end = text.GetLength();
      CString value = text.Mid(start, end - start);
      value.Trim();
      return value;
    }
    at += keyLength;
  }
  return CString();
}

int LeadingInt(const CString& value) { return (int)strtol(value, NULL, 10); }

}  // namespace

CNoteSkin::CNoteSkin()
    : m_imagesLoaded(0),
      m_iconCount(0),
      m_title("Note skin"),
      m_textColor(0xFFFFFF),
      m_bgColor(0xFFFFFF),
      m_iconLeftAlign(0),
      m_iconXDelta(0.0),
      m_iconTopAlign(0),
      m_iconYDelta(0.0) {}

CNoteSkin::CNoteSkin(const CNoteSkin& other) : CNoteSkin() { *this = other; }

CNoteSkin::~CNoteSkin() {}

CNoteSkin& CNoteSkin::operator=(const CNoteSkin& other) {
  if (this == &other) return *this;
  m_imagesLoaded = other.m_imagesLoaded;
  m_iconCount = other.m_iconCount;
  m_title = other.m_title;
  m_author = other.m_author;
  m_folder = other.m_folder;
  m_textColor = other.m_textColor;
  m_bgColor = other.m_bgColor;
  m_iconLeftAlign = other.m_iconLeftAlign;
  m_iconXDelta = other.m_iconXDelta;
  m_iconTopAlign = other.m_iconTopAlign;
  m_iconYDelta = other.m_iconYDelta;
  m_iconTitles.RemoveAll();
  for (int i = 0; i < other.m_iconTitles.GetSize(); ++i) m_iconTitles.Add(other.m_iconTitles[i]);
  return *this;
}

void ParseSkinDefinition(const char* text, DWORD skinNumber, CNoteSkin& skin) {
  CString all(text ? text : "");
  all += '\n';
  skin.m_title = FindLineValue(all, "TITLE=");
  if (skin.m_title.IsEmpty())
    skin.m_title.Format("%s #%lu", (const char*)TranslateText("Skin"), (unsigned long)skinNumber);
  skin.m_author = FindLineValue(all, "AUTHOR=");
  skin.m_textColor = (COLORREF)LeadingInt(FindLineValue(all, "TCOLOR="));
  skin.m_bgColor = (COLORREF)LeadingInt(FindLineValue(all, "BCOLOR="));
  skin.m_iconLeftAlign = LeadingInt(FindLineValue(all, "ICON_LALIGN="));
  skin.m_iconTopAlign = LeadingInt(FindLineValue(all, "ICON_TALIGN="));
  skin.m_iconXDelta = atof(FindLineValue(all, "ICON_XDELTA="));
  skin.m_iconYDelta = atof(FindLineValue(all, "ICON_YDELTA="));
  skin.m_iconTitles.RemoveAll();
  for (unsigned long n = 0;; ++n) {
    CString key;
    key.Format("ICON%lu_TITLE=", n);
    const CString title = FindLineValue(all, key);
    if (title.IsEmpty()) break;
    skin.m_iconTitles.Add(title);
  }
}

CString* MakeSkinImageId(CString* out, DWORD skin, const char* kind, DWORD item) {
  out->Format("%s_s%lu_%lu", kind ? kind : "", (unsigned long)skin, (unsigned long)item);
  return out;
}

CString MakeSkinImageId(DWORD skin, const char* kind, DWORD item) {
  CString id;
  MakeSkinImageId(&id, skin, kind, item);
  return id;
}
