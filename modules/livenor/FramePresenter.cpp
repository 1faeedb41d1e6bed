/*
 * Paces the rebuilding of a lost overlay, keeping its only memory between calls in the caller's
 * tick.
 */
#include "modules/livenor/FramePresenter.h"

int RecreateLostOverlay(IFramePresenter* presenter, const CLivenorState& state, DWORD now,
                        DWORD* lastAttempt) {
  if (presenter == NULL || lastAttempt == NULL) return 0;
  // The unsigned difference stays right when the tick count wraps past zero.
  if (*lastAttempt != 0 && now - *lastAttempt <= kRecreateIntervalMs) return 0;
  // A tick of 0 would read as "none pending".
  *lastAttempt = now != 0 ? now : 1;
  presenter->DestroyOverlay();
  if (presenter->CreateOverlay(state) != 0) return 0;
  *lastAttempt = 0;
  return 1;
}
