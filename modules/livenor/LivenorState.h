// The animated desktop's state: options, the frame buffer, the effect
// parameters, the copy of the wallpaper the frames are drawn from, the
// shifter's band and the constants of the wind. Plain data, shared by the
// effects (which build natively too) and the module around them.
#ifndef MODULES_LIVENOR_LIVENORSTATE_H
#define MODULES_LIVENOR_LIVENORSTATE_H

#include <vector>

#include "classlib/Core.h"
#include "modules/livenor/LivenorOptions.h"
#include "support/Dib32.h"

// The effects' own generator, the one of the C run time of the platform
// (x = x * 214013 + 2531011, bits 16-30: 0..32767), kept here so that
// frames are the same in every build and a test can seed it.
struct CLivenorRandom {
  DWORD state;
};
void SeedLivenorRandom(CLivenorRandom* random, DWORD seed);
int LivenorRand(CLivenorRandom* random);
// LivenorRand() / 32767: 0..1.
double LivenorRnd(CLivenorRandom* random);

// The shifter's band: columns x0..x1 - 1, rows y0..y1 - 1 of the frame.
struct CShifterBand {
  int x0, x1, y0, y1;
};

// Drawn once per loading of the module, at the frame size of that moment.
struct CWindConstants {
  double w1, w2, w3, w4, w7, w8, w9, w10;
  double phase;
  int px[4];
  int py[4];
  double scale;
};

// The colour key of the overlay: red 8, green 0, blue 16.
const DWORD kLivenorColourKey = 0x100008;

class CLivenorState {
 public:
  CLivenorState();
  ~CLivenorState();

  // A new zeroed frame buffer at the options' frame size (any old one
  // freed): 1, or 0 without one.
  int AllocateFrame();
  void FreeFrame();

  CLivenorOptions options;
  // frameWidth x frameHeight pixels 0x00RRGGBB, row 0 at the top; the
  // size it was allocated at, which the options may have left since.
  DWORD* frame;
  int frameWidth;
  int frameHeight;
  double a1, a2, a3, t, a5, a6, a7, s;
  int on;
  // The wallpaper the frames are drawn from (rows bottom-up).
  CDib32 wallpaper;
  CShifterBand band;
  int shifterStarted;
  // 0 left, 1 up, 2 right, 3 down; 4 moves nothing.
  int direction;
  CWindConstants wind;
  // The part of the wind's strength that stays the same from frame to
  // frame, per frame pixel (NaN until first needed); emptied with the frame.
  std::vector<double> windFixedTerms;
  CLivenorRandom random;

 private:
  CLivenorState(const CLivenorState&) = delete;
  CLivenorState& operator=(const CLivenorState&) = delete;
};

#endif  // MODULES_LIVENOR_LIVENORSTATE_H
