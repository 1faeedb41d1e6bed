// What the tray window (and the themes window, through it) does with the
// desktop notes: the new-note command, the note commands 15024 + k, and
// the "Desktop notes" submenu of the tray menu.
#ifndef NOTES_NOTECOMMANDS_H
#define NOTES_NOTECOMMANDS_H

#include "classlib/Core.h"

#ifdef _WIN32

class CMenu;
class CDesktopNote;

enum {
  ID_NOTE_NEW = 32947,           // new desktop note
  ID_TRAY_NOTE_FIRST = 15024,    // note k of the note array
  ID_TRAY_NOTE_LAST = 16022
};

// Handles the note commands of the tray window: 32947 opens a new note;
// 15024 + k (lParam 0) edits note k and saves or deletes it, (lParam not 0)
// shows its text as the desktop hint. TRUE when id is one of them.
BOOL HandleDesktopNoteCommand(UINT id, LPARAM lParam);

// Gives a new record what a new note starts with: the type of
// "dkrm-defNoteType" and colours that read well (ChooseNewNoteColors with
// the current skin).
void PrepareNewNote(CDesktopNote& note);

// A new note: a record with the defaults and the next free file name,
// opened in the note window as a new note; kept (appended and saved) only
// when the window ends with Save. The window's result (-1 when another
// new note is open already).
int RunNewDesktopNote();

// Note k: edited in the note window unless a window edits it already; on
// Save written to its file, on Delete (after the question) its file and
// record removed. The window's result, or 0 when nothing was opened.
int RunDesktopNote(int k);

// Appends the submenu "Desktop notes" to menu: "New desktop note" (32947)
// and one item per note, its title (15024 + k).
void AppendDesktopNotesMenu(HMENU menu);

// The tray menu until it is built in full: the first submenu of the menu
// resource, with "Desktop notes" after "Wallpapers list". A tray icon's
// menu builder (user is not used).
CMenu* BuildTrayMenuWithNotes(void* user);

struct CZoneNoteRequest;

// The note window as the editor of a zone action's text (mode 1, or 2 for a
// full-window editor), with the action's flags; the result of the window.
// While one is open, another call brings it to the front and returns 0.
int EditZoneTextInNoteWindow(CZoneNoteRequest& request);

#endif  // _WIN32

#endif  // NOTES_NOTECOMMANDS_H
