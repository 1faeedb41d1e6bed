#include "notes/NoteSkin.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>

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

// The number n of a line that starts with "ICON<n>_TITLE=" (n written as
// "%lu" writes it: no sign, no leading zero) and where its value starts;
// false for any other line.
bool IconTitleLine(const char* line, const char* end, unsigned long* n, const char** value) {
  static const char kIcon[] = "ICON";
  static const char kTitle[] = "_TITLE=";
  const int iconLength = (int)sizeof(kIcon) - 1, titleLength = (int)sizeof(kTitle) - 1;
  if (end - line < iconLength || strncmp(line, kIcon, iconLength) != 0) return false;
  const char* digits = line + iconLength;
  const char* after = digits;
  unsigned long number = 0;
  while (after < end && *after >= '0' && *after <= '9' && after - digits < 9)
    number = number * 10 + (unsigned long)(*after++ - '0');
  if (after == digits || (*digits == '0' && after - digits > 1)) return false;
  if (end - after < titleLength || strncmp(after, kTitle, titleLength) != 0) return false;
  *n = number;
  *value = after + titleLength;
  return true;
}

// The icon titles "ICON0_TITLE=", "ICON1_TITLE=", ... of text, each the
// value of the first line that starts with its key, up to the first
// number without a title. One walk over the lines.
void ReadIconTitles(const CString& text, CStringArray& titles) {
  std::unordered_map<unsigned long, CString> found;
  const char* begin = text;
  const char* textEnd = begin + text.GetLength();
  for (const char* line = begin; line < textEnd;) {
    const char* lineEnd = (const char*)memchr(line, '\n', (size_t)(textEnd - line));
    if (lineEnd == NULL) lineEnd = textEnd;
    unsigned long n = 0;
    const char* value = NULL;
    if (IconTitleLine(line, lineEnd, &n, &value) && found.find(n) == found.end()) {
      CString title(value, (int)(lineEnd - value));
      title.Trim();
      found.emplace(n, title);
    }
    line = lineEnd + 1;
  }
  titles.RemoveAll();
  for (unsigned long n = 0;; ++n) {
    const auto title = found.find(n);
    if (title == found.end() || title->second.IsEmpty()) break;
    titles.Add(title->second);
  }
}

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
  ReadIconTitles(all, skin.m_iconTitles);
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
