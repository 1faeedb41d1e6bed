// CTrayWindow: the program's permanent main window. A hidden modeless
// dialog (template 100, shown only as the About box) that owns the
// notification-area icon, receives the program's private messages, the
// desktop's double-clicks, the tray commands and the hotkeys, and carries
// the change request that drives the wallpaper change job. It is also the
// program's IHostServices, handed to renderers and template extensions.
//
// pMainDialogWindow points to it from the end of start-up until its
// shutdown sequence begins to take it down; worker threads test it and the
// run state before they touch the window.
#ifndef SHELL_TRAYWINDOW_H
#define SHELL_TRAYWINDOW_H

#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/BitmapStatic.h"
#include "controls/LayoutManager.h"
#include "controls/SystemTray.h"
#include "shell/HintTip.h"
#include "support/HostServices.h"

class CThemesDialog;

// Private messages of the tray window.
enum {
  WM_DK_TRAYICON = WM_USER,
  WM_DK_DESKTOP_DBLCLK = 0x405,
  WM_DK_WALLPAPER_CHANGED = 0x406,
  WM_DK_DESKTOP_MOUSEMOVE = 0x408,
  WM_DK_DESKTOP_HOVER = 0x409,
  WM_DK_REAPPLY_ICON_LABELS = 0x40A
};

// The change request values.
enum {
  kChangeNext = 1,
  kChangePrevious = -1,
  kChangeRandom = 0,
  kChangeCurrentAgain = -2,
  kChangeRegenerate = -3,
  kChangeNone = -99
};

class CTrayWindow : public CDialog, public IHostServices {
 public:
  CTrayWindow();
  ~CTrayWindow() override;

  // IHostServices (shell/TrayHostServices.cpp).
  CString GetPicturePath(int direction) override;
  int AddZone(const RECT* rect, const char* action) override;
  int ShowBalloon(const char* text, const char* title) override;
  int DrawPicture(int index, HBITMAP* result, int width, int height, int withTemplates) override;

  // The tray icon, every call under one lock (shell/TrayIcon.cpp).
  void UpdateTrayTip(int idle);
  void ShowBusyTrayIcon(int iconId);
  void ShowIdleTrayIcon(HBITMAP wallpaper);
  // Ends a busy picture with the idle one shown before it: the wallpaper's
  // picture when there is one, else the program's icon.
  void RestoreIdleTrayIcon();
  void ShowTrayBalloon(const char* title, const char* text, DWORD infoFlags, UINT timeoutMs);
  void SetTrayTip(const char* text);
  void ShowTrayIcon();
  void HideTrayIcon();

  // Commands.
  void OnTrayOpen();
  void OnTrayExit();
  void OnAbout();
  // WM_HOTKEY, and the tray action of an action hotkey
  // (shell/ActionHotkeys.cpp).
  LRESULT OnHotKey(WPARAM id);
  int RunTrayAction(int action);
  // The desktop hint with text at the cursor; null hides it
  // (shell/DesktopHint.cpp).
  int ShowDesktopHint(const char* text);
  // The shutdown sequence: the window ends and the program with it.
  void ShutdownTray();

  // Opens the options of a template or a clock (index -1) over parent,
  // one at a time; 0 when they were not opened (shell/TrayTemplateOptions).
  int OpenTemplateOptions(CWnd* parent, CString firstItem, const char* title,
                          const char* filePath, int index);
  int OpenTemplateOptionsByName(CWnd* parent, CString name, CString firstItem);
  // The open template or clock options, else null.
  CWnd* GetTemplateOptions() const;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

  volatile int m_changeRequest;
  CThemesDialog* dlgDKorama;  // the themes window while it exists
  CHintTip m_hint;            // the desktop hint
  CLayoutManager m_layout;
  volatile int m_runState;    // -1 not running or shutting down, 1 running
  CBitmapStatic m_logo;
  CSystemTray m_trayIcon;
  HICON m_hMainIcon;
  HICON m_hWallpaperIcon;    // the idle icon made from the wallpaper, or null

 protected:
  void SetAboutTexts();
  void InstallLinks();
  void RemoveLinks();
  LRESULT OnDesktopClick(UINT message, LPARAM lParam);
  LRESULT OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

  CCriticalSection m_trayLock;  // every tray-icon call
  LONG m_exitBusy;              // re-entry counter of the exit command
  int m_logoLoaded;
  int m_aboutShown;
  int m_linksInstalled;
};

// The tray window; null before it exists and once its shutdown began.
extern CTrayWindow* volatile pMainDialogWindow;

#endif  // SHELL_TRAYWINDOW_H
