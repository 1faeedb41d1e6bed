// The note window as the editor of a zone action's text. The window lives
// above the engine, so the program installs the editor here (the desktop
// notes do, with the rest of their hooks); the zone-action runner fills a
// request and calls RunZoneNoteEditor.
#ifndef ENGINE_ZONENOTEEDITOR_H
#define ENGINE_ZONENOTEEDITOR_H

#include "classlib/Core.h"

#ifdef _WIN32

struct CZoneNoteRequest {
  // Into the editor.
  int icon;               // skin icon number; -1 with customIcon; 999 for none
  RECT rect;              // the window's client rectangle on the screen
  COLORREF textColor;
  COLORREF bgColor;
  CString title;
  CString text;           // line breaks as "\n"
  CString customIcon;
  int fullWindow;         // "FULL-WND-EDIT": mode 2, else mode 1
  int noColor;            // "NO-COLOR-SELECT"
  int titleReadOnly;      // "TITLE-DISABLED"
  int noMove;             // "NOMOVE"
  int noSize;             // "NOSIZE"
  int noIcon;             // "NO-ICON"
  // Out of it when the result is 1: text, colours, icon and customIcon
  // hold what the user chose.
};

// The editor: the window's result (1 accepted, 2 cancelled, 1222 delete
// asked), or 0 when there is no editor.
int RunZoneNoteEditor(CZoneNoteRequest& request);
// Installs the editor (null: none).
void SetZoneNoteEditor(int (*editor)(CZoneNoteRequest& request));

#endif  // _WIN32

#endif  // ENGINE_ZONENOTEEDITOR_H
