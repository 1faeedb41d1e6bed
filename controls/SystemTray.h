// CSystemTray: one icon in the notification area, with its tooltip, a
// popup menu on right click, a default command on left double-click and
// balloon notices.
//
// The object is the C++ side of an invisible pop-up window of its own,
// which receives the icon's notifications unless Create names another
// window (that window then passes them to HandleTrayMessage). Hiding takes
// the icon out of the notification area but keeps its data for ShowIcon;
// when the taskbar is recreated ("TaskbarCreated") a shown icon is added
// again. The icon belongs to the thread that created the object.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_SYSTEMTRAY_H
#define CONTROLS_SYSTEMTRAY_H

#include <shellapi.h>

// The longest line of a balloon's text.
const int kBalloonLineLength = 60;
// Turns, in place, the space before each point where a line of the text
// would grow past lineLength characters into a line break (a word longer
// than a line stays whole); the text keeps its length.
void WrapBalloonText(char* text, int lineLength);

class CSystemTray : public CWnd {
  DECLARE_DYNAMIC(CSystemTray)

 public:
  // Builds the menu shown on right click: a new CMenu holding a popup
  // menu, which the tray icon deletes after use; null for no menu.
  typedef CMenu* (*MenuBuilder)(void* user);
  typedef void (*MouseMoveCallback)(void* user);

  CSystemTray();
  ~CSystemTray() override;

  // 1 when the icon was added, else 0 (also when created hidden or
  // without an icon, and on Windows 3.x). id also names the menu resource
  // used when no menu builder is set (its first submenu). Menu commands go
  // to commandTarget, or to the application's main window when it is null.
  int Create(CWnd* callbackWnd, UINT callbackMessage, LPCSTR tooltip, HICON icon, UINT id,
             CWnd* commandTarget, BOOL hidden);

  void RemoveIcon();
  void HideIcon();
  void ShowIcon();
  // Each returns 0 while the icon was never added, 1 while it is hidden
  // (the change shows with the next ShowIcon), else the shell's answer.
  // The caller keeps the icon.
  int SetIcon(HICON icon, BOOL keep = FALSE);
  int SetIconResource(UINT id);
  // A text longer than 63 characters keeps its first 60 and gets "...".
  // While the menu is open the new text waits for it to close (1).
  int SetTooltipText(LPCSTR text);
  // 0 also when the shell shows no balloons. The title is cut to 63
  // characters and the text to 255, broken into lines of at most
  // kBalloonLineLength characters at spaces (WrapBalloonText); flags 0
  // mean NIIF_INFO.
  int ShowTrayBalloon(LPCSTR title, LPCSTR text, DWORD infoFlags, UINT timeoutMs);
  int SetMenuDefaultItem(UINT item, BOOL byPosition);
  void SetCallbacks(MenuBuilder builder, MouseMoveCallback mouseMove, void* user);

  // The icon's notification: 1 when it was this icon's and was handled.
  virtual int HandleTrayMessage(WPARAM id, LPARAM mouseMessage);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Whether the shell shows balloons (computed by the first Create).
  static BOOL ShellHasBalloons();

  volatile LONG m_mouseBusy;    // re-entry counter of the mouse handling
  volatile LONG m_builderBusy;  // re-entry counter of the menu builder
  UINT m_taskbarCreated;        // the registered "TaskbarCreated" message
  MenuBuilder m_menuBuilder;
  MouseMoveCallback m_mouseMove;
  void* m_user;
  int m_added;   // 1 while the icon is in the notification area
  int m_hidden;  // 1 while the icon is taken out on request
  NOTIFYICONDATAA m_tnd;  // used with the 488-byte (balloon) or 88-byte size
  UINT m_defaultItem;
  int m_defaultByPosition;
  CWnd* m_commandTarget;
  volatile LONG m_menuOpen;  // 1 while the right click's menu is open

 protected:
  // The menu to show: the builder's (*built), or the first submenu of
  // the resource menu (*loaded); ReleaseMenu frees whichever was made.
  HMENU ObtainMenu(CMenu** built, HMENU* loaded);
  void ReleaseMenu(CMenu* built, HMENU loaded);
  BOOL NeverAdded() const { return !m_added && !m_hidden; }
  // Gives the shown icon an empty tip (its text is kept): 1 when it did.
  int BlankTip();
  int Modify(UINT flags);
};

// Hides the visible tooltip windows of a process (TTM_POP); returns how
// many there were. The right click's menu pops the shell's before it opens.
int PopTooltipsOfProcess(DWORD process);

#endif  // CONTROLS_SYSTEMTRAY_H
