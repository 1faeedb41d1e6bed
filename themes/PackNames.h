// Entry names of a pack into a zip archive: flat (the file's name and
// extension only) and unique within the archive, compared without regard
// to case, as the archive's readers on this system compare them.
#ifndef THEMES_PACKNAMES_H
#define THEMES_PACKNAMES_H

#include "classlib/Core.h"

#include <vector>

// The entry name of sourcePath: its file name, renamed to
// "<name>_<NN><extension>" with the next number of sequence (which starts
// at 0 for each pack and grows with each renaming) until no name of
// stored equals it.
CString MakePackEntryName(const char* sourcePath, const std::vector<CString>& stored,
                          unsigned long& sequence);

#endif  // THEMES_PACKNAMES_H
