// The few DirectDraw operations the animated desktop's overlay needs, so
// that the set-up can run over the real driver or over a fake one.
#ifndef MODULES_LIVENOR_OVERLAYDEVICE_H
#define MODULES_LIVENOR_OVERLAYDEVICE_H

#include "classlib/Core.h"
#include "modules/livenor/OverlayCaps.h"

// A locked surface: its memory, row pitch, size and pixel format.
struct CSurfaceLock {
  BYTE* bits;
  int pitch;
  int width;
  int height;
  int format;
};

enum OverlaySurfaceKind { kOverlayFront = 0, kOverlayBack = 1 };

class IOverlayDevice {
 public:
  // Loads the driver, makes the DirectDraw object at the normal
  // cooperative level and the primary surface: 1, or 0 with all of it
  // released again.
  virtual int Open() = 0;
  virtual int GetCaps(COverlayCaps* caps) = 0;
  // A flipping overlay of width x height with one back buffer in the
  // format (FrameUpload's OverlayFormat): 1 when the driver accepts it.
  virtual int CreateOverlaySurface(int format, int width, int height) = 0;
  virtual int AttachBackBuffer() = 0;
  virtual int Lock(int surface, CSurfaceLock* lock) = 0;
  virtual void Unlock(int surface) = 0;
  // The colour as a pixel value of the primary surface.
  virtual DWORD PrimaryPixelValue(DWORD colour) = 0;
  // Shows the overlay's source rectangle over the destination rectangle
  // of the screen where the screen shows the key pixel value: 1 or 0.
  virtual int Show(const RECT& source, const RECT& destination, DWORD key) = 0;
  // Primary surface, overlay and back buffer all there.
  virtual int HasSurfaces() = 0;
  virtual int PrimaryLost() = 0;
  virtual int Flip() = 0;
  // Releases the back buffer, hides and releases the overlay, releases the
  // primary surface and DirectDraw and frees the driver.
  virtual void Close() = 0;

 protected:
  ~IOverlayDevice() {}
};

#ifdef _WIN32
// The system's DirectDraw 7, "ddraw.dll" loaded from the system folder.
IOverlayDevice* GetDirectDrawDevice();
#endif

#endif  // MODULES_LIVENOR_OVERLAYDEVICE_H
