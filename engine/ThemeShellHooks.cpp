/*
 * Holds the single hook table in a function-local static that the tray helpers fetch on every
 * call, so hooks set or cleared later take effect at the next call.
 */
#include "engine/ThemeShellHooks.h"

#include "support/Translation.h"

CThemeShellHooks& GetThemeShellHooks() {
  static CThemeShellHooks hooks = {NULL, NULL, NULL, NULL, NULL};
  return hooks;
}

void ShowThemeBusyTray(const char* tip) {
  const CThemeShellHooks& hooks = GetThemeShellHooks();
  if (hooks.showBusyTrayIcon) hooks.showBusyTrayIcon(kThemeBusyTrayIcon);
  if (hooks.setTrayTip && tip) hooks.setTrayTip(TranslateText(tip) + "...");
}

void ShowThemeIdleTray() {
  const CThemeShellHooks& hooks = GetThemeShellHooks();
  if (hooks.showIdleTrayIcon) hooks.showIdleTrayIcon();
}
