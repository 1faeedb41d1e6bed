// The tray icon's menu, built anew from the collection, the templates, the
// clocks and the themes each time it opens, and the numbered command
// ranges its items carry.
#ifndef SHELL_TRAYMENU_H
#define SHELL_TRAYMENU_H

#include "classlib/Core.h"

class CMenu;

// Command-id ranges of the tray window; k = id - first.
enum {
  ID_TRAY_TEMPLATE_FIRST = 11024,       // template k; past the list: "Disable all"
  ID_TRAY_TEMPLATE_LAST = 12022,
  ID_TRAY_TEMPLATE_ITEM_FIRST = 12024,  // tray item k % 10 of template k / 10
  ID_TRAY_TEMPLATE_ITEM_LAST = 13022,
  ID_TRAY_CLOCK_FIRST = 13024,          // clock k; count: download, +1 random, +2 none
  ID_TRAY_CLOCK_LAST = 14022,
  ID_TRAY_THEME_FIRST = 14024,          // theme at position k of the theme table
  ID_TRAY_THEME_LAST = 15022
};

// At most this many tray items per template.
enum { kTemplateTrayItems = 10 };
// The lParam of a template-item command that asks for the options of
// active template k / 10 instead (sent by the wallpaper watcher).
enum { kOpenActiveTemplateOptions = 255 };

// Commands of the tray menu beside those of the resource header.
enum {
  ID_TRAY_CLOCK_OPTIONS = 32939,
  ID_TRAY_CHECK_UPDATE = 32940,
  ID_TRAY_DOWNLOAD_WALLPAPERS = 32932,
  ID_TRAY_DOWNLOAD_SKINS = 32955,
  ID_TRAY_DOWNLOAD_CLOCKS = 32956,
  ID_DOWNLOAD_TEMPLATES = 32968,
  ID_TRAY_IMPORT_FLASH_CLOCK = 32967
};

// The menu of the tray icon (a CSystemTray menu builder; user is not
// used): a new CMenu holding the popup menu, whose first item is the
// default one.
CMenu* BuildTrayMenu(void* user);

// The popup menu itself; the caller destroys it.
HMENU BuildTrayPopupMenu();

// The index of a template in the template list, -1 when absent.
int FindTemplateIndex(const char* name);

#endif  // SHELL_TRAYMENU_H
