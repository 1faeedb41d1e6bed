/*
 * Keeps the one shared pointer through which macro code reaches the outside world, falling back to
 * the built-in environment while none is installed. Outside Windows it also supplies that
 * fallback, which has a real clock and random draws but fixed answers for the rest.
 */
#include "engine/MacroEnvironment.h"

#include <atomic>

namespace {

std::atomic<IMacroEnvironment*> g_environment(nullptr);

}  // namespace

IMacroEnvironment& GetMacroEnvironment() {
  // Loaded once into a local, so a swap on another thread between the test and the use cannot
  // yield a null reference.
  IMacroEnvironment* environment = g_environment.load();
  return environment ? *environment : GetDefaultMacroEnvironment();
}

// Only the pointer is stored: the caller keeps the object alive while it is installed. Passing the
// returned value back restores the earlier state, null included.
IMacroEnvironment* SetMacroEnvironment(IMacroEnvironment* environment) {
  return g_environment.exchange(environment);
}

#ifndef _WIN32
// The native build has no system behind the macros: a plain environment
// with the clock and random generator of the C library and nothing else.
#include <stdio.h>
#include <time.h>

#include "support/TextHelpers.h"

namespace {

class CPlainMacroEnvironment : public IMacroEnvironment {
 public:
  CMacroMoment Now() override {
    const time_t now = time(NULL);
    struct tm parts;
    localtime_r(&now, &parts);
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    CMacroMoment moment = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                           parts.tm_hour,        parts.tm_min,     parts.tm_sec,
                           parts.tm_wday};
    return moment;
  }
  int Random(int a, int b) override { return RandomInRange(a, b); }
  int ScreenWidth() override { return 0; }
  int ScreenHeight() override { return 0; }
  COLORREF Colour(int) override { return 0; }
  int Language() override { return 0; }
  BOOL IsWindows9x() override { return FALSE; }
  CString ProgramFolder() override { return CString("./"); }
  CString UserDataFolder() override { return CString("./"); }
  CString LocalDate() override { return CString(); }
  CString LocalTime() override { return CString(); }
  BOOL ReadMachineValue(const char*, const char*, CString&) override { return FALSE; }
  BOOL FetchUrl(const char*, CString&) override { return FALSE; }
  BOOL IsOffline() override { return TRUE; }
  BOOL CheckConnection(const char*, unsigned) override { return FALSE; }
  CString DrawWallpaper(int, BOOL) override { return CString(); }
  CString ResolveTemplatePath(const char* name) override { return CString(name); }
};

}  // namespace

IMacroEnvironment& GetDefaultMacroEnvironment() {
  static CPlainMacroEnvironment environment;
  return environment;
}
#endif  // !_WIN32
