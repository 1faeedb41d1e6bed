// Pictures made at test time that are far larger than their files: true
// ones (zeros deflated as they are made) for the tests of the limits on
// pixels and on archive members.
#ifndef TESTS_SUPPORT_PICTUREBOMBS_H
#define TESTS_SUPPORT_PICTUREBOMBS_H

#include <stdint.h>
#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace picture_bombs {

inline void Put32(std::string& bytes, size_t at, uint32_t value, bool big) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = (char)(big ? value >> (24 - 8 * i) : value >> (8 * i));
}
inline void Put16(std::string& bytes, size_t at, int value) {
  bytes[at] = (char)value;
  bytes[at + 1] = (char)(value >> 8);
}

// Deflates count zero bytes after the prefix, as they are made: a few
// kilobytes of output for a hundred megabytes. raw: no zlib wrapper.
inline std::string DeflateZeros(const std::string& prefix, size_t count, bool raw, uint32_t* crc) {
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  deflateInit2(&stream, 1, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
  std::string packed;
  *crc = crc32(0, (const Bytef*)prefix.data(), (uInt)prefix.size());
  auto pump = [&](const unsigned char* in, size_t size, int flush) {
    stream.next_in = (Bytef*)in;
    stream.avail_in = (uInt)size;
    do {
      stream.next_out = out.data();
      stream.avail_out = (uInt)out.size();
      deflate(&stream, flush);
      packed.append((const char*)out.data(), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  pump((const unsigned char*)prefix.data(), prefix.size(), Z_NO_FLUSH);
  for (size_t left = count; left > 0;) {
    const size_t piece = left < zeros.size() ? left : zeros.size();
    *crc = crc32(*crc, zeros.data(), (uInt)piece);
    pump(zeros.data(), piece, Z_NO_FLUSH);
    left -= piece;
  }
  pump(NULL, 0, Z_FINISH);
  deflateEnd(&stream);
  return packed;
}

inline std::string PngChunk(const char* type, const std::string& data) {
  std::string chunk(4, 0);
  Put32(chunk, 0, (uint32_t)data.size(), true);
  chunk += std::string(type, 4) + data;
  std::string crc(4, 0);
  Put32(crc, 0, crc32(0, (const Bytef*)chunk.data() + 4, (uInt)(chunk.size() - 4)), true);
  return chunk + crc;
}

// A whole, true PNG of width x height black 1-bit pixels.
inline std::string MakeBlankPng(int width, int height) {
  std::string header(13, 0);
  Put32(header, 0, width, true);
  Put32(header, 4, height, true);
  header[8] = 1;  // bit depth; colour type 0 (grey)
  uint32_t crc = 0;
  const size_t raw = (size_t)height * (1 + (width + 7) / 8);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", DeflateZeros("", raw, false, &crc)) + PngChunk("IEND", "");
}

}  // namespace picture_bombs

#endif  // TESTS_SUPPORT_PICTUREBOMBS_H
