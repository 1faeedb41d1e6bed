// The user-interface languages offered by the preferences: language N is
// the one whose files end in "_l" followed by N, language 0 is English.
#ifndef ENGINE_LANGUAGELIST_H
#define ENGINE_LANGUAGELIST_H

#include "classlib/Core.h"

// The items of the preferences' language choice, separated by tabs:
// "English\tRussian" until BuildLanguageList first runs.
extern CString g_languageChoiceText;

// Counts the ".lng" files directly in folder (ending with a separator;
// their names are not read) and offers that many languages, at least one:
// names receives the display name of each language number (GetLanguageName)
// and g_languageChoiceText those names joined by tabs. With one language
// or none only "English" is offered and *language (the caller's chosen
// number, may be null) becomes 0. Returns the number offered.
int BuildLanguageListFrom(const char* folder, CStringArray& names, int* language);

#ifdef _WIN32
// BuildLanguageListFrom of the program folder.
int BuildLanguageList(CStringArray& names, int* language);
#endif

#endif  // ENGINE_LANGUAGELIST_H
