// Seams: the functions that the settings object calls into parts of the
// program that are not in this build yet. Each is defined in its own
// "...Seam.cpp" file, does nothing and says so; the part that provides the
// real function replaces that file (same declaration) and drops it from
// engine/CMakeLists.txt. Already provided for real: CreateThemeStore and
// DestroyThemeStore (ThemeStoreSettings.cpp), GetModuleImageSource
// (ModuleImageSource.cpp), SetWallpaperStyleKeys (WallpaperKeys.cpp),
// DestroySnapshotClient (HtmlSnapshot.cpp), LoadTemplateList (TemplateHost.cpp).
#ifndef ENGINE_ENGINESEAMS_H
#define ENGINE_ENGINESEAMS_H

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

#endif  // ENGINE_ENGINESEAMS_H
