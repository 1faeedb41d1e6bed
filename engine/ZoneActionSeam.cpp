// Seam (see engine/ShellSeams.h): zone actions are not part of this build;
// a zone that is hit does nothing.
#include "engine/ShellSeams.h"

void RunZoneAction(const char*, int) {}
