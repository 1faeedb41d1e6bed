#include "support/Translation.h"

// English pass-through until the language files are read.
int* GetApplicationLang()
{
    static int language = 0;
    return &language;
}

CString TranslateTextFrom(const char* text, const char* defaultText,
                          const char*, const char*)
{
    if (!text || !*text)
        return CString();
    return CString(defaultText ? defaultText : text);
}

CString TranslateText(const char* text, const char* defaultText)
{
    return TranslateTextFrom(text, defaultText, nullptr, nullptr);
}
