// The desktop's side of showing a wallpaper: the plain system call, the
// desktop's web-content switch and the shell's Active Desktop object. They
// sit behind one small interface so that the wallpaper code can be tested
// with a recording stand-in; the program uses the system's own.
#include "classlib/Core.h"

#ifndef ENGINE_ACTIVEDESKTOP_H
#define ENGINE_ACTIVEDESKTOP_H

#ifdef _WIN32

// The operations of the Active Desktop object that the program uses, with
// the object's own results. Deleting the link releases the object.
class IActiveDesktopLink {
 public:
  virtual ~IActiveDesktopLink() {}
  // COMPONENTSOPT {12, enableComponents, activeDesktop}.
  virtual HRESULT SetDesktopItemOptions(BOOL enableComponents, BOOL activeDesktop) = 0;
  // WALLPAPEROPT {8, style} (WPSTYLE_TILE, WPSTYLE_CENTER).
  virtual HRESULT SetWallpaperOptions(DWORD style) = 0;
  virtual HRESULT SetWallpaper(const wchar_t* path) = 0;
  virtual HRESULT ApplyChanges(DWORD flags) = 0;
};

class IDesktopShell {
 public:
  virtual ~IDesktopShell() {}
  // SystemParametersInfo (SPI_SETDESKWALLPAPER) with the file, saved to the
  // profile and announced; FALSE when the system refused.
  virtual BOOL SetSystemWallpaper(const char* path) = 0;
  // Whether the desktop shows web content (SHGetSettings, SSF_DESKTOPHTML).
  virtual BOOL IsDesktopHtmlOn() = 0;
  // The Active Desktop object (COM initialised by the caller), or null
  // when it cannot be created. The caller deletes it.
  virtual IActiveDesktopLink* OpenActiveDesktop() = 0;
};

// COM initialised on the calling thread for the life of the object (and
// released again when this object initialised it).
class CComThreadScope {
 public:
  CComThreadScope();
  ~CComThreadScope();
  CComThreadScope(const CComThreadScope&) = delete;
  CComThreadScope& operator=(const CComThreadScope&) = delete;

 private:
  BOOL m_initialised;
};

// The desktop shell in use: the system's unless a test installed another.
IDesktopShell& GetDesktopShell();
// Installs a shell (null: the system's again); returns the one replaced,
// or null for the system's.
IDesktopShell* SetDesktopShell(IDesktopShell* shell);

// 1 when the desktop's web content is switched on.
int IsActiveDesktopEnabled();

// Switches Active Desktop and its components on or off: 1 when the object
// was created and every step succeeded, else 0.
int EnableActiveDesktop(int on);

#endif  // _WIN32

#endif  // ENGINE_ACTIVEDESKTOP_H
