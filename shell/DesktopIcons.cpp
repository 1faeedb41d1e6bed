/*
 * Hands the stored icon options to the engine, label colours first; only m_makeDesktopIconsTrans
 * above 1 sets the first flag.
 */
#include "shell/DesktopIcons.h"

#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/DesktopWindows.h"

void ApplyDesktopIconSettings() {
  COLORREF background = objSettings.m_wallpaperBgiColor;
  ApplyIconLabelColors(objSettings.m_makeDesktopIconsTrans > 1, &background,
                       objSettings.m_wallpaperTxColor);
  SetDesktopIconsHidden((int)objSettings.m_hideIcons);
}
