/*
 * Hotkey settings become system hotkeys on a window, and a press comes back as WM_HOTKEY through
 * CTrayWindow::OnHotKey. The id is reduced to an action number, which is turned into a menu
 * command and posted to the same window, so the work itself runs later from the message queue.
 * Registering does not clear earlier registrations, so after a change of the settings the
 * unregister call has to come first.
 */
#include "shell/ActionHotkeys.h"

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/TrayWindow.h"
#include "support/HotkeyManager.h"
#include "support/ReentryGuard.h"
#include "support/Translation.h"

namespace {

// The ids under which a hotkey's alternatives are registered.
const int kAlternativeBits[] = {0x4000, 0x8000, 0xC000};
// The ids 0 .. 9 are cleared as well: older builds registered there.
const int kLegacyIdCount = 10;

// One flag for the whole program: an action started for one window also blocks one for another.
LONG g_trayActionBusy = 0;

// Can still be null when there is no tray window, so callers check the result.
HWND TargetWindow(HWND window) { return window != NULL ? window : GetTrayWindowHandle(); }

}  // namespace

void GetActionHotkeyText(CString& out, int action, const char* prefix, const char* suffix) {
  out.Empty();
  if (action < 0 || action >= kActionHotkeyCount) return;
  const CString text = GetHotkeyText(objSettings.m_hotkeys[action]);
  if (text.IsEmpty()) return;
  out = prefix != NULL ? prefix : "";
  out += text;
  if (suffix != NULL) out += suffix;
}

int RegisterActionHotkeys(HWND window) {
  window = TargetWindow(window);
  CString failed;
  int failures = 0;
  for (int i = 0; i < kActionHotkeyCount; ++i) {
    const CHotkey& hotkey = objSettings.m_hotkeys[i];
    if (!hotkey.IsSet()) continue;
    if (RegisterHotkeyWithAlternatives(window, kActionHotkeyFirstId + i, hotkey)) continue;
    ++failures;
    failed += GetHotkeyText(hotkey);
    failed += ", ";
  }
  if (failures == 0) return 0;
  // Every failure added a trailing ", ", so two characters can always be cut: "A, B, " becomes "A,
  // B".
  failed = failed.Left(failed.GetLength() - 2);
  CString text = TranslateText(
      "Some hotkeys can`t be registered!\nMaybe they are used by other application\nFailed to "
      "register:");
  text += " ";
  text += failed;
  ShowInfoOwned(text, TranslateText("Dekorama: Hotkeys"),
                window != NULL ? CWnd::FromHandle(window) : NULL);
  return failures;
}

void UnregisterActionHotkeys(HWND window) {
  window = TargetWindow(window);
  // A null window would address hotkeys tied to the thread instead of to a window.
  if (window == NULL) return;
  for (int id = 0; id < kLegacyIdCount; ++id) ::UnregisterHotKey(window, id);
  for (int id = kActionHotkeyFirstId; id <= kActionHotkeyLastId; ++id) {
    ::UnregisterHotKey(window, id);
    // Id 106 gives index 6, past the six hotkeys, so it has no alternatives to remove.
    if (id - kActionHotkeyFirstId >= kActionHotkeyCount) continue;
    for (int bits : kAlternativeBits) ::UnregisterHotKey(window, id + bits);
  }
}

UINT GetTrayActionCommand(int action) {
  switch (action) {
    case 0:
      return ID_CHANGE_WALLPAPER;
    case 1:
      return ID_TRAY_OPEN;
    case 2:
      return ID_NEXT_WALLPAPER;
    case 3:
      return ID_PREV_WALLPAPER;
    case 4:
      return ID_NEW_DESKTOP_NOTE;
    case 5:
      return ID_HIDE_SHOW_ICONS;
    default:
      return 0;
  }
}

int RunTrayActionFor(HWND window, int action) {
  // Held while the notice below is shown, but released before the posted command is handled.
  CReentryGuard guard(&g_trayActionBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return 0;
  const UINT command = GetTrayActionCommand(action);
  if (command == 0) {
    ShowInfoBrief(TranslateText("No tray action!"));
    return 0;
  }
  return ::PostMessageA(window, WM_COMMAND, command, 0) ? 1 : 0;
}

LRESULT HandleActionHotkey(HWND window, WPARAM id) {
  // Id 0x4065 (0x4000 + 101) becomes 101, which is action 1. Id 106 passes the range check but
  // ends in "No tray action!".
  const int plain = (int)(id & ~(WPARAM)0xC000);
  if (plain >= kActionHotkeyFirstId && plain <= kActionHotkeyLastId) {
    RunTrayActionFor(window, plain - kActionHotkeyFirstId);
  } else {
    ShowInfo(TranslateText("Error hotkey code!"));
  }
  return 0;
}

LRESULT CTrayWindow::OnHotKey(WPARAM id) { return HandleActionHotkey(m_hWnd, id); }

int CTrayWindow::RunTrayAction(int action) { return RunTrayActionFor(m_hWnd, action); }
