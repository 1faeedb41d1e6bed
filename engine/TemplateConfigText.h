// The text of a template's per-user configuration file: a header line and
// one "$=<PARVAL:" tag per stored value, in groups (numbers with the paths
// of their choices, texts, dates, colours, fonts), sorted by name within a
// group. Values are written escaped, so a ">" or a quote in a value reads
// back whole and no value can plant header items. Plain text work, also
// built natively.
#ifndef ENGINE_TEMPLATECONFIGTEXT_H
#define ENGINE_TEMPLATECONFIGTEXT_H

#include "classlib/Core.h"

class CTemplateConfigText {
 public:
  explicit CTemplateConfigText(const char* templatePath);

  // A number; pathList (tab-separated, may be null) gives the "-PATH" line
  // when value is a valid index into it.
  void AddInt(const char* name, int value, const char* pathList);
  void AddText(const char* name, const char* text);
  void AddDate(const char* name, const char* dateText);
  void AddColor(const char* name, COLORREF color);
  // A font description with "<" and ">", written with "[" and "]".
  void AddFont(const char* name, const char* description);

  // The whole file, each line ended by CR LF.
  CString GetText() const;

 private:
  enum { kInts, kTexts, kDates, kColors, kFonts, kGroupCount };
  void AddLine(int group, const char* name, const CString& line);

  CString m_templatePath;
  CStringArray m_names[kGroupCount];
  CStringArray m_lines[kGroupCount];
};

// The value as it stands in a "$=<PARVAL:" tag.
CString EscapeParameterValue(const char* value);

#endif  // ENGINE_TEMPLATECONFIGTEXT_H
