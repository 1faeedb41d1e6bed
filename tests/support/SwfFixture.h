// Flash movie files for tests: the header with its frame rectangle,
// plain ("FWS") or compressed ("CWS").
#ifndef TESTS_SUPPORT_SWFFIXTURE_H
#define TESTS_SUPPORT_SWFFIXTURE_H

#include <zlib.h>

#include <string>

namespace {

// A Flash header with the frame rectangle in twips, n bits per field.
inline std::string SwfBody(int xMin, int xMax, int yMin, int yMax, int bits) {
  std::string out;
  unsigned long long accumulator = 0;
  int count = 0;
  auto put = [&](unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      accumulator = (accumulator << 1) | ((value >> i) & 1);
      if (++count == 8) {
        out += (char)(accumulator & 0xFF);
        accumulator = 0;
        count = 0;
      }
    }
  };
  put((unsigned)bits, 5);
  for (int v : {xMin, xMax, yMin, yMax}) put((unsigned)v & ((1u << bits) - 1), bits);
  if (count) put(0, 8 - count);
  out += std::string("\x00\x18\x01\x00", 4);  // frame rate and count
  out += std::string(40, '\0');
  return out;
}

inline std::string Le32(unsigned v) {
  return std::string({(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF),
                      (char)((v >> 24) & 0xFF)});
}

inline std::string PlainSwf(const std::string& body) {
  return std::string("FWS\x06", 4) + Le32((unsigned)(8 + body.size())) + body;
}

inline std::string CompressedSwf(const std::string& body, unsigned claimedLength) {
  uLongf size = compressBound(body.size());
  std::string packed(size, '\0');
  compress((Bytef*)&packed[0], &size, (const Bytef*)body.data(), body.size());
  packed.resize(size);
  return std::string("CWS\x06", 4) + Le32(claimedLength) + packed;
}

// A plain or compressed movie of width x height pixels.
inline std::string SwfOfSize(int width, int height, bool compressed) {
  const std::string body = SwfBody(0, width * 20, 0, height * 20, 16);
  return compressed ? CompressedSwf(body, (unsigned)(8 + body.size())) : PlainSwf(body);
}

}  // namespace

#endif  // TESTS_SUPPORT_SWFFIXTURE_H
