// Seam (see engine/EngineSeams.h): the off-screen HTML renderer is not part
// of this build; nothing creates its client, so there is none to delete.
#include "engine/EngineSeams.h"

void DestroySnapshotClient(CSnapshotClient*) {}
