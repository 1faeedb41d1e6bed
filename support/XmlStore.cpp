/*
 * Keeps a document as one string of escaped text, m_body, and does all reading and writing on that
 * string without building a tree. Load cuts the body out of the file, and GetValue searches it for
 * a tag and decodes what it finds; the number and hotkey readers build on GetValue. PutValue
 * escapes and appends, and the typed writers go through it. Save wraps the body in the declaration
 * and root again. The free functions at the end build the same frame in a std::string and convert
 * dates.
 */
#include "support/XmlStore.h"

#include <utility>
#include <vector>

#include <stdio.h>

#include "support/Hotkey.h"

namespace {

const char kDeclaration[] = "<?xml version='1.0' encoding='Windows-1251'?>\n\n";

const char* OrEmpty(const char* s) { return s ? s : ""; }

// The leading decimal number of text (optional white space and sign; no
// digits give 0), as the 32 bits that a stored number stands for.
unsigned LeadingNumberBits(const char* text) {
  // Parsing in 64 bits lets signed and unsigned spellings meet in the same 32 bits: "-1" and
  // "4294967295" both give 0xFFFFFFFF.
  return (unsigned)(unsigned long long)strtoll(text, NULL, 10);
}

// Finds the five separators of "d.m.y h:m:s" in order; false when one is
// missing.
bool FindDateSeparators(const char* text, const char* fields[6]) {
  // For "1.2.2024 3:04:05" the fields start at "1", "2", "2024", "3", "04" and "05"; each runs on
  // to the end of the text, as nothing is cut.
  static const char kSeparators[] = ".. ::";
  fields[0] = text;
  const char* at = text;
  for (int i = 0; i < 5; ++i) {
    at = strchr(at, kSeparators[i]);
    if (!at) return false;
    ++at;
    fields[i + 1] = at;
  }
  return true;
}

}  // namespace

CXmlStore::CXmlStore(const char* path, const char* rootName, BOOL readOnly)
    : m_loaded(0), m_readOnly(readOnly ? 1 : 0), m_saved(0),
      m_rootName(rootName ? rootName : "DATA"), m_path(OrEmpty(path)) {
  if (m_readOnly) Load();
}

CXmlStore::CXmlStore(const char* text)
    : m_loaded(0), m_readOnly(1), m_saved(0), m_body(OrEmpty(text)) {}

CXmlStore::~CXmlStore() {
  // A failed explicit Save leaves m_saved at 0, so the destructor tries once more, with the
  // document's own path.
  if (!m_readOnly && !m_saved) Save(NULL);
}

BOOL CXmlStore::Load() {
  CString text;
  // A failed read returns before m_body is touched, so the earlier body stays.
  if (m_path.IsEmpty() || !ReadFileToString(m_path, text)) {
    m_loaded = 0;
    return FALSE;
  }
  if (m_rootName.IsEmpty()) {
    m_body = text;
  } else {
    // Raw, because the body must stay escaped: decoding here would turn an escaped "<" inside a
    // value into what looks like a tag. GetValue decodes each value after cutting it out.
    m_body = GetTextBetween("<" + m_rootName + ">", "</" + m_rootName + ">", text,
                            XMLF_RAW, NULL);
  }
  m_loaded = 1;
  return TRUE;
}

BOOL CXmlStore::Save(const char* path) {
  m_saved = 0;
  const CString target = path ? CString(path) : m_path;
  if (target.IsEmpty()) return FALSE;
  CString text;
  if (!m_rootName.IsEmpty()) text = kDeclaration + ("<" + m_rootName + ">\n");
  text += m_body;
  // Trims the frame and body together, so an empty body also loses the LF after the root tag; the
  // next line adds one back, giving "<DATA>\n</DATA>\n".
  text.TrimRight();
  if (!m_rootName.IsEmpty()) text += "\n</" + m_rootName + ">\n";
  m_saved = WriteStringToFile(target, text) ? 1 : 0;
  return m_saved;
}

CString CXmlStore::GetXmlText() const {
  if (m_rootName.IsEmpty()) return m_body;
  // Unlike Save, this neither trims the body nor adds an LF before the closing tag.
  return "<" + m_rootName + ">\n" + m_body + "</" + m_rootName + ">\n";
}

BOOL CXmlStore::GetValue(const char* name, CString& out, const char* defaultText,
                         int flags) const {
  if (!name || !*name) {
    out = OrEmpty(defaultText);
    return FALSE;
  }
  const CString tag(name);
  // Trimming comes last, after the test for an empty value form.
  const int readFlags = flags & ~XMLF_TRIM;
  CString found;
  int position = 0;
  if (flags & XMLF_VALUE) {
    found = GetTextBetween("<" + tag + " value=\"", "\"/>", m_body, readFlags, &position);
    if (found.IsEmpty()) {
      // The search for the value form has used position, so it starts over. From here it speaks
      // for the element form alone, and a negative result below selects the default.
      position = 0;
      found = GetTextBetween("<" + tag + ">", "</" + tag + ">", m_body, 0, &position);
    }
  } else {
    found = GetTextBetween("<" + tag + ">", "</" + tag + ">", m_body, readFlags, &position);
  }
  if (position < 0) {
    out = OrEmpty(defaultText);
    return FALSE;
  }
  if (flags & XMLF_TRIM) found.Trim();
  out = found;
  return TRUE;
}

void CXmlStore::GetNumberedValues(const char* prefix, CStringArray& list) const {
  list.RemoveAll();
  if (!prefix || !*prefix) return;
  const CString open = CString("<") + prefix;
  const int length = m_body.GetLength();
  const char* body = m_body;
  // Every "<prefixN>" with N written as a number is written (no leading
  // zero), in the order of the body.
  std::vector<std::pair<int, int>> found;  // number, offset of its tag
  for (int at = FindMarkerFrom(m_body, open, 0); at >= 0;
       at = FindMarkerFrom(m_body, open, at + 1)) {
    const int digits = at + open.GetLength();
    int end = digits, number = 0;
    // Nine digits at most keep number within an int; a tenth digit then fails the test for ">".
    while (end < length && end - digits < 9 && body[end] >= '0' && body[end] <= '9')
      number = number * 10 + (body[end++] - '0');
    if (end == digits || end >= length || body[end] != '>') continue;
    // "<item01>" is skipped because the names built below with "%d" could only match "<item1>"; a
    // single "0" is accepted.
    if (body[digits] == '0' && end - digits > 1) continue;
    found.push_back(std::make_pair(number, at));
  }
  // A run from 0 is never longer than the tags found.
  std::vector<int> first(found.size(), -1);
  // Numbers at or beyond the count of tags cannot belong to an unbroken run: tags 0, 1 and 7 give
  // three slots, 7 is dropped, and the list gets two values. Only the first offset of a repeated
  // number is kept.
  for (const auto& tag : found) {
    if (tag.first < (int)first.size() && first[tag.first] < 0) first[tag.first] = tag.second;
  }
  for (int n = 0; n < (int)first.size() && first[n] >= 0; ++n) {
    CString number;
    number.Format("%d", n);
    // Starting at the tag's known offset spares a search from the top of the body for each value.
    int position = first[n];
    const CString name = prefix + number;
    list.Add(GetTextBetween("<" + name + ">", "</" + name + ">", m_body, 0, &position));
  }
}

BOOL CXmlStore::GetLong(const char* name, long& out, long defaultValue) const {
  CString text;
  if (!GetValue(name, text, "", XMLF_VALUE) || text.IsEmpty()) {
    out = defaultValue;
    return FALSE;
  }
  // Going through int gives the same result whether long has 32 or 64 bits: "4294967295" reads as
  // -1.
  out = (long)(int)LeadingNumberBits(text);
  return TRUE;
}

BOOL CXmlStore::GetInt(const char* name, int& out, int defaultValue) const {
  long value = 0;
  if (!GetLong(name, value, defaultValue)) {
    out = defaultValue;
    return FALSE;
  }
  // Loses nothing, since GetLong yields only values that fit 32 bits.
  out = (int)value;
  return TRUE;
}

BOOL CXmlStore::GetUint(const char* name, unsigned& out, unsigned defaultValue) const {
  CString text;
  if (!GetValue(name, text, "", XMLF_VALUE) || text.IsEmpty()) {
    out = defaultValue;
    return FALSE;
  }
  out = LeadingNumberBits(text);
  return TRUE;
}

BOOL CXmlStore::GetHotkey(const char* name, CHotkey& out,
                          const CHotkey& defaultValue) const {
  CString text;
  if (!GetValue(name, text, "", XMLF_VALUE) || text.IsEmpty()) {
    out = defaultValue;
    return FALSE;
  }
  out.ParseStoredText(text);
  return TRUE;
}

BOOL CXmlStore::PutValue(const char* name, const char* text, int flags) {
  if (!name || !*name) return FALSE;
  CString value(OrEmpty(text));
  // Escaping precedes trimming, so with XMLF_HTML a trailing LF has already become "<br>" and is
  // kept.
  if (!(flags & XMLF_RAW)) EscapeXmlText(value, flags);
  if (flags & XMLF_TRIM) value.Trim();
  m_body += '<';
  m_body += name;
  if (flags & XMLF_VALUE) {
    m_body += " value=\"";
    m_body += value;
    m_body += "\"/>";
  } else {
    m_body += '>';
    if (flags & XMLF_LF_AFTER_OPEN) m_body += '\n';
    m_body += value;
    if (flags & XMLF_LF_BEFORE_CLOSE) m_body += '\n';
    m_body += "</";
    m_body += name;
    m_body += '>';
  }
  if (!m_path.IsEmpty()) m_body += '\n';
  return TRUE;
}

BOOL CXmlStore::PutLong(const char* name, long value) { return PutInt(name, (int)value); }

BOOL CXmlStore::PutInt(const char* name, int value) {
  CString text;
  text.Format("%i", value);
  return PutValue(name, text, XMLF_VALUE);
}

// Written as the signed number with the same bits: 4000000000 is stored as "-294967296", which
// GetUint turns back into 4000000000.
BOOL CXmlStore::PutUint(const char* name, unsigned value) { return PutInt(name, (int)value); }

BOOL CXmlStore::PutHotkey(const char* name, const CHotkey& hotkey) {
  return PutValue(name, hotkey.GetStoredText(), XMLF_VALUE);
}

void BeginXmlDocumentText(std::string& text, const char* rootName) {
  // Assigns rather than appends, so whatever the buffer held is dropped.
  text = kDeclaration;
  text += '<';
  text += OrEmpty(rootName);
  text += ">\n";
}

void EndXmlDocumentText(std::string& text, const char* rootName) {
  // strchr also matches the zero that ends its set, so the loop tests for a zero byte separately
  // and stops there.
  size_t end = text.size();
  while (end > 0 && strchr(" \t\n\r\v\f", text[end - 1]) && text[end - 1] != 0) --end;
  text.resize(end);
  text += "\n</";
  text += OrEmpty(rootName);
  text += ">\n";
}

CString FormatDateTimeValue(const COleDateTime& date) {
  if (date.GetStatus() != COleDateTime::valid) return "invalid";
  CString text;
  text.Format("%02d.%02d.%04d %02d:%02d:%02d", date.GetDay(), date.GetMonth(),
              date.GetYear(), date.GetHour(), date.GetMinute(), date.GetSecond());
  return text;
}

COleDateTime ParseDateTimeValue(const char* text) {
  COleDateTime date;
  text = OrEmpty(text);
  if (strcmp(text, "invalid") == 0) {
    date.SetStatus(COleDateTime::invalid);
    return date;
  }
  const char* fields[6];
  // Text without all five separators in order, such as a date alone, goes to the library parser.
  if (!FindDateSeparators(text, fields)) {
    date.ParseDateTime(text, 0, LANG_USER_DEFAULT);
    return date;
  }
  // atoi stops at the first character that is not a digit, so each field ends at its separator.
  // The stored order is day first, the call's is year first.
  date.SetDateTime(atoi(fields[2]), atoi(fields[1]), atoi(fields[0]), atoi(fields[3]),
                   atoi(fields[4]), atoi(fields[5]));
  return date;
}
