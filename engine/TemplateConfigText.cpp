/*
 * Builds the configuration text in memory. Each Add method formats its value, escapes it where it
 * is free text, and hands the finished line to AddLine, which files it by group and name; GetText
 * then joins the groups in enum order.
 */
#include "engine/TemplateConfigText.h"

#include "support/TextHelpers.h"
#include "support/XmlEscape.h"

namespace {

CString ParvalLine(const char* name, const CString& value) {
  return CString("$=<PARVAL:") + name + "=" + value + ">";
}

}  // namespace

CString EscapeParameterValue(const char* value) {
  CString text(value ? value : "");
  EscapeXmlText(text, 0);
  return text;
}

CTemplateConfigText::CTemplateConfigText(const char* templatePath)
    : m_templatePath(templatePath ? templatePath : "") {}

// The names and lines of a group are parallel arrays, so both inserts use the same index. A name
// equal to one already there goes after it: duplicates are kept, in the order they were added.
void CTemplateConfigText::AddLine(int group, const char* name, const CString& line) {
  CStringArray& names = m_names[group];
  int at = 0;
  while (at < names.GetSize() && names[at].Compare(name) <= 0) ++at;
  names.InsertAt(at, CString(name));
  m_lines[group].InsertAt(at, line);
}

void CTemplateConfigText::AddInt(const char* name, int value, const char* pathList) {
  CString number;
  number.Format("%i", value);
  CString line = ParvalLine(name, number);
  if (pathList != NULL && value >= 0) {
    // Split at tabs, keeping empty places so indexes stay in step.
    CStringArray paths;
    const CString list(pathList);
    int start = 0;
    // The "<=" lets a list that ends in a tab give a last empty place. "a", tab, tab, "c" splits
    // into "a", "" and "c": value 2 picks "c", value 1 adds no path line.
    while (start <= list.GetLength()) {
      int tab = list.Find('\t', start);
      if (tab < 0) tab = list.GetLength();
      paths.Add(list.Mid(start, tab - start));
      start = tab + 1;
    }
    if (value < paths.GetSize() && !paths[value].IsEmpty()) {
      line += "\r\n" + ParvalLine(CString(name) + "-PATH", EscapeParameterValue(paths[value]));
    }
  }
  // The value and its "-PATH" line go in as one entry, so sorting cannot part them.
  AddLine(kInts, name, line);
}

void CTemplateConfigText::AddText(const char* name, const char* text) {
  AddLine(kTexts, name, ParvalLine(name, EscapeParameterValue(text)));
}

void CTemplateConfigText::AddDate(const char* name, const char* dateText) {
  AddLine(kDates, name, ParvalLine(name, EscapeParameterValue(dateText)));
}

void CTemplateConfigText::AddColor(const char* name, COLORREF color) {
  CString value;
  // A COLORREF holds red in its lowest byte, so the parts are taken one by one: 0x000080FF is
  // written "#FF8000".
  value.Format("#%02X%02X%02X", (unsigned)GetRValue(color), (unsigned)GetGValue(color),
               (unsigned)GetBValue(color));
  AddLine(kColors, name, ParvalLine(name, value));
}

void CTemplateConfigText::AddFont(const char* name, const char* description) {
  CString value(description ? description : "");
  // Replaced before the escaping, which then finds no angle brackets left in the description.
  value.Replace('<', '[');
  value.Replace('>', ']');
  AddLine(kFonts, name, ParvalLine(name, EscapeParameterValue(value)));
}

CString CTemplateConfigText::GetText() const {
  CString text = "$=<Configuration file for '" + m_templatePath + "'>\r\n";
  for (int group = 0; group < kGroupCount; ++group) {
    for (int i = 0; i < m_lines[group].GetSize(); ++i) text += m_lines[group][i] + "\r\n";
  }
  return text;
}
