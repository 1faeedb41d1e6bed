// What the settings object calls in other parts of the program when it
// loads, saves and releases its state: the desktop notes (through the
// hooks the notes install), the theme store, the off-screen HTML
// renderer's client, the desktop's wallpaper style keys and the image
// cache handed to modules.
#ifndef ENGINE_SETTINGSPARTS_H
#define ENGINE_SETTINGSPARTS_H

#include "classlib/Core.h"

class CAppSettings;
class CThemeList;
class CSnapshotClient;
class IImageSource;

// Loads the saved desktop notes of folder (ending with a backslash) into
// the note array of objSettings, and the note skins.
void LoadDesktopNotes(CString folder);
// Deletes the note records and note skins that settings own and empties
// both arrays.
void ReleaseDesktopNotes(CAppSettings& settings);
// The two above call what the desktop notes install here (NotesHook.cpp);
// with nothing installed they do nothing.
void SetDesktopNotesHooks(void (*load)(CString folder),
                          void (*release)(CAppSettings& settings));

// A new, empty theme store for the settings object, and its deletion
// (entries included). DestroyThemeStore accepts null.
CThemeList* CreateThemeStore();
void DestroyThemeStore(CThemeList* store);

// Deletes the off-screen HTML renderer's client (null is accepted). The
// caller has initialised OLE on its thread.
void DestroySnapshotClient(CSnapshotClient* client);

// Writes the desktop's wallpaper tiling and style registry values.
void SetWallpaperStyleKeys(int tile, int style);

// The program's image cache, as handed to modules through their "_bmpX"
// slot; null while there is none.
IImageSource* GetModuleImageSource();

#endif  // ENGINE_SETTINGSPARTS_H
