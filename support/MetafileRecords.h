// The records of an enhanced metafile (.emf) walked against the file, as
// the system's picture loader plays them without a check of its own (a
// record of size 0 has it loop for ever).
#include "classlib/Core.h"

#ifndef SUPPORT_METAFILERECORDS_H
#define SUPPORT_METAFILERECORDS_H

// TRUE for a file that begins as an enhanced metafile does: a header
// record (type 1) with the signature " EMF".
BOOL IsEnhMetafileStart(const BYTE* data, size_t size);

// TRUE when the enhanced metafile of size bytes has its records whole: the
// size its header gives lies inside the file, and every record up to that
// size (past the end-of-file record too: the system's player walks on to
// it) is at least 8 bytes, a multiple of 4 and inside it.
BOOL AreEnhMetafileRecordsWhole(const BYTE* data, size_t size);

#endif  // SUPPORT_METAFILERECORDS_H
