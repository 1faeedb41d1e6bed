// JPEG bytes with an Exif segment that records an orientation, put right
// after the start marker as cameras write it.
#ifndef TESTS_SUPPORT_EXIFSEGMENT_H
#define TESTS_SUPPORT_EXIFSEGMENT_H

#include <stdint.h>

#include <string>
#include <vector>

namespace exif_segment {

// The body of an Exif segment: "Exif\0\0" and a TIFF structure in the
// given byte order whose first directory holds a resolution entry and then
// the orientation entry (tag 0x0112, one SHORT).
inline std::string Body(int orientation, bool bigEndian) {
  const auto put16 = [bigEndian](std::string& s, unsigned v) {
    if (bigEndian) s += {(char)(v >> 8), (char)v};
    else s += {(char)v, (char)(v >> 8)};
  };
  const auto put32 = [&put16, bigEndian](std::string& s, uint32_t v) {
    put16(s, bigEndian ? v >> 16 : v & 0xFFFF);
    put16(s, bigEndian ? v & 0xFFFF : v >> 16);
  };
  std::string body("Exif\0\0", 6);
  body += bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  put32(body, 8);
  put16(body, 2);
  put16(body, 0x011A), put16(body, 5), put32(body, 1), put32(body, 38);  // XResolution
  put16(body, 0x0112), put16(body, 3), put32(body, 1), put16(body, (unsigned)orientation),
      put16(body, 0);
  put32(body, 0);
  put32(body, 72), put32(body, 1);
  return body;
}

// A marker segment of the body.
inline std::string Segment(int marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', (char)marker, (char)(length >> 8), (char)length} + body;
}

// The JPEG bytes with the segment after their start marker.
inline std::vector<uint8_t> WithSegment(const std::vector<uint8_t>& jpeg, const std::string& segment) {
  std::string out(jpeg.begin(), jpeg.end());
  out.insert(2, segment);
  return std::vector<uint8_t>(out.begin(), out.end());
}

inline std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& jpeg, int orientation,
                                            bool bigEndian = true) {
  return WithSegment(jpeg, Segment(0xE1, Body(orientation, bigEndian)));
}

}  // namespace exif_segment

#endif  // TESTS_SUPPORT_EXIFSEGMENT_H
