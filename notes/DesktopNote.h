// CDesktopNote: one desktop note, held in memory as a record and kept on
// disk as one file of the XML-like store (root "desktop-note") in the
// folder "Notes" of the per-user data folder.
#ifndef NOTES_DESKTOPNOTE_H
#define NOTES_DESKTOPNOTE_H

#include "classlib/Core.h"

class CNoteWindow;

class CDesktopNote {
 public:
  // The note types.
  enum { kFullView = 0, kTitleIcon = 1, kOnlyIcon = 2, kOnlyText = 3 };

  // A record with the defaults and the next id of the process-wide counter
  // (the first id is 1). The type starts at 0; whoever makes a new note
  // gives it the default type of the settings.
  CDesktopNote();
  // Destroys the owned window when there is one.
  virtual ~CDesktopNote();

  // Copies every stored field, the file path and the id. The owned window
  // and the open-window count stay this record's own: a copy never takes
  // over another record's window.
  CDesktopNote& operator=(const CDesktopNote& other);

  // Writes the note file to path, or (path empty) to the record's own path
  // after making sure that the notes folder exists. 1 when the file was
  // written whole; 0 when there is no path or the write failed (an earlier
  // file is then left as it was).
  int Save(const char* path = "");
  // Reads the note file at path, or at the record's own path. 1 when the
  // file holds a "desktop-note" document; 0 (record unchanged) when there
  // is no path, the file is missing, or it holds no such document (empty,
  // cut short, binary or foreign). The record's own path stays as it is.
  int Load(const char* path = "");

  DWORD m_id;
  int m_icon;  // skin icon number; -1 the custom icon file; at or past the count: none
  int m_left, m_top, m_right, m_bottom;  // client rectangle, wallpaper coordinates
  COLORREF m_textColor;
  COLORREF m_bgColor;
  CString m_title;
  CString m_text;      // lines end in "\n"
  CString m_custIcon;  // path of the custom icon
  CString m_custFont;  // font description named "note"; empty: the default notes font
  CString m_custBg;    // path of the custom background
  POINT m_point;       // kept, unused
  int m_number;        // kept, unused
  DWORD m_type;        // kFullView .. kOnlyText
  DWORD m_tileBg;      // 1: the background picture is tiled
  DWORD m_opacity;     // 0 default, else 100, 80, 60, 40 or 20
  CString m_path;      // full path of the note's file
  CNoteWindow* m_window;  // owned window, destroyed with the record
  int m_openWindows;      // note windows editing this record now

 private:
  CDesktopNote(const CDesktopNote&) = delete;
};

// The folder where records without a path are saved ("Notes" of the
// per-user data folder, ending with a separator). Set when the notes are
// loaded at start; until then the per-user data folder's "Notes\".
void SetNotesFolder(const char* folder);
CString GetNotesFolder();

// How a record destroys the window it owns; set by the note window's code
// (records made where there is no such window own none).
void SetNoteWindowDestroyer(void (*destroy)(CNoteWindow*));

#endif  // NOTES_DESKTOPNOTE_H
