#pragma once
// Translation of user-visible texts. Every text is written in English in
// the code and passes through TranslateText before it is shown.
#include "classlib/Core.h"

// Address of the process-wide language number (0 = English).
int* GetApplicationLang();

// The translation of text in the current language, looked up in the
// program's language files; defaultText (may be null) is the English text
// when it differs from the lookup text.
CString TranslateText(const char* text, const char* defaultText = nullptr);

// The same, with the language files of another folder and base name.
CString TranslateTextFrom(const char* text, const char* defaultText,
                          const char* folder, const char* baseName);
