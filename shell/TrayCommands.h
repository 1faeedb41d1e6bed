// The tray window's commands of the tray menu (and of the themes window,
// which forwards them): the numbered ranges of templates, template items,
// clocks and themes, and the smaller commands (clock options, notes
// switches, exchange, download pages, icon hiding, update check).
#ifndef SHELL_TRAYCOMMANDS_H
#define SHELL_TRAYCOMMANDS_H

#include "classlib/Core.h"

class CTrayWindow;

enum {
  ID_NOTE_OPTIONS = 32948,
  ID_DELETE_CLOCK = 32950,
  ID_SWITCH_LIVENOR = 32951,
  ID_DISABLE_NOTES = 32953
};

// The page paths of the maker's site.
extern const char kTellFriendPage[];
extern const char kExchangePage[];

// Runs command id with lParam for tray (which may be null: nothing that
// needs the window itself is then done). Commands go back to the tray
// window through the engine's tray-window link. TRUE when id is one of
// these commands.
BOOL HandleTrayCommand(CTrayWindow* tray, UINT id, LPARAM lParam);

#endif  // SHELL_TRAYCOMMANDS_H
