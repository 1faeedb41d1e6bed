// The animated desktop's overlay: a flipping surface at the frame size,
// stretched over the whole screen and shown only where the desktop has the
// colour key. Set-up failures are reported in one message box each.
#ifndef MODULES_LIVENOR_OVERLAYSURFACE_H
#define MODULES_LIVENOR_OVERLAYSURFACE_H

#include "modules/livenor/FramePresenter.h"
#include "modules/livenor/OverlayDevice.h"

// Shows one set-up failure to the user.
typedef void (*OverlayErrorReporter)(const char* text);

extern const char kOverlayInitFailed[];
extern const char kOverlayNoHardware[];
extern const char kOverlayCreateFailed[];
extern const char kOverlayShowFailed[];

class COverlaySurface : public IFramePresenter {
 public:
  // The screen size is read when the overlay is made; a null reporter
  // shows a message box without owner titled "Error".
  COverlaySurface(IOverlayDevice* device, OverlayErrorReporter reporter);
  virtual ~COverlaySurface() {}

  int CreateOverlay(const CLivenorState& state) override;
  void DestroyOverlay() override;
  int PresentFrame(const CLivenorState& state) override;

  // The format the driver accepted, -1 before.
  int Format() const { return m_format; }
  // The screen size the overlay stretches to; 0 reads the system's.
  void SetScreenSize(int width, int height);

 private:
  int Fail(const char* text);
  int Upload(int surface, const CLivenorState& state);

  IOverlayDevice* m_device;
  OverlayErrorReporter m_reporter;
  int m_format;
  int m_screenWidth;
  int m_screenHeight;
};

#endif  // MODULES_LIVENOR_OVERLAYSURFACE_H
