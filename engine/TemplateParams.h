// The working values of a template's parameters while its options are
// edited (objTemplateParams), and their per-user configuration file.
#ifndef ENGINE_TEMPLATEPARAMS_H
#define ENGINE_TEMPLATEPARAMS_H

#include "classlib/Core.h"

#ifdef _WIN32

class COptionsDialog;

// The text map holds the text values and, under "LIST_" + name, the
// tab-separated paths of a "dirlist" parameter's choices. Option items keep
// pointers to the values: an entry keeps its address until Clear.
class CTemplateParamStore : public CMapStringToString {
 public:
  CTemplateParamStore();
  ~CTemplateParamStore();

  int& SetInt(const char* name, int value, const char* pathList);
  CString& SetText(const char* name, const char* text);
  COLORREF& SetColor(const char* name, COLORREF color);
  COleDateTime& SetDate(const char* name, const char* text);
  // A new font made from the description ("[" and "]" for "<" and ">");
  // the store owns it and deletes the one it replaces.
  HFONT& SetFont(const char* name, const char* description);
  // The stored int, or a shared scratch int (set to 0 on each such call).
  int* GetIntRef(const char* name);

  // Empties the five maps and deletes the fonts.
  void Clear();

  // The configuration file text for the template file templatePath.
  CString FormatConfig(const char* templatePath) const;

  CMap<CString, const char*, int, int> m_ints;
  CMap<CString, const char*, COLORREF, COLORREF> m_colors;
  CMap<CString, const char*, COleDateTime, const COleDateTime&> m_dates;
  CMap<CString, const char*, HFONT, HFONT> m_fonts;

 private:
  CTemplateParamStore(const CTemplateParamStore&) = delete;
  CTemplateParamStore& operator=(const CTemplateParamStore&) = delete;
};

extern CTemplateParamStore objTemplateParams;

// The template file whose options are being edited (kept by the template
// options while they are open).
void SetEditedTemplatePath(const char* path);
CString GetEditedTemplatePath();

// The finish callback of the template options: with code 1 (OK or Apply)
// it writes the configuration file of the edited template (a failed write
// is reported) and has the wallpaper generated again. Always 0.
int __stdcall SaveTemplateConfig(int closing, int code, COptionsDialog* dialog);

#endif  // _WIN32

#endif  // ENGINE_TEMPLATEPARAMS_H
