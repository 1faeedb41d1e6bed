/*
 * Finds "$=<" items in a template's text by plain string search, without parsing the page around
 * them. ReadTemplateTrayItems splits the tray list, then has ReadItemValues look up all the names
 * in one walk over the text instead of one search per item, with CCloseFinder sparing repeated
 * searches for the closing mark. The other functions work on their own arguments alone: they read
 * the rendering hints with their defaults, apply the filters, and check names before these are
 * made into paths.
 */
#include "engine/TemplateHeader.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/XmlEscape.h"

const char kActiveDesktopModule[] = "ActiveDesktop";

// The first "_#" counts, and atol stops at the first character that is no digit: "Clock_#3" gives
// " (#3)". With no digits after the mark the number is 0.
CString GetTemplateNumberSuffix(const char* name) {
  const char* mark = name ? strstr(name, "_#") : NULL;
  if (mark == NULL) return CString();
  CString suffix;
  suffix.Format(" (#%i)", (int)atol(mark + 2));
  return suffix;
}

CString GetTemplateTitle(const char* text, const char* name) {
  CString title = GetTextBetween("$=<TITLE:", ">", text);
  if (title.IsEmpty()) title = name;
  return title + GetTemplateNumberSuffix(name);
}

namespace {

// The first close at or after a place, for places that mostly come in
// order: a place before the one found last is searched again from there.
class CCloseFinder {
 public:
  CCloseFinder(const char* end, const char* close)
      : m_end(end), m_close(close), m_closeLength(strlen(close)), m_from(NULL), m_found(NULL) {}
  const char* From(const char* from) {
    // No close stands between m_from and m_found, so a start in that range has the same answer.
    // With a close at 50 found from 10, starts 10 to 50 all give 50 and 51 searches anew. A null
    // m_found means there is none after m_from, which holds for later starts too.
    if (m_from != NULL && from >= m_from && (m_found == NULL || from <= m_found)) return m_found;
    m_from = from;
    m_found = FindMarkerIn(from, m_end, m_close, m_closeLength);
    return m_found;
  }

 private:
  const char* m_end;
  const char* m_close;
  size_t m_closeLength;
  const char* m_from;
  const char* m_found;
};

// The value of each item as GetTextBetween (marker + item + "=", close)
// reads it, all in one walk over the places where marker stands.
std::vector<CString> ReadItemValues(const char* begin, const char* end, const char* marker,
                                    const char* close, const CStringArray& items) {
  std::unordered_map<std::string, std::vector<int> > byName;
  size_t longest = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    // An item listed twice shares one entry with both indexes, so both get the value. For "A,B,A"
    // the map holds two names, A with indexes 0 and 2.
    byName[(const char*)items[i]].push_back(i);
    longest = std::max(longest, (size_t)items[i].GetLength());
  }
  // The first place of each name: where its value starts.
  std::vector<std::pair<const char*, int> > starts;
  // Counts the distinct names still to be found; at 0 the walk ends without reading the rest of
  // the text.
  size_t left = byName.size();
  const size_t markerLength = strlen(marker);
  for (const char* at = FindMarkerIn(begin, end, marker, markerLength); at != NULL && left > 0;
       at = FindMarkerIn(at + 1, end, marker, markerLength)) {
    const char* name = at + markerLength;
    // A name may itself hold "=": each "=" within the longest name ends one.
    for (const char* equals = name; equals < end && (size_t)(equals - name) <= longest; ++equals) {
      if (*equals != '=') continue;
      const std::unordered_map<std::string, std::vector<int> >::iterator found =
          byName.find(std::string(name, (size_t)(equals - name)));
      if (found == byName.end() || found->second.empty()) continue;
      for (int item : found->second) starts.push_back(std::make_pair(equals + 1, item));
      // An emptied index list marks the name as done: the first place wins, and later tags of the
      // same name are passed over.
      found->second.clear();
      --left;
    }
  }
  // In ascending order a new search for the close starts only beyond the last one found, so long
  // stretches of text are not scanned again for each item.
  std::sort(starts.begin(), starts.end());
  std::vector<CString> values((size_t)items.GetSize());
  CCloseFinder closes(end, close);
  for (const std::pair<const char*, int>& start : starts) {
    const char* stop = closes.From(start.first);
    // A value without its close stays empty, as does one for a name not found; for a description
    // the caller then shows the item's name.
    if (stop == NULL) continue;
    CString value(start.first, (int)(stop - start.first));
    UnescapeXmlText(value, 0);
    values[(size_t)start.second] = value;
  }
  return values;
}

}  // namespace

void ReadTemplateTrayItems(const char* text, const char* suffix, CDWordArray& flags,
                           CStringArray& titles, CStringArray& actions) {
  flags.RemoveAll();
  titles.RemoveAll();
  actions.RemoveAll();
  text = text != NULL ? text : "";
  CStringArray items;
  SplitString(GetTextBetween("$=<SHOWINTRAY:", ">", text), items, ',');
  CDWordArray itemFlags;
  for (int i = 0; i < items.GetSize(); ++i) {
    DWORD flag = 0;
    // The star is cut off before the lookups below, which go by the bare name: "*Size,Color" gives
    // flags 1 and 0 and the items "Size" and "Color".
    if (items[i].Left(1) == "*") {
      flag = 1;
      items[i] = items[i].Mid(1);
    }
    itemFlags.Add(flag);
  }
  const char* end = text + strlen(text);
  const std::vector<CString> descriptions = ReadItemValues(text, end, "$=<PARDSC:", ">", items);
  // Closed by "/>" and not by ">" alone, so an action may itself hold a ">".
  const std::vector<CString> itemActions = ReadItemValues(text, end, "$=<PARACTION:", "/>", items);
  for (int i = 0; i < items.GetSize(); ++i) {
    CString title = descriptions[(size_t)i];
    if (title.IsEmpty()) title = items[i];
    flags.Add(itemFlags[i]);
    titles.Add(title + suffix);
    actions.Add(itemActions[(size_t)i]);
  }
}

void ReadTemplateRenderInfo(const char* text, CTemplateRenderInfo& info) {
  info.hasRenderer = text != NULL && strstr(text, "$=<RENDER:") != NULL;
  info.module = GetTextBetween("$=<RENDER:", ">", text);
  const CString hints = GetTextBetween("$=<HINTS:", ">", text);
  info.layer = GetTextBetween("RENDER-LAYER=(", ")", hints);
  if (info.layer.IsEmpty()) info.layer = "fg";
  info.online = GetTextBetween("ONLINE-STATE=(", ")", hints);
  if (info.online.IsEmpty()) info.online = "DONTCARE";
}

BOOL IsTemplateFilteredOut(const char* text, const CTemplateFilters& filters) {
  if (text == NULL) return TRUE;
  const BOOL confidential = strstr(text, "CONTAIN-CONFIDENTIAL-INFO") != NULL;
  const BOOL morphing = strstr(text, "CONTAIN-MORTHING") != NULL;
  if ((filters.privacyState != 0 || filters.suppressConfidential != 0) && confidential) {
    return TRUE;
  }
  // With noMorphing and morphingOnly both set, every template is left out: one test takes those
  // with the marker, the other those without.
  if (filters.noMorphing != 0 && morphing) return TRUE;
  if (filters.morphingOnly != 0 && !morphing) return TRUE;
  return FALSE;
}

BOOL IsSafeModuleName(const char* name) {
  if (name == NULL || *name == 0) return FALSE;
  if (strpbrk(name, "\\/:") != NULL) return FALSE;
  return strstr(name, "..") == NULL;
}

BOOL IsSafeProfileName(const char* name) {
  if (name == NULL || *name == 0) return FALSE;
  // Only a leading separator is refused here, unlike in IsSafeModuleName: a profile name may lead
  // into a subfolder.
  if (name[0] == '\\' || name[0] == '/') return FALSE;
  return strstr(name, "..") == NULL;
}

void ReadAutoExcludeList(const char* text, CStringArray& names) {
  names.RemoveAll();
  SplitString(GetTextBetween("$=<AUTO-EXCLUDE:", ">", text), names, ',');
}
