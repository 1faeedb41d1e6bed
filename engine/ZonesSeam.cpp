// Seam (see engine/EngineSeams.h): active zones are registered only by the
// template renderer, which is not part of this build; the zone tables stay
// empty, so there is no zone to read or to write.
#include "engine/AppSettings.h"

void CAppSettings::LoadZones() {}

void CAppSettings::SaveZones() {}
