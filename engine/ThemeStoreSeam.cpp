// Seam (see engine/EngineSeams.h): the theme store is not part of this
// build. The settings object holds none (null), so there is none to delete.
#include "engine/EngineSeams.h"

CThemeList* CreateThemeStore() { return NULL; }

void DestroyThemeStore(CThemeList*) {}
