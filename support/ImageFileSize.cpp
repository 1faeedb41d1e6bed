/*
 * Reads picture dimensions from header bytes through small per-format readers that share one
 * signature: an open file at its start in, width and height out. Two public paths lead to them.
 * GetImageFileSize picks a reader by extension and passes on the stored numbers, sign included.
 * ReadClaimedPictureSize picks one by the first bytes, rewinds, and makes the sides non-negative;
 * IsPictureFileTooLarge builds its limit check on that. Both paths read into locals and copy them
 * out only on success, so a reader that fails halfway leaves the caller's preset values alone.
 */
#include "support/ImageFileSize.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

namespace {

// The compressed Flash header is inflated from this many bytes at most;
// the frame rectangle lies in its first 17 bytes.
const int kSwfCompressedReadBytes = 512;
const int kSwfHeaderBytes = 64;

// Closes the file on every way out of the functions below, which return from many places.
class CFileCloser {
 public:
  explicit CFileCloser(FILE* file) : m_file(file) {}
  ~CFileCloser() {
    if (m_file) fclose(m_file);
  }

 private:
  FILE* m_file;
};

BOOL ReadExactly(FILE* file, void* buffer, size_t count) {
  return fread(buffer, 1, count, file) == count;
}

int LittleEndian16(const BYTE* p) { return p[0] | (p[1] << 8); }
// The bytes are widened to DWORD before shifting, because a top byte of 0x80 or more shifted by 24
// would overflow an int.
LONG LittleEndian32(const BYTE* p) {
  return (LONG)((DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24));
}
int BigEndian16(const BYTE* p) { return (p[0] << 8) | p[1]; }
int BigEndian32(const BYTE* p) {
  return (int)(((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3]);
}

BOOL SameLetters(const BYTE* bytes, const char* text) {
  return _strnicmp((const char*)bytes, text, strlen(text)) == 0;
}

BOOL ReadBmpSize(FILE* file, int* width, int* height) {
  BYTE header[14], info[40];
  if (!ReadExactly(file, header, sizeof(header)) || !SameLetters(header, "BM")) return FALSE;
  if (!ReadExactly(file, info, sizeof(info))) return FALSE;
  *width = LittleEndian32(info + 4);
  *height = LittleEndian32(info + 8);
  return TRUE;
}

BOOL ReadPngSize(FILE* file, int* width, int* height) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  BYTE bytes[24];
  if (!ReadExactly(file, bytes, sizeof(bytes))) return FALSE;
  if (memcmp(bytes, kSignature, 8) != 0 || !SameLetters(bytes + 12, "IHDR")) return FALSE;
  *width = BigEndian32(bytes + 16);
  *height = BigEndian32(bytes + 20);
  return TRUE;
}

BOOL ReadGifSize(FILE* file, int* width, int* height) {
  BYTE bytes[13];
  if (!ReadExactly(file, bytes, sizeof(bytes)) || !SameLetters(bytes, "GIF")) return FALSE;
  if (!SameLetters(bytes + 3, "87a") && !SameLetters(bytes + 3, "89a")) return FALSE;
  *width = LittleEndian16(bytes + 6);
  *height = LittleEndian16(bytes + 8);
  return TRUE;
}

// Start of image: FF D8 FF anywhere in the file. Leaves the file two bytes
// after its start.
BOOL FindJpegStart(FILE* file) {
  // The last three bytes slide through a, b and c. Stepping back one byte leaves the second FF
  // unread, as ReadJpegSize needs it to recognise the first marker.
  int a = -1, b = -1, c;
  while ((c = fgetc(file)) != EOF) {
    if (a == 0xFF && b == 0xD8 && c == 0xFF) return fseek(file, -1, SEEK_CUR) == 0;
    a = b;
    b = c;
  }
  return FALSE;
}

// C4, C8 and CC lie inside the range but are not frame headers (C4 holds Huffman tables), so their
// bytes must not be taken for a size.
BOOL IsStartOfFrame(int code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Walks from marker to marker until a frame header turns up. Segments before it are skipped by
// their length, so an embedded thumbnail's own markers are not seen.
BOOL ReadJpegSize(FILE* file, int* width, int* height) {
  if (!FindJpegStart(file)) return FALSE;
  for (;;) {
    int previous = fgetc(file), code;
    for (;;) {
      code = fgetc(file);
      if (previous == EOF || code == EOF) return FALSE;
      // A marker is FF followed by something other than FF; repeated FF bytes are padding and are
      // passed over.
      if (previous == 0xFF && code != 0xFF) break;
      previous = code;
    }
    long codePosition = ftell(file) - 1;
    BYTE length[2];
    if (codePosition < 0 || !ReadExactly(file, length, 2)) return FALSE;
    if (IsStartOfFrame(code)) {
      BYTE size[4];
      // Behind the code byte come two length bytes and one precision byte, so the height starts at
      // code + 4, followed by the width.
      if (fseek(file, codePosition + 4, SEEK_SET) != 0 || !ReadExactly(file, size, 4))
        return FALSE;
      *height = BigEndian16(size);
      *width = BigEndian16(size + 2);
      return TRUE;
    }
    // The length counts its own two bytes, so this lands on the segment's last byte, just before
    // the next FF. Even a length of 0 makes progress: the search restarts at the code byte, which
    // is not FF, so the next marker found lies further on and the loop ends at the end of the
    // file.
    if (fseek(file, codePosition + BigEndian16(length), SEEK_SET) != 0) return FALSE;
  }
}

// Reads bits most significant first.
class CBitReader {
 public:
  CBitReader(const BYTE* data, int bytes) : m_data(data), m_bits(bytes * 8), m_position(0) {}
  BOOL Has(int bits) const { return m_position + bits <= m_bits; }
  // Does not check the range: the caller makes sure beforehand that the bits are there.
  DWORD Unsigned(int bits) {
    DWORD value = 0;
    for (int i = 0; i < bits; ++i, ++m_position)
      value = (value << 1) | ((m_data[m_position / 8] >> (7 - m_position % 8)) & 1);
    return value;
  }
  int Signed(int bits) {
    // Zero-width fields are legal here, and the shift by bits - 1 below would be undefined for
    // them.
    if (bits == 0) return 0;
    DWORD value = Unsigned(bits);
    // Extends the sign: the five bits 10110 are 22, the top bit is set, and filling the upper bits
    // gives -10.
    if (value & ((DWORD)1 << (bits - 1))) value |= ~(DWORD)0 << (bits - 1);
    return (int)value;
  }

 private:
  const BYTE* m_data;
  int m_bits;
  int m_position;
};

// The frame rectangle at the start of data; the frame rate and count
// behind it must fit in bytes too.
BOOL ReadSwfRectangle(const BYTE* data, int bytes, int* width, int* height) {
  CBitReader bits(data, bytes);
  if (!bits.Has(5)) return FALSE;
  int n = (int)bits.Unsigned(5);
  // Five bits for n and four fields of n bits, rounded up to bytes, plus 4 for rate and count.
  // With n = 15 that is 65 bits, so 9 + 4 = 13 bytes are needed. This one check covers the four
  // reads below.
  if ((5 + 4 * n + 7) / 8 + 4 > bytes) return FALSE;
  // The fields must be read in this stored order. They are in twentieths of a pixel: 0 to 11000
  // gives a width of 550.
  int xMin = bits.Signed(n), xMax = bits.Signed(n), yMin = bits.Signed(n), yMax = bits.Signed(n);
  *width = (int)(((long long)xMax - xMin) / 20);
  *height = (int)(((long long)yMax - yMin) / 20);
  return TRUE;
}

// The compressed header is a zlib stream; only its first bytes are read
// and inflated, whatever length the file claims.
BOOL InflateSwfHeader(FILE* file, BYTE* out, int outBytes, int* produced) {
  BYTE in[kSwfCompressedReadBytes];
  size_t read = fread(in, 1, sizeof(in), file);
  if (read == 0) return FALSE;
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return FALSE;
  stream.next_in = in;
  stream.avail_in = (uInt)read;
  stream.next_out = out;
  stream.avail_out = (uInt)outBytes;
  int result = inflate(&stream, Z_SYNC_FLUSH);
  *produced = outBytes - (int)stream.avail_out;
  inflateEnd(&stream);
  // Running out of input or output space is expected with a partial stream, so it counts as
  // success if something was produced; ReadSwfRectangle then judges whether that is enough.
  return result == Z_OK || result == Z_STREAM_END || (result == Z_BUF_ERROR && *produced > 0);
}

BOOL ReadSwfSize(FILE* file, int* width, int* height) {
  BYTE header[8];
  if (!ReadExactly(file, header, sizeof(header))) return FALSE;
  if ((header[0] != 'F' && header[0] != 'C') || header[1] != 'W' || header[2] != 'S')
    return FALSE;
  // The header behind these 8 bytes is a rectangle of 2 to 17 bytes and
  // the frame rate and count: the file's length must hold it.
  const DWORD fileLength = (DWORD)LittleEndian32(header + 4);
  if (fileLength < 8 + 2 + 4) return FALSE;
  // Compared before the cast, so a huge claimed length becomes 40 rather than a negative int. The
  // longest rectangle with rate and count takes 17 + 4 = 21 bytes, so 40 is ample.
  const int claimed = fileLength - 8 >= 40 ? 40 : (int)(fileLength - 8);
  BYTE rest[kSwfHeaderBytes];
  memset(rest, 0, sizeof(rest));
  int bytes = 0;
  if (header[0] == 'F') {
    bytes = claimed;
    if (!ReadExactly(file, rest, (size_t)bytes)) return FALSE;
  } else if (!InflateSwfHeader(file, rest, sizeof(rest), &bytes)) {
    return FALSE;
  }
  return ReadSwfRectangle(rest, bytes < claimed ? bytes : claimed, width, height);
}

// The larger of the logical screen and the first frame: a frame may claim
// more than its screen.
BOOL ReadGifClaim(FILE* file, int* width, int* height) {
  BYTE bytes[13];
  if (!ReadExactly(file, bytes, sizeof(bytes))) return FALSE;
  *width = LittleEndian16(bytes + 6);
  *height = LittleEndian16(bytes + 8);
  // The global colour table holds 3 bytes for each of 2^(k+1) colours, k being the low three bits:
  // k = 7 gives 3 << 8 = 768 bytes to skip.
  long skip = (bytes[10] & 0x80) ? 3L << ((bytes[10] & 7) + 1) : 0;
  // Once the screen size is known, a broken or endless chain of blocks still returns TRUE with
  // that size; the bound keeps the walk finite.
  for (int blocks = 0; blocks < 1000; ++blocks) {
    if (skip && fseek(file, skip, SEEK_CUR) != 0) return TRUE;
    const int kind = fgetc(file);
    if (kind == 0x2C) {
      BYTE frame[8];
      if (!ReadExactly(file, frame, sizeof(frame))) return TRUE;
      if (LittleEndian16(frame + 4) > *width) *width = LittleEndian16(frame + 4);
      if (LittleEndian16(frame + 6) > *height) *height = LittleEndian16(frame + 6);
      return TRUE;
    }
    if (kind != 0x21 || fgetc(file) == EOF) return TRUE;
    // An extension: sub-blocks up to an empty one.
    int length;
    while ((length = fgetc(file)) > 0)
      if (fseek(file, length, SEEK_CUR) != 0) return TRUE;
    // The colour table is skipped once only; later rounds start right at the next block.
    skip = 0;
  }
  return TRUE;
}

// Width and height of the first picture of a TIFF file (tags 256 and 257).
BOOL ReadTiffClaim(FILE* file, int* width, int* height) {
  BYTE header[8];
  if (!ReadExactly(file, header, sizeof(header))) return FALSE;
  const bool little = header[0] == 'I';
  auto u16 = [little](const BYTE* p) { return little ? LittleEndian16(p) : BigEndian16(p); };
  auto u32 = [little](const BYTE* p) {
    return little ? (DWORD)LittleEndian32(p) : (DWORD)BigEndian32(p);
  };
  if (fseek(file, (long)u32(header + 4), SEEK_SET) != 0) return FALSE;
  BYTE count[2];
  if (!ReadExactly(file, count, 2)) return FALSE;
  BOOL found = FALSE;
  for (int i = 0, n = u16(count); i < n && i < 1000; ++i) {
    BYTE entry[12];
    if (!ReadExactly(file, entry, sizeof(entry))) break;
    const int tag = u16(entry), type = u16(entry + 2);
    // Type 3 is a 16-bit value stored in the first two bytes of the field. In a big-endian file
    // 640 is 02 80 00 00, which read as 32 bits would be 0x02800000.
    const DWORD value = type == 3 ? (DWORD)u16(entry + 8) : u32(entry + 8);
    // Capped so that a large unsigned value does not turn negative; IsPictureFileTooLarge refuses
    // a side of exactly this value.
    if (tag == 256) *width = (int)(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
    if (tag == 257) *height = (int)(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
    found = found || tag == 256 || tag == 257;
  }
  return found;
}

// Also the old 12-byte header, whose sides are 16-bit.
BOOL ReadBmpClaim(FILE* file, int* width, int* height) {
  BYTE header[14], info[12];
  if (!ReadExactly(file, header, sizeof(header)) || !ReadExactly(file, info, sizeof(info)))
    return FALSE;
  if (LittleEndian32(info) == 12) {
    *width = LittleEndian16(info + 4);
    *height = LittleEndian16(info + 6);
  } else {
    *width = LittleEndian32(info + 4);
    *height = LittleEndian32(info + 8);
  }
  return TRUE;
}

// The header stores inclusive corners, hence the + 1: columns 0 to 639 are 640 pixels.
BOOL ReadPcxClaim(FILE* file, int* width, int* height) {
  BYTE header[12];
  if (!ReadExactly(file, header, sizeof(header))) return FALSE;
  *width = LittleEndian16(header + 8) - LittleEndian16(header + 4) + 1;
  *height = LittleEndian16(header + 10) - LittleEndian16(header + 6) + 1;
  return TRUE;
}

BOOL ReadTgaClaim(FILE* file, int* width, int* height) {
  BYTE header[18];
  if (!ReadExactly(file, header, sizeof(header))) return FALSE;
  *width = LittleEndian16(header + 12);
  *height = LittleEndian16(header + 14);
  return TRUE;
}

typedef BOOL (*SizeReader)(FILE*, int*, int*);

// The reader for the file's first bytes (or, for TGA, its extension).
SizeReader ChooseClaimReader(const BYTE* start, size_t count, const char* path) {
  if (count >= 2 && start[0] == 'B' && start[1] == 'M') return ReadBmpClaim;
  if (count >= 4 && start[0] == 0x89 && start[1] == 'P' && start[2] == 'N' && start[3] == 'G')
    return ReadPngSize;
  if (count >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) return ReadJpegSize;
  if (count >= 4 && memcmp(start, "GIF8", 4) == 0) return ReadGifClaim;
  if (count >= 4 && (memcmp(start, "II*\0", 4) == 0 || memcmp(start, "MM\0*", 4) == 0))
    return ReadTiffClaim;
  if (count >= 3 && start[0] == 0x0A && start[1] <= 5 && start[2] == 1) return ReadPcxClaim;
  const char* dot = strrchr(path, '.');
  if (dot != NULL && _stricmp(dot, ".tga") == 0) return ReadTgaClaim;
  return NULL;
}

}  // namespace

BOOL ReadClaimedPictureSize(const char* path, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (path == NULL || *path == 0) return FALSE;
  FILE* file = fopen(path, "rb");
  if (file == NULL) return FALSE;
  CFileCloser closer(file);
  BYTE start[4];
  const size_t count = fread(start, 1, sizeof(start), file);
  SizeReader reader = ChooseClaimReader(start, count, path);
  // The signature test has consumed up to 4 bytes, and the readers expect the file at its start.
  if (reader == NULL || fseek(file, 0, SEEK_SET) != 0) return FALSE;
  int w = 0, h = 0;
  if (!reader(file, &w, &h)) return FALSE;
  // A bottom-up bitmap's height is stored negative.
  *width = w < 0 ? (w == INT_MIN ? INT_MAX : -w) : w;
  *height = h < 0 ? (h == INT_MIN ? INT_MAX : -h) : h;
  return TRUE;
}

BOOL IsPictureFileTooLarge(const char* path, SIZE* size, long long maxPixels) {
  int width = 0, height = 0;
  if (size) size->cx = size->cy = 0;
  if (!ReadClaimedPictureSize(path, &width, &height)) return FALSE;
  if (size) {
    size->cx = width;
    size->cy = height;
  }
  // The side test stands apart from the product, since a capped side times 0 would pass. The
  // product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, beyond an int.
  return width >= 0x7FFFFFFF || height >= 0x7FFFFFFF ||
         (long long)width * height > maxPixels;
}

BOOL GetImageFileSize(const char* path, int* width, int* height) {
  int ignoredWidth, ignoredHeight;
  // Either output may be null; a local then takes its place, so the code below can write to both.
  if (width == NULL) width = &ignoredWidth;
  if (height == NULL) height = &ignoredHeight;
  *width = 0;
  *height = 0;
  if (path == NULL || *path == 0) return FALSE;
  const char* dot = strrchr(path, '.');
  if (dot == NULL) return FALSE;
  const char* extension = dot + 1;
  BOOL (*reader)(FILE*, int*, int*) = NULL;
  if (_stricmp(extension, "bmp") == 0) reader = ReadBmpSize;
  else if (_stricmp(extension, "png") == 0) reader = ReadPngSize;
  else if (_stricmp(extension, "jpg") == 0 || _stricmp(extension, "jpeg") == 0) reader = ReadJpegSize;
  else if (_stricmp(extension, "gif") == 0) reader = ReadGifSize;
  else if (_stricmp(extension, "swf") == 0) reader = ReadSwfSize;
  if (reader == NULL) return FALSE;

  *width = -1;
  *height = -1;
  FILE* file = fopen(path, "rb");
  if (file == NULL) return FALSE;
  CFileCloser closer(file);
  int w = -1, h = -1;
  if (!reader(file, &w, &h)) return FALSE;
  *width = w;
  *height = h;
  return TRUE;
}
