// The text rules of the themes window's imports, without a window: the
// picture paths written in an image-list text, and the theme a folder of
// "Add themes from folder" becomes. Built natively too.
#ifndef THEMES_IMPORTTEXT_H
#define THEMES_IMPORTTEXT_H

#include "classlib/Core.h"

#include <vector>

// The candidate paths of an image-list text, in text order. Each ends
// after the nearest picture extension (".bmp", ".tga", ".tiff", ".tif",
// ".jpg", ".jpeg", ".gif", ".html", ".htm", case ignored; at one place
// the one listed first wins) and starts one character before the last
// ":\" (else "://", else ":/") that starts before that end; an extension
// without such a colon gives no candidate. Candidates are cut from the
// text as it is (case kept); whether they exist is the caller's test.
void FindListedImagePaths(const char* text, std::vector<CString>& out);

// The folder of a file for "Add themes from folder": its folder without
// the drive and without trailing '/' and '\'.
CString FolderOfImportedFile(const char* path);

// The title of the theme made for such a folder: the text after its last
// '\', the whole folder when it has none.
CString ThemeTitleOfFolder(const char* folder);

#endif  // THEMES_IMPORTTEXT_H
