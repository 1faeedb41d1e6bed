// What the template macro language asks of the world outside the text: the
// moment, random draws, the screen, the colour options, the language, the
// folders, local date and time texts, machine registry values, URL fetches,
// the online and connection checks, the theme store's next picture and a
// clock for the expansion budget. The Windows build installs the real one;
// tests install a scripted one.
#ifndef ENGINE_MACROENVIRONMENT_H
#define ENGINE_MACROENVIRONMENT_H

#include "classlib/Core.h"

struct CMacroMoment {
  int year, month, day, hour, minute, second;
  int weekday;  // 0 Sunday .. 6 Saturday
};

// The render request as the macros see it.
struct CMacroRequest {
  CString theme;
  CString imagePath;
  int width;
  int height;
};

class IMacroEnvironment {
 public:
  virtual ~IMacroEnvironment() {}
  virtual CMacroMoment Now() = 0;
  // a .. b, both included.
  virtual int Random(int a, int b) = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // 0 wallpaper background, 1 icons background, 2 icons text.
  virtual COLORREF Colour(int which) = 0;
  virtual int Language() = 0;
  virtual BOOL IsWindows9x() = 0;
  // Both end with a separator.
  virtual CString ProgramFolder() = 0;
  virtual CString UserDataFolder() = 0;
  // The moment of the call in the user's short date and 24-hour time formats.
  virtual CString LocalDate() = 0;
  virtual CString LocalTime() = 0;
  // A text value under HKEY_LOCAL_MACHINE; FALSE when there is none.
  virtual BOOL ReadMachineValue(const char* key, const char* value, CString& out) = 0;
  // The text at url; FALSE (out undefined) when it cannot be fetched.
  virtual BOOL FetchUrl(const char* url, CString& out) = 0;
  virtual BOOL IsOffline() = 0;
  // TRUE when a connection to url can be made within limitMs.
  virtual BOOL CheckConnection(const char* url, unsigned limitMs) = 0;
  // The theme store's next picture in direction (1 next, -1 previous, 0
  // random, 2 the configured cycle): its path, or "dk-id://" + its entry
  // index with number; empty when there is none.
  virtual CString DrawWallpaper(int direction, BOOL number) = 0;
  // The full path of a template path ("Profile:" names, full paths, names
  // in the template folder); empty when refused.
  virtual CString ResolveTemplatePath(const char* name) = 0;
};

// The environment in use (never null) and its replacement (null: the
// built-in one). Returns the one replaced.
IMacroEnvironment& GetMacroEnvironment();
IMacroEnvironment* SetMacroEnvironment(IMacroEnvironment* environment);

// The built-in environment of this build.
IMacroEnvironment& GetDefaultMacroEnvironment();

#endif  // ENGINE_MACROENVIRONMENT_H
