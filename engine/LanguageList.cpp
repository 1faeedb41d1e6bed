/*
 * Turns the number of language files in a folder into the names a user can pick from, filling the
 * caller's array and the shared tab-separated text in one pass so that both keep the same order.
 */
#include "engine/LanguageList.h"

#include "support/FileScanner.h"
#include "support/Translation.h"
#ifdef _WIN32
#include "support/UserData.h"
#endif

CString g_languageChoiceText("English\tRussian");

int BuildLanguageListFrom(const char* folder, CStringArray& names, int* language) {
  names.RemoveAll();
  CFileInfoArray found;
  // A null or empty folder is not scanned, so it ends as English alone.
  if (folder && *folder) found.ScanFolder(folder, "*.lng", 0);
  const int count = (int)found.GetSize();
  if (count <= 1) {
    if (language) *language = 0;
    names.Add("English");
    g_languageChoiceText = "English";
    return 1;
  }
  CString choices;
  for (int n = 0; n < count; ++n) {
    names.Add(GetLanguageName(n));
    if (n > 0) choices += '\t';
    choices += names[n];
  }
  choices.TrimRight();
  g_languageChoiceText = choices;
  return count;
}

#ifdef _WIN32
int BuildLanguageList(CStringArray& names, int* language) {
  return BuildLanguageListFrom(GetProgramFolder(), names, language);
}
#endif
