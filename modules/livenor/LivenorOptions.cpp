/*
 * Turns the animation's options into their stored bytes and back, and maps dialog input to values
 * the options may hold. Reading decodes the fields into a local copy and checks each before
 * handing anything over, while writing stores what it is given unchecked. The frame size table
 * serves both the check of a stored block and the dialog's choice, so the two agree on the sizes
 * allowed.
 */
#include "modules/livenor/LivenorOptions.h"

namespace {

struct CFrameSize {
  DWORD width;
  DWORD height;
};

// The order is the dialog's list index, and ResolutionIndexForWidth repeats these widths as
// thresholds, so change them together.
const CFrameSize kFrameSizes[] = {{320, 200}, {640, 480}, {1024, 768}, {1280, 1024}};
const int kFrameSizeCount = sizeof(kFrameSizes) / sizeof(kFrameSizes[0]);

DWORD ReadLittleEndian(const BYTE* p) {
  // Each byte is widened before the shift; as a plain int, a top byte of 128 or more would reach
  // the sign bit.
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

void WriteLittleEndian(DWORD value, BYTE* p) {
  p[0] = (BYTE)(value & 0xFF);
  p[1] = (BYTE)((value >> 8) & 0xFF);
  p[2] = (BYTE)((value >> 16) & 0xFF);
  p[3] = (BYTE)((value >> 24) & 0xFF);
}

int IsDialogFrameSize(DWORD width, DWORD height) {
  for (int i = 0; i < kFrameSizeCount; ++i) {
    if (kFrameSizes[i].width == width && kFrameSizes[i].height == height) return 1;
  }
  return 0;
}

}  // namespace

CLivenorOptions LivenorDefaultOptions() {
  CLivenorOptions options = {kQualityNormal, 640, 480, 50, kEffectWater};
  return options;
}

CLivenorOptions LivenorFallbackOptions() {
  CLivenorOptions options = LivenorDefaultOptions();
  options.period = 200;
  return options;
}

int ReadLivenorOptionsBlock(const BYTE* data, DWORD size, CLivenorOptions* out) {
  if (data == NULL || out == NULL || size != kLivenorOptionsSize) return 0;
  CLivenorOptions read;
  read.quality = ReadLittleEndian(data);
  read.frameWidth = ReadLittleEndian(data + 4);
  read.frameHeight = ReadLittleEndian(data + 8);
  read.period = ReadLittleEndian(data + 12);
  read.effect = ReadLittleEndian(data + 16);
  // The fields are unsigned, so a negative stored number appears as a huge one and fails this
  // upper limit.
  if (read.quality > kQualityHigh) return 0;
  if (!IsDialogFrameSize(read.frameWidth, read.frameHeight)) return 0;
  if (read.period < kLivenorMinPeriod) return 0;
  if (read.effect >= kEffectCount) return 0;
  *out = read;
  return 1;
}

void WriteLivenorOptionsBlock(const CLivenorOptions& options, BYTE out[20]) {
  WriteLittleEndian(options.quality, out);
  WriteLittleEndian(options.frameWidth, out + 4);
  WriteLittleEndian(options.frameHeight, out + 8);
  WriteLittleEndian(options.period, out + 12);
  WriteLittleEndian(options.effect, out + 16);
}

// A width between two entries takes the lower one: 800 gives index 1.
int ResolutionIndexForWidth(DWORD width) {
  if (width >= 1280) return 3;
  if (width >= 1024) return 2;
  if (width >= 640) return 1;
  return 0;
}

void ApplyResolutionIndex(int index, CLivenorOptions* options) {
  if (index < 1 || index >= kFrameSizeCount) index = 0;
  options->frameWidth = kFrameSizes[index].width;
  options->frameHeight = kFrameSizes[index].height;
}

DWORD RefreshPeriodFromText(const char* text) {
  unsigned long long value = 0;
  if (text != NULL) {
    while (*text == ' ') ++text;
    for (; *text >= '0' && *text <= '9'; ++text) {
      value = value * 10 + (unsigned)(*text - '0');
      // Clamping after each digit keeps the next multiplication well inside 64 bits, however long
      // the text. "5000000000" ends as 4294967295, "75 ms" as 75, and text without leading digits
      // as 0, raised to 10 below.
      if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
    }
  }
  if (value < kLivenorMinPeriod) value = kLivenorMinPeriod;
  return (DWORD)value;
}
