/*
 * Drives an IOverlayDevice through the life of a flipping overlay. Creation runs in a fixed order:
 * open, check the capabilities, find a format, fill the front buffer, show. A failure after
 * opening closes the device again, and each failure is reported once and returned as -1. After
 * that, each frame is written to the back buffer and flipped to the front.
 */
#include "modules/livenor/OverlaySurface.h"

#include "modules/livenor/FrameUpload.h"

const char kOverlayInitFailed[] = "Failed to initialize DirectDraw.";
const char kOverlayNoHardware[] =
    "Your hardware doesn't support the overlay surfaces we are trying to create.";
const char kOverlayCreateFailed[] = "Failed to create the overlay surface.";
const char kOverlayShowFailed[] = "Failed to show the overlay surface";

namespace {

void ShowErrorBox(const char* text) { MessageBoxA(NULL, text, "Error", MB_OK); }

}  // namespace

COverlaySurface::COverlaySurface(IOverlayDevice* device, OverlayErrorReporter reporter)
    : m_device(device),
      m_reporter(reporter ? reporter : ShowErrorBox),
      m_format(-1),
      m_screenWidth(0),
      m_screenHeight(0) {}

void COverlaySurface::SetScreenSize(int width, int height) {
  m_screenWidth = width;
  m_screenHeight = height;
}

int COverlaySurface::Fail(const char* text) {
  m_reporter(text);
  return -1;
}

int COverlaySurface::Upload(int surface, const CLivenorState& state) {
  CSurfaceLock lock = {NULL, 0, 0, 0, 0};
  // Without a lock there is no memory to write to, and nothing to unlock.
  if (!m_device->Lock(surface, &lock)) return 0;
  UploadFrame(state.frame, state.frameWidth, state.frameHeight, lock.bits, lock.pitch, lock.width,
              lock.height, lock.format);
  m_device->Unlock(surface);
  return 1;
}

int COverlaySurface::CreateOverlay(const CLivenorState& state) {
  // No Close is needed here, because a failed Open has already released everything it made.
  if (m_device == NULL || !m_device->Open()) return Fail(kOverlayInitFailed);
  const int screenWidth = m_screenWidth > 0 ? m_screenWidth : GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = m_screenHeight > 0 ? m_screenHeight : GetSystemMetrics(SM_CYSCREEN);
  COverlayCaps caps = {0, 0, 0, 0, 0, 0, 0};
  if (!m_device->GetCaps(&caps) || !OverlayCapsFit(caps, screenWidth, state.frameWidth)) {
    // Closed before reporting, since the default reporter's message box waits for the user.
    m_device->Close();
    return Fail(kOverlayNoHardware);
  }
  m_format = -1;
  // Formats are tried in the order of their numbers, and the first one the driver accepts ends the
  // loop.
  for (int format = 0; format < kFormatCount && m_format < 0; ++format) {
    if (m_device->CreateOverlaySurface(format, state.frameWidth, state.frameHeight)) m_format = format;
  }
  // The front buffer is filled before Show, so that the overlay appears with a frame already in
  // it.
  if (m_format < 0 || !m_device->AttachBackBuffer() || !Upload(kOverlayFront, state)) {
    m_device->Close();
    m_format = -1;
    return Fail(kOverlayCreateFailed);
  }
  const RECT source = {0, 0, state.frameWidth, state.frameHeight};
  const RECT destination = {0, 0, screenWidth, screenHeight};
  // The key is compared with pixels of the primary surface, so the colour must first be turned
  // into that surface's pixel value.
  const DWORD key = m_device->PrimaryPixelValue(kLivenorColourKey);
  if (!m_device->Show(source, destination, key)) {
    m_device->Close();
    m_format = -1;
    return Fail(kOverlayShowFailed);
  }
  return 0;
}

void COverlaySurface::DestroyOverlay() {
  if (m_device != NULL) m_device->Close();
  m_format = -1;
}

int COverlaySurface::PresentFrame(const CLivenorState& state) {
  if (m_device == NULL || !m_device->HasSurfaces() || m_device->PrimaryLost()) return kPresentLost;
  // A back buffer that can't be locked counts as a failed flip, not as a lost overlay.
  if (!Upload(kOverlayBack, state)) return kPresentFlipFailed;
  return m_device->Flip() ? kPresentShown : kPresentFlipFailed;
}
