// A check that a Truevision TGA file holds all the pixels its header
// promises, before it is decoded: the decoder itself would fill a cut-off
// picture with black instead of refusing it.
#ifndef STANDINS_PIXPORT_TGALAYOUT_H
#define STANDINS_PIXPORT_TGALAYOUT_H

#include <stddef.h>
#include <stdint.h>

namespace pixport {

// True for a colour-mapped, true-colour or grey TGA picture (plain or
// run-length encoded) whose header is sound and whose data covers every
// pixel.
bool IsCompleteTga(const uint8_t* data, size_t size);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_TGALAYOUT_H
