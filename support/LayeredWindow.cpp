/*
 * Switches a window's layered style and sets its opacity or colour key through a User32 entry
 * looked up at run time. The static holder in GetUser32Binding loads the library once and shares
 * the result with both setters. The attributes take effect only on a window that already has the
 * layered style, so SetLayeredStyle comes first.
 */
#include "support/LayeredWindow.h"

namespace {

class CUser32Holder {
 public:
  CUser32Holder() {
    m_binding.module = LoadLibraryA("User32.dll");
    m_binding.setLayeredWindowAttributes = NULL;
    if (m_binding.module != NULL) {
      m_binding.setLayeredWindowAttributes = reinterpret_cast<SetLayeredWindowAttributesFn>(
          reinterpret_cast<void*>(GetProcAddress(m_binding.module, "SetLayeredWindowAttributes")));
    }
  }
  ~CUser32Holder() {
    if (m_binding.module != NULL) FreeLibrary(m_binding.module);
  }
  CUser32Holder(const CUser32Holder&) = delete;
  CUser32Holder& operator=(const CUser32Holder&) = delete;

  const CUser32Binding& Binding() const { return m_binding; }

 private:
  CUser32Binding m_binding;
};

}  // namespace

const CUser32Binding& GetUser32Binding() {
  static CUser32Holder holder;
  return holder.Binding();
}

int SetLayeredStyle(HWND window, int on) {
  if (GetUser32Binding().module == NULL) return 0;
  const LONG style = GetWindowLongA(window, GWL_EXSTYLE);
  SetWindowLongA(window, GWL_EXSTYLE, on ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED));
  return 1;
}

int SetLayeredAttributes(HWND window, DWORD value, int byPercent) {
  SetLayeredWindowAttributesFn call = GetUser32Binding().setLayeredWindowAttributes;
  if (call == NULL) return 0;
  if (byPercent) {
    // Scales percent to 0..255, rounding down: 50 gives 127, while 200 gives 510 and is capped
    // below.
    DWORD alpha = (value & 0xFF) * 255 / 100;
    if (alpha > 255) alpha = 255;  // more than 100 percent is opaque
    return call(window, 0, (BYTE)alpha, LWA_ALPHA) ? 1 : 0;
  }
  return call(window, (COLORREF)value, 255, LWA_COLORKEY) ? 1 : 0;
}
