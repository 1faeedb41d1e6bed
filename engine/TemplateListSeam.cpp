// Seam (see engine/EngineSeams.h): the template host is not part of this
// build, so no template is listed and the template lists stay empty.
#include "engine/EngineSeams.h"

void LoadTemplateList(CString) {}
