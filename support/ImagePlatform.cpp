#include "support/ImagePlatform.h"

namespace {

class CDisplayDC {
 public:
  CDisplayDC() : m_dc(CreateDCA("DISPLAY", NULL, NULL, NULL)) {}
  ~CDisplayDC() {
    if (m_dc) DeleteDC(m_dc);
  }
  HDC Handle() const { return m_dc; }

 private:
  HDC m_dc;
};

}  // namespace

HDC GetDisplayDC() {
  static const CDisplayDC display;
  return display.Handle();
}

BOOL IsWindows9x() {
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

BOOL IsWindows9xFamily() { return IsWindows9x(); }

CString GetSystemErrorText(DWORD code) {
  char buffer[1024] = {0};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1023, NULL);
  CString message(buffer);
  message.TrimRight();
  CString text;
  text.Format("%s (0x%X)", (const char*)message, (unsigned)code);
  return text;
}

INT_PTR RequestNoticeTitled(const char* title, const char* text, int timeoutMs) {
  (void)timeoutMs;
  MessageBoxA(NULL, text, title, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return 0;
}
