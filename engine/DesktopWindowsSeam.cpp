// Seam (see engine/GenerationSeams.h): the desktop windows are not part of
// this build; the desktop's icon list view is not looked for.
#include "engine/GenerationSeams.h"

HWND FindDesktopListView() { return NULL; }
