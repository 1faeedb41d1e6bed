// The macro environment of the program: the system's clock and formats,
// the settings' colours, the registry, the network and the theme store. A
// moment can be fixed (the expansion tool and the tests).
#ifndef ENGINE_MACROENVIRONMENTWIN_H
#define ENGINE_MACROENVIRONMENTWIN_H

#include "engine/MacroEnvironment.h"

#ifdef _WIN32

class CSystemMacroEnvironment : public IMacroEnvironment {
 public:
  CSystemMacroEnvironment();
  // Every later Now, LocalDate and LocalTime gives this moment.
  void FixMoment(const SYSTEMTIME& moment);

  CMacroMoment Now() override;
  int Random(int a, int b) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  COLORREF Colour(int which) override;
  int Language() override;
  BOOL IsWindows9x() override;
  CString ProgramFolder() override;
  CString UserDataFolder() override;
  CString LocalDate() override;
  CString LocalTime() override;
  BOOL ReadMachineValue(const char* key, const char* value, CString& out) override;
  BOOL FetchUrl(const char* url, CString& out) override;
  BOOL IsOffline() override;
  BOOL CheckConnection(const char* url, unsigned limitMs) override;
  CString DrawWallpaper(int direction, BOOL number) override;
  CString ResolveTemplatePath(const char* name) override;

 private:
  SYSTEMTIME Moment() const;
  BOOL m_fixed;
  SYSTEMTIME m_moment;
};

#endif  // _WIN32

#endif  // ENGINE_MACROENVIRONMENTWIN_H
