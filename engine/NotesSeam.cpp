// Seam (see engine/EngineSeams.h): the desktop notes are not part of this
// build. No note or skin is loaded, so the arrays stay empty and there is
// nothing to release.
#include "engine/AppSettings.h"
#include "engine/EngineSeams.h"

void LoadDesktopNotes(CString) {}

void ReleaseDesktopNotes(CAppSettings&) {}
