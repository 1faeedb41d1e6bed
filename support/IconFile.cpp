/*
 * Checks the bytes of an icon or cursor file held in memory and turns a 32-bit bitmap entry into
 * premultiplied pixels. ReadIconDirectory must succeed first: the entries it gives have offsets
 * and sizes that lie inside the data, and the decoder uses them without comparing them with the
 * file again. ReadEntryLayout serves both steps, so the decoder walks the same sizes that the
 * check accepted.
 */
#include "support/IconFile.h"

#include <string.h>

namespace {

const size_t kDirectoryHeaderBytes = 6;
const size_t kDirectoryEntryBytes = 16;
const size_t kInfoHeaderBytes = 40;

DWORD GetDword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
int GetWord(const BYTE* p) { return p[0] | (p[1] << 8); }

BOOL IsPng(const BYTE* data, size_t size) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= sizeof(kSignature) && memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

// The layout of a bitmap entry, from its information header.
struct CEntryLayout {
  DWORD headerBytes;
  long long width;
  long long height;  // of the picture: half the header's, which counts the mask too
  int bitCount;
  unsigned long long colourBytes;  // colour table
  unsigned long long rowBytes;     // of the colour rows
  unsigned long long maskRowBytes;
};

BOOL ReadEntryLayout(const BYTE* entry, size_t size, CEntryLayout& layout) {
  if (size < kInfoHeaderBytes) return FALSE;
  const DWORD headerBytes = layout.headerBytes = GetDword(entry);
  // Both sizes are read as signed, so that negative values fail the test for at least 1 below; a
  // header height of 1 halves to 0 and fails too.
  layout.width = (LONG)GetDword(entry + 4);
  layout.height = (LONG)GetDword(entry + 8) / 2;
  layout.bitCount = GetWord(entry + 14);
  const DWORD compression = GetDword(entry + 16), used = GetDword(entry + 32);
  if (headerBytes < kInfoHeaderBytes || headerBytes > size || compression != 0) return FALSE;
  if (layout.width < 1 || layout.height < 1) return FALSE;
  const int bits = layout.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
  // Above 8 bits a colour table is there only when the header counts one.
  layout.colourBytes = 4ULL * used;
  if (bits <= 8) {
    if (used > (1u << bits)) return FALSE;
    // A count of 0 means a full table: at 8 bits, 256 colours of 4 bytes, 1024 bytes.
    layout.colourBytes = 4ULL * (used ? used : 1u << bits);
  }
  // Rows are padded to whole 4-byte units: 17 pixels at 24 bits are 408 bits, which round up to 13
  // units, 52 bytes.
  layout.rowBytes = ((unsigned long long)layout.width * bits + 31) / 32 * 4;
  layout.maskRowBytes = ((unsigned long long)layout.width + 31) / 32 * 4;
  // Divided rather than multiplied: rows x height can pass 64 bits.
  const unsigned long long left = size - headerBytes;
  if (layout.colourBytes > left) return FALSE;
  // Rounding down loses nothing, since rows must fit whole: a 32 x 32 entry of 32 bits with 4096
  // bytes left has 128 for each row, just enough for the colours without a mask.
  const unsigned long long rowsLeft = (left - layout.colourBytes) / (unsigned long long)layout.height;
  // A 32-bit entry carries its alpha: its mask may be missing.
  const unsigned long long needed = layout.rowBytes + (bits == 32 ? 0 : layout.maskRowBytes);
  return needed <= rowsLeft;
}

}  // namespace

BOOL IsIconFileStart(const BYTE* data, size_t size) {
  return data != NULL && size >= 2 && data[0] == 0 && data[1] == 0;
}

BOOL ReadIconDirectory(const BYTE* data, size_t size, std::vector<CIconEntry>& entries) {
  entries.clear();
  if (!IsIconFileStart(data, size) || size < kDirectoryHeaderBytes) return FALSE;
  const int type = GetWord(data + 2);
  const size_t count = (size_t)GetWord(data + 4);
  if ((type != 1 && type != 2) || count == 0) return FALSE;
  const size_t directoryEnd = kDirectoryHeaderBytes + count * kDirectoryEntryBytes;
  if (directoryEnd > size) return FALSE;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* record = data + kDirectoryHeaderBytes + i * kDirectoryEntryBytes;
    CIconEntry entry;
    entry.width = record[0];
    entry.size = GetDword(record + 8);
    entry.offset = GetDword(record + 12);
    // The offset is compared with size first, so that the subtraction cannot wrap round.
    if (entry.size == 0 || entry.offset < directoryEnd || entry.offset > size ||
        entry.size > size - entry.offset) {
      entries.clear();
      return FALSE;
    }
    const BYTE* bytes = data + entry.offset;
    entry.png = IsPng(bytes, entry.size);
    entry.bitCount = 0;
    CEntryLayout layout;
    if (!entry.png) {
      if (!ReadEntryLayout(bytes, entry.size, layout)) {
        entries.clear();
        return FALSE;
      }
      entry.bitCount = layout.bitCount;
    }
    entries.push_back(entry);
  }
  return TRUE;
}

// An empty list gives 0 as well, so a caller that indexes with the result needs at least one
// entry, which a successful ReadIconDirectory ensures.
size_t ChooseIconEntry(const std::vector<CIconEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].width == 32) return i;
  return 0;
}

BOOL DecodeIconEntry32(const BYTE* data, const CIconEntry& entry, int* width, int* height,
                       std::vector<BYTE>& pixels) {
  pixels.clear();
  const BYTE* bytes = data + entry.offset;
  CEntryLayout layout;
  if (entry.png || !ReadEntryLayout(bytes, entry.size, layout) || layout.bitCount != 32)
    return FALSE;
  // Cannot overflow: the layout check has shown that 4 bytes for each pixel fit in the entry.
  const size_t count = (size_t)(layout.width * layout.height);
  const BYTE* colours = bytes + layout.headerBytes + layout.colourBytes;
  const size_t colourBytes = count * 4;
  pixels.assign(colours, colours + colourBytes);
  bool anyAlpha = false;
  for (size_t i = 3; i < colourBytes && !anyAlpha; i += 4) anyAlpha = pixels[i] != 0;
  const BYTE* mask = colours + colourBytes;
  const bool hasMask = (size_t)(mask - bytes) + layout.maskRowBytes * (size_t)layout.height <= entry.size;
  for (long long y = 0; y < layout.height; ++y) {
    BYTE* row = &pixels[(size_t)(y * layout.width) * 4];
    const BYTE* maskRow = mask + (size_t)y * (size_t)layout.maskRowBytes;
    for (long long x = 0; x < layout.width; ++x) {
      BYTE* p = row + x * 4;
      int alpha = p[3];
      // Mask bits run from the high bit down: pixel 10 is bit 0x20 of byte 1. Without a mask,
      // maskRow points past the entry's rows and must not be read.
      if (!anyAlpha) alpha = hasMask && (maskRow[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, so 100.
      for (int c = 0; c < 3; ++c) p[c] = (BYTE)((p[c] * alpha + 127) / 255);
      p[3] = (BYTE)alpha;
    }
  }
  *width = (int)layout.width;
  *height = (int)layout.height;
  return TRUE;
}
