// Icon and cursor files (.ico, .cur): their directory checked against the
// file, the entry the picture loader takes, and the pixels of 32-bit
// entries with their alpha.
#include "classlib/Core.h"

#include <vector>

#ifndef SUPPORT_ICONFILE_H
#define SUPPORT_ICONFILE_H

// One picture of an icon file, as its directory and its own header give it.
struct CIconEntry {
  DWORD offset;   // of its bytes in the file
  DWORD size;     // its bytes
  BYTE width;     // from the directory (0 stands for 256)
  BOOL png;       // its bytes are a PNG file
  int bitCount;   // of a bitmap entry (from its header); 0 for PNG
};

// TRUE for a file that begins as an icon or cursor file does: two zero
// bytes, which is all the system's picture loader looks at before it reads
// the file as one.
BOOL IsIconFileStart(const BYTE* data, size_t size);

// Reads the directory of the icon or cursor file of size bytes into
// entries. FALSE, entries empty, unless the directory holds at least one
// entry and lies inside the file, and every entry's bytes lie inside the
// file after the directory. A bitmap entry must also hold its information
// header, colour table and colour rows, and, below 32 bits, its mask rows;
// only uncompressed bitmaps of 1, 4, 8, 16, 24 or 32 bits are taken.
BOOL ReadIconDirectory(const BYTE* data, size_t size, std::vector<CIconEntry>& entries);

// The index of the entry the system's picture loader draws: the first one
// 32 pixels wide, else the first.
size_t ChooseIconEntry(const std::vector<CIconEntry>& entries);

// Decodes a 32-bit bitmap entry (checked by ReadIconDirectory) into rows of
// blue, green, red and alpha from the bottom, the colours premultiplied by
// alpha. The alpha comes from the entry's fourth bytes, or, when they are
// all 0, from its mask (a set bit is transparent; no mask is opaque).
// FALSE for any other entry.
BOOL DecodeIconEntry32(const BYTE* data, const CIconEntry& entry, int* width, int* height,
                       std::vector<BYTE>& pixels);

#endif  // SUPPORT_ICONFILE_H
