// Seam (see engine/EngineSeams.h): applying the wallpaper to the desktop is
// not part of this build; the desktop's style values are left as they are.
#include "engine/EngineSeams.h"

void SetWallpaperStyleKeys(int, int) {}
