// The adoption of a wallpaper another program set: the offer to add the
// picture to the collection and the templates drawn over it.
#ifndef SHELL_WALLPAPERADOPTION_H
#define SHELL_WALLPAPERADOPTION_H

#include "classlib/Core.h"

// The file an adopted picture is saved as: folder (ending in a backslash)
// + "Wallpapers\Wallpaper_<starts>_<counter>" + ".jpg" when saved as JPEG,
// else the source's own extension.
CString GetAdoptedWallpaperPath(const char* picturesFolder, DWORD starts, int counter,
                                int asJpeg, const char* source);

// Runs on 0x406 and 0x407 for the settings' last foreign wallpaper
// ("dkrm-lasUsrWall"): with lParam 1 the picture is offered for the
// collection and the active templates are drawn over it; lParam 0 (the
// program's own picture, or one not to adopt) does nothing. Only the
// outermost of nested calls acts; always 1 (the message is consumed).
int AdoptForeignWallpaper(LPARAM lParam);

#endif  // SHELL_WALLPAPERADOPTION_H
