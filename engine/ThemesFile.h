// The themes file: a document of the XML-like store with the root element
// "d-korama" holding one nested document "theme0", "theme1" ... per theme
// (its "title", "use", "f-sync", "f-sync-folder", "resampling-style",
// "weight" and "files" values). The "files" text is a line feed followed
// by one line per image, each ended by a line feed: the image's name, with
// "[B]" and ":???:" in front of it when the image is excluded. Reading and
// writing are CThemeList::LoadThemes and CThemeList::SaveThemes.
#ifndef ENGINE_THEMESFILE_H
#define ENGINE_THEMESFILE_H

#include "classlib/Core.h"

extern const char kThemesFileRoot[];         // "d-korama"
extern const char kDefaultThemesFileName[];  // "dkorama.xml"
extern const char kStoredLineSeparator[];    // ":???:"
extern const char kExcludedImageFlag[];      // "[B]"

// The name of the themes file: path when it is given and not empty; else
// the data file named by prefix and fileName ("dkorama.xml" when empty) in
// the user-data folder.
CString ResolveThemesFilePath(const char* path, const char* prefix, const char* fileName);

// The name in one stored image line: the text after the first ":???:"
// (the whole line when there is none), trimmed.
CString GetStoredLinePath(const char* line);

#endif  // ENGINE_THEMESFILE_H
