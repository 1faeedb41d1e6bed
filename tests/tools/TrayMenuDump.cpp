// dk_tray_menu_dump: prints the tray menu as the program builds it from
// the folder this tool lies in (its "Template" and "Clocks" folders), with
// no settings loaded (so no template is active), one item a line, submenu
// items indented by two blanks each, separators as "-", grayed items
// followed by " [grayed]".
//   dk_tray_menu_dump.exe
// Exit code 0, 1 when the menu cannot be built.
#include <stdio.h>

#include <string>

#include "classlib/Win.h"
#include "shell/TrayMenu.h"

namespace {

void PrintMenu(HMENU menu, int depth) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof(text);
    if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info)) continue;
    std::string line(2 * depth, ' ');
    line += (info.fType & MFT_SEPARATOR) ? "-" : text;
    if (info.fState & MFS_GRAYED) line += " [grayed]";
    printf("%s\n", line.c_str());
    if (info.hSubMenu != NULL) PrintMenu(info.hSubMenu, depth + 1);
  }
}

}  // namespace

int main() {
  HMENU menu = BuildTrayPopupMenu();
  if (menu == NULL) return 1;
  PrintMenu(menu, 0);
  DestroyMenu(menu);
  return 0;
}
