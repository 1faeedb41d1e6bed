#include "renderer/TextTransforms.h"

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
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

// "<text-transform-skiptags/>" removes tags one at a time: the first tag
// from the walk's place goes everywhere it stands after that place, and the
// walk goes on where the tag stood. Removing a tag everywhere is a pass over
// the rest of the text; here each tag removed becomes a filter that the
// rest passes through as it comes, which gives the same text in one walk.
//
// A tag holds no ">", so each place it stands ends at a ">": the rest is a
// row of pieces each ending at a ">" (the last piece has none). A filter
// drops the end "<" tag ">" of each piece that ends so and keeps what stood
// before it, which joins the next piece the filter lets through; filter k
// sees the pieces as filters 1 to k - 1 let them through. Since every
// piece is done before the next comes, everything that waits to join stands
// at the end of the text made so far, the filters' waiting parts in the
// order of the text, each of a later filter than the part after it.
class CTagSkipper {
 public:
  explicit CTagSkipper(size_t length) {
    m_out.reserve(length);
    m_prefix.reserve(length + 1);
    m_prefix.push_back(0);
  }

  void Run(const char* source, size_t length) {
    size_t at = 0;
    for (;;) {
      const char* close = (const char*)memchr(source + at, '>', length - at);
      if (close == NULL) {
        // No ">" after this: nothing more can go, and what waits stays.
        Append(source + at, length - at);
        return;
      }
      const size_t end = (size_t)(close - source);
      Piece(source + at, end - at);
      at = end + 1;
    }
  }

  const std::string& Text() const { return m_out; }

 private:
  // A tag removed: its text and the filters (in order) that remove it.
  struct CTag {
    std::string text;
    std::vector<int> filters;
  };
  // A tag that the piece being passed ends with: "<" stands at open.
  struct CEnding {
    size_t tag;
    size_t open;
  };
  // The part that waits behind filter level, from start to the next part.
  struct CWaiting {
    int level;
    size_t start;
  };
  static const unsigned long long kBase = 1099511628211ULL;

  // One piece (without its ">") through the filters, then to the walk.
  void Piece(const char* body, size_t length) {
    size_t start = m_out.size();
    Append(body, length);
    m_endings.clear();
    FindEndings(start, m_out.size());
    int level = 0;
    for (;;) {
      size_t open = 0;
      const int filter = NextFilter(level, &open);
      const int waiting = m_waiting.empty() ? INT_MAX : m_waiting.back().level;
      if (filter == INT_MAX && waiting == INT_MAX) {
        Walk(start);
        return;
      }
      if (filter <= waiting) {
        // Dropped with its ">"; what stood before the tag waits behind
        // that filter (after what waits there already).
        Truncate(open);
        if (filter != waiting && open > start) m_waiting.push_back(CWaiting{filter, start});
        return;
      }
      // Through the filters below the part waiting last, which it joins.
      level = waiting;
      const size_t joined = m_waiting.back().start;
      m_waiting.pop_back();
      FindEndings(joined, start);
      start = joined;
    }
  }

  // A piece through every filter: its first "<" begins the next tag, which
  // goes with the ">" and becomes the last filter; "<>" stays.
  void Walk(size_t start) {
    const std::vector<size_t>::iterator first =
        std::lower_bound(m_opens.begin(), m_opens.end(), start);
    if (first == m_opens.end() || *first + 1 == m_out.size()) {
      Append(">", 1);
      return;
    }
    const size_t open = *first;
    AddFilter(open + 1, m_out.size());
    Truncate(open);
  }

  // The tags that the text ends with, "<" standing from from up to to.
  void FindEndings(size_t from, size_t to) {
    const size_t end = m_out.size();
    const size_t lowest = end > m_longest + 1 ? end - m_longest - 1 : 0;
    if (from < lowest) from = lowest;
    std::vector<size_t>::iterator open = std::lower_bound(m_opens.begin(), m_opens.end(), to);
    while (open != m_opens.begin() && *(open - 1) >= from) {
      --open;
      const size_t length = end - *open - 1;
      const std::unordered_map<size_t, unsigned long long>::const_iterator power =
          m_powers.find(length);
      if (power == m_powers.end()) continue;
      const std::unordered_map<unsigned long long, std::vector<size_t> >::const_iterator same =
          m_byHash.find(Key(HashOf(*open + 1, end, power->second), length));
      if (same == m_byHash.end()) continue;
      for (size_t tag : same->second) {
        if (m_out.compare(*open + 1, length, m_tags[tag].text) == 0) {
          m_endings.push_back(CEnding{tag, *open});
          break;
        }
      }
    }
  }

  // The first filter after level that drops the piece, or INT_MAX; *open
  // receives where the tag it drops begins.
  int NextFilter(int level, size_t* open) const {
    int best = INT_MAX;
    for (const CEnding& ending : m_endings) {
      const std::vector<int>& filters = m_tags[ending.tag].filters;
      const std::vector<int>::const_iterator next =
          std::upper_bound(filters.begin(), filters.end(), level);
      if (next != filters.end() && *next < best) {
        best = *next;
        *open = ending.open;
      }
    }
    return best;
  }

  void AddFilter(size_t from, size_t to) {
    const size_t length = to - from;
    if (m_powers.find(length) == m_powers.end()) m_powers[length] = PowerOf(length);
    if (length > m_longest) m_longest = length;
    const unsigned long long key = Key(HashOf(from, to, m_powers[length]), length);
    std::vector<size_t>& same = m_byHash[key];
    size_t tag = m_tags.size();
    for (size_t candidate : same) {
      if (m_out.compare(from, length, m_tags[candidate].text) == 0) tag = candidate;
    }
    if (tag == m_tags.size()) {
      m_tags.push_back(CTag{m_out.substr(from, length), std::vector<int>()});
      same.push_back(tag);
    }
    m_tags[tag].filters.push_back(++m_filters);
  }

  void Append(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == '<') m_opens.push_back(m_out.size());
      m_out.push_back(text[i]);
      m_prefix.push_back(m_prefix.back() * kBase + (unsigned char)text[i]);
    }
  }

  void Truncate(size_t length) {
    m_out.resize(length);
    m_prefix.resize(length + 1);
    while (!m_opens.empty() && m_opens.back() >= length) m_opens.pop_back();
  }

  unsigned long long HashOf(size_t from, size_t to, unsigned long long power) const {
    return m_prefix[to] - m_prefix[from] * power;
  }

  static unsigned long long PowerOf(size_t exponent) {
    unsigned long long result = 1, base = kBase;
    for (; exponent != 0; exponent >>= 1) {
      if (exponent & 1) result *= base;
      base *= base;
    }
    return result;
  }

  static unsigned long long Key(unsigned long long hash, size_t length) {
    return hash ^ ((unsigned long long)length * 0x9E3779B97F4A7C15ULL);
  }

  std::string m_out;
  // m_prefix[i]: the hash of the first i bytes of m_out.
  std::vector<unsigned long long> m_prefix;
  // Where m_out holds "<", in order.
  std::vector<size_t> m_opens;
  std::vector<CTag> m_tags;
  std::unordered_map<unsigned long long, std::vector<size_t> > m_byHash;
  std::unordered_map<size_t, unsigned long long> m_powers;
  size_t m_longest = 0;
  int m_filters = 0;
  std::vector<CWaiting> m_waiting;
  std::vector<CEnding> m_endings;
};

}  // namespace

void SkipTags(CString& text) {
  const size_t length = (size_t)text.GetLength();
  CTagSkipper skipper(length);
  skipper.Run(text, length);
  text = skipper.Text().c_str();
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
