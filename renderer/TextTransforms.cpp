#include "renderer/TextTransforms.h"

#include <string.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "renderer/ScriptKeys.h"
#include "renderer/TextStyle.h"
#include "support/TextBetween.h"

namespace {

// Calls apply(first, second) for every pair of the block: the next first
// block from the shared position, then the next second block after it.
template <typename Apply>
void ForEachPair(const char* block, const char* firstOpen, const char* firstClose,
                 const char* secondOpen, const char* secondClose, Apply apply) {
  const CString text(block ? block : "");
  int position = 0;
  do {
    const CString first = ScanTextBetween(firstOpen, firstClose, text, 0, position);
    const CString second = ScanTextBetween(secondOpen, secondClose, text, 0, position);
    if (!first.IsEmpty()) apply(first, second);
  } while (position >= 0);
}

// The raw text between the first from and the next to after it; empty
// when either is missing or to is empty.
CString RawBetween(const CString& text, const CString& from, const CString& to) {
  if (to.IsEmpty()) return CString();
  const int at = text.Find(from);
  if (at < 0) return CString();
  const int start = at + from.GetLength();
  const int end = text.Find(to, start);
  if (end < 0) return CString();
  return text.Mid(start, end - start);
}

}  // namespace

void ApplyTextPairs(const char* block, CString& text) {
  ForEachPair(block, "<text-replace-what>", "</text-replace-what>", "<text-replace-with>",
              "</text-replace-with>",
              [&](const CString& what, const CString& with) { text.Replace(what, with); });
  // The parts are cut from the text as it stands (not decoded again), so
  // that what is kept or removed is exactly what stood there.
  ForEachPair(block, "<text-extract-from>", "</text-extract-from>", "<text-extract-to>",
              "</text-extract-to>",
              [&](const CString& from, const CString& to) { text = RawBetween(text, from, to); });
  ForEachPair(block, "<text-skip-from>", "</text-skip-from>", "<text-skip-to>",
              "</text-skip-to>", [&](const CString& from, const CString& to) {
                const CString middle = RawBetween(text, from, to);
                text.Replace(from + middle + to, "");
              });
}

void TagsToText(CString& text) {
  text.Replace("<br>", "\n");
  text.Replace("<br/>", "\n");
  text.Replace("<br />", "\n");
  text.Replace("&#39;", "'");
  text.Replace("&39;", "'");
  text.Replace("&lt;", "<");
  text.Replace("&gt;", ">");
  text.Replace("&amp;", "&");
}

namespace {

// The tag-by-tag walk: every tag found from position on is removed
// wherever it stands, and the walk goes on where it was. Each tag is a
// pass over the whole text.
void SkipTagsStepwise(CString& text, int position) {
  while (position >= 0 && position < text.GetLength()) {
    // Raw, so that the tag removed is the one found (a decoded tag would
    // not be found again, and the scan would never end).
    const CString tag = ScanTextBetween("<", ">", text, XMLF_RAW, position);
    if (tag.IsEmpty()) continue;
    const CString whole = "<" + tag + ">";
    if (text.Replace(whole, "") > 0) position -= whole.GetLength();
    if (position < 0) position = 0;
  }
}

// A hash of a text taken from its end, so that the hashes of all the
// suffixes of a tag come in one walk.
const unsigned long long kHashBase = 1099511628211ULL;

unsigned long long HashFromEnd(const char* text, size_t length) {
  unsigned long long hash = 0;
  for (size_t i = length; i-- > 0;) hash = hash * kHashBase + (unsigned char)text[i];
  return hash;
}

// The tags removed so far, found again by their text.
class CRemovedTags {
 public:
  void Add(const char* tag, size_t length) {
    const std::string text(tag, length);
    if (m_texts.insert(text).second) {
      m_order.push_back(text);
      m_hashes.insert(Key(HashFromEnd(tag, length), length));
    }
  }
  // TRUE when the tag holds "<" followed by a removed tag up to its end:
  // removed first, that one would have changed where this tag ends.
  bool EndsWithRemovedTag(const char* tag, size_t length) const {
    unsigned long long hash = 0;
    for (size_t i = length; i-- > 0;) {
      if (tag[i] == '<' && m_hashes.count(Key(hash, length - i - 1)) &&
          m_texts.count(std::string(tag + i + 1, length - i - 1))) {
        return true;
      }
      hash = hash * kHashBase + (unsigned char)tag[i];
    }
    return false;
  }
  const std::vector<std::string>& InOrder() const { return m_order; }

 private:
  static unsigned long long Key(unsigned long long hash, size_t length) {
    return hash ^ ((unsigned long long)length * 0x9E3779B97F4A7C15ULL);
  }
  std::unordered_set<std::string> m_texts;
  std::unordered_set<unsigned long long> m_hashes;
  std::vector<std::string> m_order;
};

}  // namespace

void SkipTags(CString& text) {
  // One walk: every tag goes as it is met, which removes each occurrence of
  // it as the tag-by-tag walk would. Only a tag that runs over one already
  // removed ("<i<b>" after "<b>") needs the tag-by-tag walk: from there on,
  // the text is what that walk would have made of it.
  const char* source = text;
  const size_t length = (size_t)text.GetLength();
  std::string out;
  out.reserve(length);
  CRemovedTags removed;
  size_t at = 0;
  for (;;) {
    const char* open = (const char*)memchr(source + at, '<', length - at);
    const char* close =
        open == NULL ? NULL : (const char*)memchr(open + 1, '>', length - (open + 1 - source));
    if (close == NULL) {
      out.append(source + at, length - at);
      break;
    }
    const size_t start = (size_t)(open - source), end = (size_t)(close - source);
    out.append(source + at, start - at);
    at = end + 1;
    const size_t tagLength = end - start - 1;
    if (tagLength == 0) {
      out += "<>";
      continue;
    }
    if (removed.EndsWithRemovedTag(open + 1, tagLength)) {
      CString rest(source + start, (int)(length - start));
      for (const std::string& tag : removed.InOrder()) rest.Replace(("<" + tag + ">").c_str(), "");
      const int position = (int)out.size();
      text = (out + (const char*)rest).c_str();
      SkipTagsStepwise(text, position);
      return;
    }
    removed.Add(open + 1, tagLength);
  }
  text = out.c_str();
}

void ApplyTextTransforms(const char* block, CString& text) {
  if (strstr(block, "<text-transform-tags-to-text/>") != NULL) TagsToText(text);
  if (strstr(block, "<text-transform-skiptags/>") != NULL) SkipTags(text);
  if (strstr(block, "<text-transform-trimwhitespaces/>") != NULL) text.Trim();
}

int CountTextUnits(const char16_t* units) {
  int count = 0;
  if (units == NULL) return 0;
  while (units[count] != 0) ++count;
  return count;
}

namespace {

int FindBlankLine(const char16_t* units, int count, int from) {
  for (int i = from < 0 ? 0 : from; i + 3 < count; ++i)
    if (units[i] == '\r' && units[i + 1] == '\n' && units[i + 2] == '\r' && units[i + 3] == '\n')
      return i;
  return -1;
}

}  // namespace

BOOL CutParagraph(const char16_t* units, int point, std::u16string* paragraph) {
  paragraph->clear();
  const int count = CountTextUnits(units);
  const int first = FindBlankLine(units, count, point);
  if (first < 0) return FALSE;
  const int start = first + 4;
  const int end = FindBlankLine(units, count, start);
  if (end < 0) return FALSE;
  paragraph->assign(units + start, units + end);
  return TRUE;
}

int ParagraphPoint(int draw) { return draw < 2 ? 2 : draw; }

void SplitFirstLine(const std::u16string& paragraph, std::u16string* first, std::u16string* rest) {
  const size_t end = paragraph.find(u"\r\n");
  if (end == std::u16string::npos) {
    *first = paragraph;
    rest->clear();
    return;
  }
  *first = paragraph.substr(0, end);
  *rest = paragraph.substr(end + 2);
}

namespace {

int ReadMargin(const char* block, const char* key, int fallback) {
  const CString value = ReadKeyValue(block, key);
  return value.IsEmpty() ? fallback : ParseScriptNumber(value);
}

}  // namespace

void ReadPlainTextSettings(const char* block, CPlainTextSettings* s) {
  s->background = ReadKeyColour(block, "BG-COLOR:(");
  s->textColour = ReadKeyColour(block, "TEXT-COLOR:(");
  const CString horizontal = ReadKeyValue(block, "HALIGN:(");
  s->alignment = kAlignCentre;
  if (horizontal.CompareNoCase("LEFT") == 0) s->alignment = 0;
  if (horizontal.CompareNoCase("RIGHT") == 0) s->alignment = kAlignRight;
  const CString vertical = ReadKeyValue(block, "VALIGN:(");
  s->verticalOptions = kStyleVCentre;
  if (vertical.CompareNoCase("TOP") == 0) s->verticalOptions = 0;
  if (vertical.CompareNoCase("BOTTOM") == 0) s->verticalOptions = kStyleBottom;
  s->shadowOptions = ShadowOptions(ReadKeyValue(block, "SHADOW:("));
  const CString border = ReadKeyValue(block, "BORDER:(");
  s->border = ParseScriptNumber(border);
  s->noBackground = border.Find("NOBG") >= 0;
  const int all = ReadMargin(block, "MARGINS:(", 7);
  s->margins.left = ReadMargin(block, "LMARGIN:(", all);
  s->margins.top = ReadMargin(block, "TMARGIN:(", all);
  s->margins.right = ReadMargin(block, "RMARGIN:(", all);
  s->margins.bottom = ReadMargin(block, "BMARGIN:(", all);
  s->font = ReadKeyValue(block, "TEXT_FONT:(");
  s->redlineFont = ReadKeyValue(block, "REDLINE_FONT:(");
  s->redlineColour = ReadKeyColour(block, "REDLINE-COLOR:(");
}

RECT SubtitleRect(const RECT& element) {
  RECT rect = element;
  rect.left = (LONG)((long long)rect.left + 7);
  rect.right = (LONG)((long long)rect.right + 7 - 14);
  rect.top = (LONG)((long long)rect.top - 15);
  rect.bottom = (LONG)((long long)rect.bottom - 15);
  return rect;
}

CString SubtitleText(const CString& subtitle) {
  if (FindScriptKey(subtitle, "TEXT:(") < 0) return subtitle;
  return ReadKeyValue(subtitle, "TEXT:(");
}
