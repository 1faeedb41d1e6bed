#include "standins/pixport/JpegMarkers.h"

namespace pixport {
namespace {

const uint8_t kDefineHuffmanTables = 0xC4;
const uint8_t kStartOfScan = 0xDA;
const uint8_t kEndOfImage = 0xD9;

// The tables of one segment body: each a class/number byte, 16 counts and
// as many code values as the counts add up to (at most 256).
bool TablesFit(const uint8_t* body, size_t length) {
  size_t at = 0;
  while (at < length) {
    if (length - at < 17) return false;
    size_t codes = 0;
    for (int i = 1; i <= 16; ++i) codes += body[at + i];
    if (codes > 256) return false;
    at += 17;
    if (length - at < codes) return false;
    at += codes;
  }
  return true;
}

// The offset of the next marker after entropy-coded data starting at at:
// a 0xFF followed by neither a stuffed zero, a restart marker nor fill.
size_t NextMarker(const uint8_t* data, size_t size, size_t at) {
  while (at + 1 < size) {
    if (data[at] == 0xFF) {
      const uint8_t code = data[at + 1];
      if (code != 0x00 && code != 0xFF && (code < 0xD0 || code > 0xD7)) return at;
    }
    ++at;
  }
  return size;
}

}  // namespace

bool HasSoundJpegTables(const uint8_t* data, size_t size) {
  if (data == NULL || size < 2 || data[0] != 0xFF) return true;
  // The decoder takes fill bytes before the start-of-image marker too.
  size_t at = 1;
  while (at < size && data[at] == 0xFF) ++at;
  if (at >= size || data[at] != 0xD8) return true;
  ++at;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) {
      at = NextMarker(data, size, at);
      continue;
    }
    const uint8_t code = data[at + 1];
    if (code == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (code == kEndOfImage) return true;
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    const size_t length = ((size_t)data[at + 2] << 8) | data[at + 3];
    if (length < 2) return true;
    const size_t body = at + 4;
    const size_t bodyLength = length - 2;
    if (size - body < bodyLength) return code != kDefineHuffmanTables;
    if (code == kDefineHuffmanTables && !TablesFit(data + body, bodyLength)) return false;
    at = body + bodyLength;
    if (code == kStartOfScan) at = NextMarker(data, size, at);
  }
  return true;
}

}  // namespace pixport
