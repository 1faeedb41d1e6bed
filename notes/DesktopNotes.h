// The desktop notes of the program: loading them with the settings,
// releasing them at exit, and the hook that ties both to the settings
// object.
#ifndef NOTES_DESKTOPNOTES_H
#define NOTES_DESKTOPNOTES_H

#include "classlib/Core.h"

#ifdef _WIN32

class CAppSettings;

// Installs the notes' loader and releaser into the settings object and the
// note window as the zone actions' text editor; the program calls it once,
// before the settings are read.
void InstallDesktopNotes();

// Fills the note array of objSettings from the note files of folder
// (ending with a backslash), gives "dkrm-openDir2" the skins folder when
// it is empty, and builds the skin list.
void LoadDesktopNotesFrom(CString folder);

// Deletes the note records and the skins of settings.
void ReleaseDesktopNotesOf(CAppSettings& settings);

#endif  // _WIN32

#endif  // NOTES_DESKTOPNOTES_H
