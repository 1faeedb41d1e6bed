// The note skins of the program: the list built from the folders under
// "Skins" of the program folder, and loading one skin with its pictures
// into the image cache.
#ifndef NOTES_NOTESKINS_H
#define NOTES_NOTESKINS_H

#include "classlib/Core.h"

#ifdef _WIN32

class CNoteSkin;

// Skins past this many icons are not read further: the note menu's icon
// ids must stay below its other commands.
enum { kMaxSkinIcons = 1023 };

// Reads the skin in folder (ending with a backslash) into the skin array
// of objSettings at number (replacing the skin there, or appending when
// number is the array's length; a larger number does nothing) and, with
// loadPictures, puts its pictures into the image cache once.
void LoadNoteSkin(int number, const char* folder, int loadPictures);

// Empties the skin array and lists skinsFolder (mask "Note*.*", every
// subfolder too, by name): each entry that exists becomes the next skin;
// only the current skin ("dkrm-defNoteSkin") gets its pictures loaded.
void BuildNoteSkinList(const char* skinsFolder);
// The same for the program folder's "Skins\".
void BuildNoteSkinList();

// The current skin, or null when the current number lies outside the list.
CNoteSkin* GetCurrentNoteSkin();

// The base path (the skin's folder, "icon" and the number) of icon number
// icon of the current skin, or empty when the image cache does not hold
// that picture. Listing the skins installs it as the zone actions' icon
// locator.
CString CurrentSkinIconBase(DWORD icon);

// Deletes every skin of the array.
void ReleaseNoteSkins();

#endif  // _WIN32

#endif  // NOTES_NOTESKINS_H
