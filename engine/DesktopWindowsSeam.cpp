// Seam (see engine/GenerationSeams.h): the desktop windows are not part of
// this build; the desktop's icon list view is not looked for.
#include "engine/GenerationSeams.h"
#include "engine/ShellSeams.h"

HWND FindDesktopListView() { return NULL; }

// No web content is put on the desktop in this build, so wallpaper and
// screen coordinates are the same.
void WallpaperToScreenRect(RECT&, int) {}

// Without the desktop's list view the icon labels keep their colours.
void ApplyIconLabelColors(int, COLORREF&, COLORREF) {}
