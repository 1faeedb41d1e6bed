#pragma once
// Translation of user-visible texts. Every text is written in English in
// the code and passes through TranslateText before it is shown. The text is
// turned into a key, the key is looked up in the language files of the
// current language ("<folder><base>*_l<N>.lng", text-list files of
// "Key=Text" lines), and a text that has no translation is shown in English
// and appended with its key to the main language file, so that the files
// fill themselves with what a translator has to cover. Results are kept for
// the life of the process.
#include "classlib/Core.h"

// Address of the process-wide language number (0 = English).
int* GetApplicationLang();

// The translation of text in the current language, looked up in the
// program's language files; defaultText (may be null) is the English text
// when it differs from the lookup text.
CString TranslateText(const char* text, const char* defaultText = nullptr);

// The same, with the language files of another folder and base name. An
// empty or null text gives an empty result; a null folder or base name
// looks nothing up and gives the English text.
CString TranslateTextFrom(const char* text, const char* defaultText,
                          const char* folder, const char* baseName);

// The display name of language n ("LangName<n>" in the current language);
// "English" for language 0 when no file names it.
CString GetLanguageName(int n);

// The characters at which texts are cut into the words of their keys.
extern const char kTranslationKeyDelimiters[];

// Replaces text by its key: the words between delimiters, each lower-cased
// with its first letter upper-cased, joined ("Don`t show again" gives
// "DonTShowAgain").
void MakeTranslationKey(CString& text, const char* delimiters = kTranslationKeyDelimiters);

// A code of at most 10 capital letters (A..Y) that stands for a long key.
CString HashTranslationKey(const char* text);

// The key under which text is stored in the language files, "=" included:
// keys longer than 30 characters are shortened to their first 19
// characters, "_" and the hash of the whole key.
CString GetTranslationLookupKey(const char* text);
