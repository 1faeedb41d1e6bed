// What shows the animated desktop's frames: the overlay surface on real
// hardware, a memory surface in tests. The module holds one and calls it
// from one thread at a time.
#ifndef MODULES_LIVENOR_FRAMEPRESENTER_H
#define MODULES_LIVENOR_FRAMEPRESENTER_H

#include "modules/livenor/LivenorState.h"

// Results of PresentFrame.
enum PresentResult { kPresentShown = 0, kPresentLost = -1, kPresentFlipFailed = -2 };

class IFramePresenter {
 public:
  // Sets the overlay up at the state's frame size and shows the current
  // frame: 0, or -1 once the reason has been reported to the user.
  virtual int CreateOverlay(const CLivenorState& state) = 0;
  // Hides and releases everything CreateOverlay made; safe when nothing
  // was made.
  virtual void DestroyOverlay() = 0;
  // Shows the state's frame: a PresentResult.
  virtual int PresentFrame(const CLivenorState& state) = 0;

 protected:
  ~IFramePresenter() {}
};

// The shortest time between two attempts to set the overlay up again.
const DWORD kRecreateIntervalMs = 10000;

// After a frame found the overlay missing or its primary surface lost:
// unless an attempt was made kRecreateIntervalMs or less before now
// (*lastAttempt, 0 when none is pending), notes now, sets the overlay up
// afresh and clears the note when that succeeds. 1 when it was set up
// again, 0 when it failed or was not tried.
int RecreateLostOverlay(IFramePresenter* presenter, const CLivenorState& state, DWORD now,
                        DWORD* lastAttempt);

#endif  // MODULES_LIVENOR_FRAMEPRESENTER_H
