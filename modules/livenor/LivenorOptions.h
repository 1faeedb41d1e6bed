// The animated desktop's options block: five little-endian 32-bit numbers
// (quality, frame width, frame height, refresh period in ms, effect) kept as
// one 20-byte binary registry value, and the rules the options dialog
// applies to what the user chose.
#ifndef MODULES_LIVENOR_LIVENOROPTIONS_H
#define MODULES_LIVENOR_LIVENOROPTIONS_H

#include "classlib/Core.h"

enum LivenorQuality { kQualityLow = 0, kQualityNormal = 1, kQualityHigh = 2 };
enum LivenorEffect {
  kEffectWater = 0,
  kEffectLight = 1,
  kEffectNoise = 2,
  kEffectShifter = 3,
  kEffectWind = 4,
  kEffectCount = 5
};

struct CLivenorOptions {
  DWORD quality;
  DWORD frameWidth;
  DWORD frameHeight;
  DWORD period;
  DWORD effect;
};

const DWORD kLivenorOptionsSize = 20;
const DWORD kLivenorMinPeriod = 10;

// The values the module starts with when it is loaded: Normal, 640 x 480,
// 50 ms, water.
CLivenorOptions LivenorDefaultOptions();
// The values used when the stored block cannot be read: as the defaults,
// with a 200 ms period.
CLivenorOptions LivenorFallbackOptions();

// Reads a stored block. 1 when it is exactly 20 bytes and every field lies
// in what the dialog can set (quality 0-2, one of the four frame sizes, a
// period of at least 10 ms, effect 0-4); else 0 and *out is left alone, so
// that a damaged value can never size the frame buffer.
int ReadLivenorOptionsBlock(const BYTE* data, DWORD size, CLivenorOptions* out);
// The 20 bytes of the block, little-endian whatever the machine.
void WriteLivenorOptionsBlock(const CLivenorOptions& options, BYTE out[20]);

// The dialog's resolution list: "320x200", "640x480", "1024x768",
// "1280x1024". The index shown for a frame width (3 from 1280, 2 from
// 1024, 1 from 640, else 0), and the frame size an index chooses (any
// index other than 1-3 gives 320 x 200).
int ResolutionIndexForWidth(DWORD width);
void ApplyResolutionIndex(int index, CLivenorOptions* options);
// The refresh text as the dialog stores it: the leading digits read as a
// number (saturating), raised to 10 ms when below.
DWORD RefreshPeriodFromText(const char* text);

#endif  // MODULES_LIVENOR_LIVENOROPTIONS_H
