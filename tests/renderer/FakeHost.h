// A host that records the zones a renderer registers.
#include "support/HostServices.h"

#ifndef TESTS_RENDERER_FAKEHOST_H
#define TESTS_RENDERER_FAKEHOST_H

// Gives fixed answers to every call, so a test subclass overrides just the picture methods it
// needs.
class CFakeHost : public IHostServices {
 public:
  CStringArray actions;
  CArray<RECT, const RECT&> rects;

  CString GetPicturePath(int) override { return CString(); }
  int AddZone(const RECT* rect, const char* action) override {
    // A null argument adds to neither array, keeping rects[i] and actions[i] on the same zone.
    if (rect == NULL || action == NULL) return 1;
    rects.Add(*rect);
    actions.Add(action);
    return 1;
  }
  int ShowBalloon(const char*, const char*) override { return 1; }
  // Returns 1 but leaves the caller's bitmap handle unwritten.
  int DrawPicture(int, HBITMAP*, int, int, int) override { return 1; }
};

#endif  // TESTS_RENDERER_FAKEHOST_H
