#include "engine/TemplateHeader.h"

#include <stdlib.h>
#include <string.h>

#include "support/TextBetween.h"
#include "support/TextHelpers.h"

const char kActiveDesktopModule[] = "ActiveDesktop";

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

void ReadTemplateTrayItems(const char* text, const char* suffix, CDWordArray& flags,
                           CStringArray& titles, CStringArray& actions) {
  flags.RemoveAll();
  titles.RemoveAll();
  actions.RemoveAll();
  CStringArray items;
  SplitString(GetTextBetween("$=<SHOWINTRAY:", ">", text), items, ',');
  for (int i = 0; i < items.GetSize(); ++i) {
    CString item = items[i];
    DWORD flag = 0;
    if (item.Left(1) == "*") {
      flag = 1;
      item = item.Mid(1);
    }
    CString title = GetTextBetween("$=<PARDSC:" + item + "=", ">", text);
    if (title.IsEmpty()) title = item;
    flags.Add(flag);
    titles.Add(title + suffix);
    actions.Add(GetTextBetween("$=<PARACTION:" + item + "=", "/>", text));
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
  if (name[0] == '\\' || name[0] == '/') return FALSE;
  return strstr(name, "..") == NULL;
}

void ReadAutoExcludeList(const char* text, CStringArray& names) {
  names.RemoveAll();
  SplitString(GetTextBetween("$=<AUTO-EXCLUDE:", ">", text), names, ',');
}
