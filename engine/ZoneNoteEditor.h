// The note window that a zone action opens to edit a day entry. The note
// window belongs to the desktop notes, above the engine: the program
// installs its editor here. Without one a note action opens nothing and
// writes nothing.
#ifndef ENGINE_ZONENOTEEDITOR_H
#define ENGINE_ZONENOTEEDITOR_H

#include "classlib/Core.h"

#ifdef _WIN32

// What the note window shows and, once accepted, gives back.
struct CZoneNote {
  int icon;            // -1: the custom icon below; 999: none
  CString customIcon;  // path of a custom icon
  RECT rect;           // screen position of the note window
  COLORREF text, background;
  CString title;
  CString noteText;  // line breaks as "\n"
  // The options of the action words, 1 when the word is present.
  int noColorSelect, titleDisabled, noSize, noMove, noIcon;
  int fullWindowEdit;  // "FULL-WND-EDIT": edit mode 2 instead of 1

  CZoneNote();
};

struct CZoneNoteEditor {
  // Opens the modal note window on note in its zone-editor mode; IDOK when
  // the user accepted, after which noteText, text, background, icon and
  // customIcon hold what the window gives back.
  int (*edit)(CZoneNote& note);
  // The note window that an earlier zone action still has open (a second
  // action may run inside its message loop), or null.
  HWND (*openWindow)();
  // The base path of icon number icon of the default note skin (the skin's
  // folder, "icon" and the number) when the image cache holds that skin
  // image; empty otherwise.
  CString (*skinIconBase)(DWORD icon);
};

// Installs the editor (null: none) and returns the one it replaces. The
// table must stay alive while it is installed.
const CZoneNoteEditor* SetZoneNoteEditor(const CZoneNoteEditor* editor);
const CZoneNoteEditor* GetZoneNoteEditor();

#endif  // _WIN32

#endif  // ENGINE_ZONENOTEEDITOR_H
