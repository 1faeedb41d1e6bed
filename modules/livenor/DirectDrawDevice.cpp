// The overlay device over the system's DirectDraw 7.
#include "modules/livenor/OverlayDevice.h"

#include <ddraw.h>

#include "modules/livenor/FrameUpload.h"
#include "support/SystemLibrary.h"

namespace {

// DirectDrawCreateEx is looked up by name at run time, so this code needs no import from
// ddraw.dll. The signature, WINAPI included, must match the system's function exactly.
typedef HRESULT(WINAPI* DirectDrawCreateExFn)(GUID* driver, LPVOID* object, REFIID iid,
                                              IUnknown* outer);

// Defined here so that this code need not link dxguid.lib for it; DirectDrawCreateEx accepts no
// other interface id.
const GUID kIidDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

template <class T>
void Release(T** object) {
  // A null pointer is skipped and the pointer is cleared afterwards, so releasing twice does no
  // harm. Close relies on this after a half-finished Open.
  if (*object != NULL) (*object)->Release();
  *object = NULL;
}

// An RGB pixel format of the given depth and channel masks.
void SetRgb(DDPIXELFORMAT* pf, DWORD bits, DWORD red, DWORD green, DWORD blue) {
  pf->dwFlags = DDPF_RGB;
  pf->dwRGBBitCount = bits;
  pf->dwRBitMask = red;
  pf->dwGBitMask = green;
  pf->dwBBitMask = blue;
}

// The pixel format of an overlay format, as the driver is asked for it.
DDPIXELFORMAT PixelFormatOf(int format) {
  DDPIXELFORMAT pf;
  // DirectDraw reads the structure by its flags and dwSize, so the fields not set below must be
  // zero.
  ZeroMemory(&pf, sizeof(pf));
  pf.dwSize = sizeof(pf);
  switch (format) {
    case kFormatRgb32:
      SetRgb(&pf, 32, 0xFF0000, 0x00FF00, 0x0000FF);
      break;
    case kFormatRgb24:
      SetRgb(&pf, 24, 0xFF0000, 0x00FF00, 0x0000FF);
      break;
    case kFormatRgb565:
      SetRgb(&pf, 16, 0xF800, 0x07E0, 0x001F);
      break;
    case kFormatRgb555:
      SetRgb(&pf, 16, 0x7C00, 0x03E0, 0x001F);
      break;
    case kFormatUyvy:
      pf.dwFlags = DDPF_FOURCC;
      pf.dwFourCC = MAKEFOURCC('U', 'Y', 'V', 'Y');
      break;
    // A format not listed above is asked for as YUY2; no value fails here, and the driver's answer
    // decides.
    default:
      pf.dwFlags = DDPF_FOURCC;
      pf.dwFourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
      break;
  }
  return pf;
}

// The overlay format a locked surface reports.
int FormatOf(const DDPIXELFORMAT& pf) {
  // The FOURCC flag is tested first because the RGB depth and masks describe nothing in a FOURCC
  // format. Any code but UYVY counts as YUY2.
  if (pf.dwFlags & DDPF_FOURCC) {
    return pf.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y') ? kFormatUyvy : kFormatYuy2;
  }
  if (pf.dwRGBBitCount == 32) return kFormatRgb32;
  if (pf.dwRGBBitCount == 24) return kFormatRgb24;
  // Both 16-bit layouts have the same depth, so the green mask tells them apart: 0x03E0 has five
  // green bits, 0x07E0 has six.
  return pf.dwGBitMask == 0x03E0 ? kFormatRgb555 : kFormatRgb565;
}

// Owns the library and the surfaces built on it. The order is Open, CreateOverlaySurface,
// AttachBackBuffer, then drawing, Show and Flip. A method whose object does not exist yet reports
// 0 instead of using a null pointer, except PrimaryLost, which then reports a loss.
class CDirectDrawDevice : public IOverlayDevice {
 public:
  CDirectDrawDevice() : m_library(NULL), m_ddraw(NULL), m_primary(NULL), m_overlay(NULL), m_back(NULL) {}

  int Open() override {
    Close();
    m_library = LoadSystemLibrary("ddraw.dll");
    DirectDrawCreateExFn create =
        m_library ? (DirectDrawCreateExFn)(void*)GetProcAddress(m_library, "DirectDrawCreateEx") : NULL;
    // The cooperative level must be set before any surface is created; DDSCL_NORMAL permits a null
    // window.
    if (create == NULL || FAILED(create(NULL, (LPVOID*)&m_ddraw, kIidDirectDraw7, NULL)) ||
        m_ddraw == NULL || FAILED(m_ddraw->SetCooperativeLevel(NULL, DDSCL_NORMAL))) {
      Close();
      return 0;
    }
    DDSURFACEDESC2 desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    // The primary surface is the screen itself, so it takes no size or format from here.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(m_ddraw->CreateSurface(&desc, &m_primary, NULL)) || m_primary == NULL) {
      Close();
      return 0;
    }
    return 1;
  }

  int GetCaps(COverlayCaps* caps) override {
    if (m_ddraw == NULL) return 0;
    DDCAPS hardware;
    ZeroMemory(&hardware, sizeof(hardware));
    hardware.dwSize = sizeof(hardware);
    if (FAILED(m_ddraw->GetCaps(&hardware, NULL))) return 0;
    caps->overlay = (hardware.dwCaps & DDCAPS_OVERLAY) != 0;
    caps->stretch = (hardware.dwCaps & DDCAPS_OVERLAYSTRETCH) != 0;
    // DirectDraw gives stretch factors in thousandths: 1000 is original size, 2000 is double.
    caps->minStretch = hardware.dwMinOverlayStretch;
    caps->maxStretch = hardware.dwMaxOverlayStretch;
    // The alignment field has a meaning only when its capability bit is set; 0 tells the caller
    // that there is no restriction.
    caps->alignDest = (hardware.dwCaps & DDCAPS_ALIGNSIZEDEST) ? hardware.dwAlignSizeDest : 0;
    caps->alignSource = (hardware.dwCaps & DDCAPS_ALIGNSIZESRC) ? hardware.dwAlignSizeSrc : 0;
    caps->destinationKey = (hardware.dwCKeyCaps & DDCKEYCAPS_DESTOVERLAY) != 0;
    return 1;
  }

  int CreateOverlaySurface(int format, int width, int height) override {
    if (m_ddraw == NULL) return 0;
    // The old pair goes before the new one is requested, since the hardware may have only one
    // overlay to give.
    Release(&m_back);
    Release(&m_overlay);
    DDSURFACEDESC2 desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    desc.dwBackBufferCount = 1;
    desc.ddpfPixelFormat = PixelFormatOf(format);
    if (FAILED(m_ddraw->CreateSurface(&desc, &m_overlay, NULL))) {
      m_overlay = NULL;
      return 0;
    }
    return m_overlay != NULL;
  }

  int AttachBackBuffer() override {
    if (m_overlay == NULL) return 0;
    DDSCAPS2 caps;
    ZeroMemory(&caps, sizeof(caps));
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // GetAttachedSurface adds a reference, so m_back is released separately from m_overlay.
    if (FAILED(m_overlay->GetAttachedSurface(&caps, &m_back))) m_back = NULL;
    return m_back != NULL;
  }

  // On 0 nothing is locked and the caller's structure is unchanged. After success, Unlock must
  // follow with the same surface constant before that surface is flipped.
  int Lock(int surface, CSurfaceLock* lock) override {
    IDirectDrawSurface7* target = surface == kOverlayBack ? m_back : m_overlay;
    if (target == NULL) return 0;
    DDSURFACEDESC2 desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(target->Lock(NULL, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, NULL))) return 0;
    lock->bits = (BYTE*)desc.lpSurface;
    // The pitch is the distance between rows in bytes and may exceed the width times the pixel
    // size.
    lock->pitch = (int)desc.lPitch;
    lock->width = (int)desc.dwWidth;
    lock->height = (int)desc.dwHeight;
    lock->format = FormatOf(desc.ddpfPixelFormat);
    return 1;
  }

  void Unlock(int surface) override {
    IDirectDrawSurface7* target = surface == kOverlayBack ? m_back : m_overlay;
    if (target != NULL) target->Unlock(NULL);
  }

  // The colour is drawn into the primary surface's first pixel through
  // GDI and read back as the surface stores it; the pixel is then put back.
  DWORD PrimaryPixelValue(DWORD colour) override {
    if (m_primary == NULL) return 0;
    HDC dc = NULL;
    COLORREF previous = 0;
    if (SUCCEEDED(m_primary->GetDC(&dc))) {
      previous = ::GetPixel(dc, 0, 0);
      ::SetPixel(dc, 0, 0, colour);
      // The DC must be released before the Lock below, because GetDC itself holds the surface
      // locked.
      m_primary->ReleaseDC(dc);
    }
    DWORD value = 0;
    DDSURFACEDESC2 desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(m_primary->Lock(NULL, &desc, DDLOCK_WAIT, NULL))) {
      value = *(const DWORD*)desc.lpSurface;
      const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
      // Four bytes were read, so at lower depths neighbouring pixels are cut off: 16 bits leaves
      // value & 0xFFFF. At 32 bits the shift would be undefined, hence the test.
      if (bits > 0 && bits < 32) value &= (1u << bits) - 1;
      m_primary->Unlock(NULL);
    }
    if (SUCCEEDED(m_primary->GetDC(&dc))) {
      ::SetPixel(dc, 0, 0, previous);
      m_primary->ReleaseDC(dc);
    }
    return value;
  }

  int Show(const RECT& source, const RECT& destination, DWORD key) override {
    if (m_overlay == NULL || m_primary == NULL) return 0;
    DDOVERLAYFX fx;
    ZeroMemory(&fx, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // Equal low and high values make a range of one colour. The overlay then shows only where the
    // primary surface holds that key.
    fx.dckDestColorkey.dwColorSpaceLowValue = key;
    fx.dckDestColorkey.dwColorSpaceHighValue = key;
    RECT src = source, dest = destination;
    return SUCCEEDED(m_overlay->UpdateOverlay(&src, m_primary, &dest,
                                              DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX, &fx));
  }

  int HasSurfaces() override { return m_primary != NULL && m_overlay != NULL && m_back != NULL; }

  int PrimaryLost() override { return m_primary == NULL || m_primary->IsLost() == DDERR_SURFACELOST; }

  // The flip exchanges the memory behind the two surfaces, so m_overlay and m_back stay valid and
  // the next frame is again drawn to m_back.
  int Flip() override { return m_overlay != NULL && SUCCEEDED(m_overlay->Flip(NULL, DDFLIP_WAIT)); }

  void Close() override {
    Release(&m_back);
    // The overlay is hidden while the primary still exists, as UpdateOverlay needs both. The
    // library is unloaded last because every Release runs code inside it.
    if (m_overlay != NULL && m_primary != NULL) m_overlay->UpdateOverlay(NULL, m_primary, NULL, DDOVER_HIDE, NULL);
    Release(&m_overlay);
    Release(&m_primary);
    Release(&m_ddraw);
    if (m_library != NULL) FreeLibrary(m_library);
    m_library = NULL;
  }

 private:
  HMODULE m_library;
  IDirectDraw7* m_ddraw;
  IDirectDrawSurface7* m_primary;
  IDirectDrawSurface7* m_overlay;
  IDirectDrawSurface7* m_back;
};

}  // namespace

// One device serves all callers. It is built on the first call and must not be deleted by them.
IOverlayDevice* GetDirectDrawDevice() {
  static CDirectDrawDevice device;
  return &device;
}
