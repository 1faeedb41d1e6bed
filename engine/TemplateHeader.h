// Reading the header items of a template text: its title, its tray items,
// its renderer module and hints, and the filters that leave it out of a
// layer pass. Plain text work, also built natively.
#ifndef ENGINE_TEMPLATEHEADER_H
#define ENGINE_TEMPLATEHEADER_H

#include "classlib/Core.h"

// The module name of an Active Desktop template.
extern const char kActiveDesktopModule[];

// " (#n)" for a name holding "_#" followed by n (a duplicate), else empty.
CString GetTemplateNumberSuffix(const char* name);

// The title of "$=<TITLE:" ... ">", or name when there is none, followed by
// the number suffix of name.
CString GetTemplateTitle(const char* text, const char* name);

// The tray items of "$=<SHOWINTRAY:" ... ">": flag 1 for an item written
// with a leading "*" (removed), its title from "$=<PARDSC:" item "=" ...
// ">" (the item when missing) followed by suffix, its action from
// "$=<PARACTION:" item "=" ... "/>". The three arrays are replaced.
void ReadTemplateTrayItems(const char* text, const char* suffix, CDWordArray& flags,
                           CStringArray& titles, CStringArray& actions);

// The rendering header of a template text.
struct CTemplateRenderInfo {
  BOOL hasRenderer;   // "$=<RENDER:" stands in the text
  CString module;     // the module named by it, or "ActiveDesktop"
  CString layer;      // "RENDER-LAYER=(" of the hints, "fg" when empty
  CString online;     // "ONLINE-STATE=(" of the hints, "DONTCARE" when empty
};
void ReadTemplateRenderInfo(const char* text, CTemplateRenderInfo& info);

// The template filters of the settings: the privacy state and the three
// counters that leave some templates out of particular renderings.
struct CTemplateFilters {
  int privacyState;
  long suppressConfidential;
  long noMorphing;
  long morphingOnly;
};
// TRUE when a template of this text is left out under the filters.
BOOL IsTemplateFilteredOut(const char* text, const CTemplateFilters& filters);

// TRUE for a module file name that may be loaded from the template folder:
// not empty, no folder separator, no drive or stream colon, no "..".
BOOL IsSafeModuleName(const char* name);

// TRUE for the part after "Profile:" that names a file inside the user-data
// folder: not empty, no leading separator, no "..".
BOOL IsSafeProfileName(const char* name);

// The comma list of "$=<AUTO-EXCLUDE:" ... ">", trimmed, empty parts dropped.
void ReadAutoExcludeList(const char* text, CStringArray& names);

#endif  // ENGINE_TEMPLATEHEADER_H
