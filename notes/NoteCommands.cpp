/*
 * Carries out the tray window's note commands: a menu id becomes an index into
 * objSettings.m_notes, the note is edited in a modal CNoteWindow, and the window's result decides
 * whether the record is saved, deleted or left alone. The array owns its records through plain
 * pointers, so a record is freed by hand when it leaves the array or when a new note is not kept.
 * After a window closes, notes are looked up again by m_id instead of by index. The same window
 * also edits zone action texts, on a temporary note whose fields are copied back into the request
 * on Save.
 */
#include "notes/NoteCommands.h"

#include "classlib/Menu.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/DesktopWindows.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneNoteEditor.h"
#include "notes/DesktopNote.h"
#include "notes/NoteFiles.h"
#include "notes/NoteSkin.h"
#include "notes/NoteSkins.h"
#include "notes/NoteWindow.h"
#include "notes/NoteWindowRules.h"
#include "resources/dekorama/DekoramaIds.h"
#include "support/Menus.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {

// 1 while a new-note window is open, else 0.
volatile LONG g_newNoteOpen = 0;
CNoteWindow* g_zoneEditor = NULL;  // the zone editor while it is open

CString Tr(const char* text) { return TranslateText(text); }

int FindNoteById(DWORD id) {
  for (int i = 0; i < objSettings.m_notes.GetSize(); ++i) {
    if (objSettings.m_notes[i]->m_id == id) return i;
  }
  return -1;
}

// A failed save is reported with the path and leaves the record as it is in memory.
int SaveOrSay(CDesktopNote& note) {
  if (note.Save()) return 1;
  ShowInfo(Tr("The note could not be saved") + ":\n" + note.m_path);
  return 0;
}

INT_PTR RunNoteWindow(CDesktopNote& note, int newNote) {
  // The lock is held until the window has closed, so another thread that wants m_zoneActionLock
  // waits for the whole edit.
  CSingleLock hold(&objSettings.m_zoneActionLock, TRUE);
  CNoteWindow window;
  window.m_note = &note;
  window.m_newNote = newNote;
  return DoModalCounted(window);
}

void DeleteNote(DWORD id) {
  int remembered = (int)objSettings.m_delNoteWarn;
  const int answer = AskQuestion(Tr("Do you really want to delete this note") + "?",
                                 Tr("Confirmation"), &remembered, NULL);
  objSettings.m_delNoteWarn = (DWORD)remembered;
  if (answer != IDYES) {
    // An answer other than Yes clears the setting stored just above, so only a Yes leaves a
    // remembered value behind.
    objSettings.m_delNoteWarn = 0;
    return;
  }
  // Looked up only now, because the array may have changed while the question was on screen.
  const int index = FindNoteById(id);
  if (index < 0) return;
  CDesktopNote* note = objSettings.m_notes[index];
  if (!note->m_path.IsEmpty()) ::DeleteFileA(note->m_path);
  // The pointer leaves the array before the record is freed, so the array never holds a freed
  // record.
  objSettings.m_notes.RemoveAt(index);
  delete note;
}

// The wallpaper shows the notes and the themes window's menu lists them.
void RedrawAfterNoteChange() {
  RequestWallpaperRedraw();
  PostToThemesWindow(WM_COMMAND, ID_REBUILD_THEMES_MENU, 0);
}

}  // namespace

void PrepareNewNote(CDesktopNote& note) {
  note.m_type = objSettings.m_defNoteType;
  const CNoteSkin* skin = GetCurrentNoteSkin();
  ChooseNewNoteColors(skin != NULL, skin != NULL ? skin->m_textColor : 0,
                      skin != NULL ? skin->m_bgColor : 0, &note.m_textColor, &note.m_bgColor);
}

int RunNewDesktopNote() {
  // Test and set are one atomic step, so of two simultaneous callers only one gets past this line.
  if (InterlockedCompareExchange(&g_newNoteOpen, 1, 0) != 0) return -1;
  CDesktopNote* note = new CDesktopNote;
  PrepareNewNote(*note);
  // Paths of the records in memory count as taken too: a note whose save failed has a path but no
  // file, and a look at the disk alone would give its name out twice.
  CStringArray taken;
  for (int i = 0; i < objSettings.m_notes.GetSize(); ++i) taken.Add(objSettings.m_notes[i]->m_path);
  note->m_path = MakeNewNotePath(GetNotesFolder(), taken);
  const INT_PTR result = RunNoteWindow(*note, 1);
  if (result == kNoteResultSaved) {
    // Kept even when the file could not be written, so that the text can
    // be saved again from the menu.
    SaveOrSay(*note);
    objSettings.m_notes.Add(note);
    RedrawAfterNoteChange();
  } else {
    delete note;
  }
  // Reached for kept and discarded notes alike; if the flag stayed 1, later calls would return -1.
  InterlockedExchange(&g_newNoteOpen, 0);
  return (int)result;
}

int RunDesktopNote(int k) {
  if (k < 0 || k >= objSettings.m_notes.GetSize()) return 0;
  CDesktopNote* note = objSettings.m_notes[k];
  if (note->m_openWindows > 0) return 0;
  // Copied before the window runs, because k and note may no longer match the array when the modal
  // loop ends.
  const DWORD id = note->m_id;
  const INT_PTR result = RunNoteWindow(*note, 0);
  if (result == kNoteResultSaved) {
    const int index = FindNoteById(id);
    // A note that left the array in the meantime is not written.
    if (index >= 0) SaveOrSay(*objSettings.m_notes[index]);
    RedrawAfterNoteChange();
  } else if (result == kNoteResultDelete) {
    DeleteNote(id);
    RedrawAfterNoteChange();
  }
  return (int)result;
}

BOOL HandleDesktopNoteCommand(UINT id, LPARAM lParam) {
  if (id == ID_NOTE_NEW) {
    RunNewDesktopNote();
    return TRUE;
  }
  if (id < ID_TRAY_NOTE_FIRST || id > ID_TRAY_NOTE_LAST) return FALSE;
  // Id 15026, for example, gives k = 2.
  const int k = (int)(id - ID_TRAY_NOTE_FIRST);
  // An id inside the range but past the last note still counts as handled, with nothing done.
  if (k >= objSettings.m_notes.GetSize()) return TRUE;
  if (lParam != 0) {
    const CDesktopNote& note = *objSettings.m_notes[k];
    ShowTrayDesktopHint(note.m_title + "<<!<br>!>>" + "<<!<br>!>>" + note.m_text + "<<!<br>!>>" +
                        Tr("Double-click to edit"));
    return TRUE;
  }
  RunDesktopNote(k);
  return TRUE;
}

void AppendDesktopNotesMenu(HMENU menu) {
  HMENU notes = ::CreatePopupMenu();
  AddMenuItem(notes, ID_NOTE_NEW, Tr("New desktop note"), NULL, FALSE, NULL, FALSE, FALSE, FALSE);
  const int count = objSettings.m_notes.GetSize();
  if (count > 0) ::AppendMenuA(notes, MF_SEPARATOR, 0, NULL);
  // The range 15024 to 16022 has room for 999 notes; further ones get no item, since
  // HandleDesktopNoteCommand would not accept their ids.
  for (int k = 0; k < count && ID_TRAY_NOTE_FIRST + k <= ID_TRAY_NOTE_LAST; ++k) {
    CString title = objSettings.m_notes[k]->m_title;
    // The label falls back from the title to the start of the text, then to a fixed name.
    if (title.IsEmpty()) title = ShortenForDisplay(objSettings.m_notes[k]->m_text, 30, 1);
    if (title.IsEmpty()) title = Tr("Desktop note");
    const CString label = MakeMenuLabel(ShortenForDisplay(title, 40, 1));
    AddMenuItem(notes, (UINT)(ID_TRAY_NOTE_FIRST + k), label, NULL, FALSE, NULL, FALSE, FALSE,
                FALSE);
  }
  AddSubmenu(menu, notes, Tr("Desktop notes"), NULL, 0, -1);
}

CMenu* BuildTrayMenuWithNotes(void*) {
  HMENU resource = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_TRAY_MENU));
  if (!resource) return NULL;
  // The popup is detached before its parent is destroyed, because DestroyMenu also destroys the
  // submenus still attached.
  HMENU popup = ::GetSubMenu(resource, 0);
  ::RemoveMenu(resource, 0, MF_BYPOSITION);
  ::DestroyMenu(resource);
  if (!popup) return NULL;
  // "Desktop notes" goes after "Wallpapers list".
  HMENU scratch = ::CreatePopupMenu();
  AppendDesktopNotesMenu(scratch);
  // AppendDesktopNotesMenu can only append, so the submenu is built in a scratch menu and detached
  // in the same way, ready to be inserted at a chosen position.
  HMENU notes = ::GetSubMenu(scratch, 0);
  ::RemoveMenu(scratch, 0, MF_BYPOSITION);
  ::DestroyMenu(scratch);
  // Stays 0 when ID_TRAY_OPEN is not found, which puts the submenu at the top; found at position
  // 3, it gives 4.
  int after = 0;
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    if (::GetMenuItemID(popup, i) == ID_TRAY_OPEN) after = i + 1;
  }
  ::InsertMenuA(popup, (UINT)after, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)notes,
                Tr("Desktop notes"));
  // The caller receives the new CMenu with the popup attached to it.
  CMenu* menu = new CMenu;
  menu->Attach(popup);
  return menu;
}

int EditZoneTextInNoteWindow(CZoneNoteRequest& request) {
  // The pointer is set before the window has a handle, so m_hWnd is tested separately.
  if (g_zoneEditor) {
    // A second zone action brings the open editor to the front.
    if (g_zoneEditor->m_hWnd) ::SetForegroundWindow(g_zoneEditor->m_hWnd);
    return 0;
  }
  CDesktopNote note;
  note.m_icon = request.icon;
  RECT rect = request.rect;
  WallpaperToScreenRect(&rect, 0);
  note.m_left = rect.left;
  note.m_top = rect.top;
  note.m_right = rect.right;
  note.m_bottom = rect.bottom;
  note.m_textColor = request.textColor;
  note.m_bgColor = request.bgColor;
  note.m_title = request.title;
  note.m_text = request.text;
  note.m_custIcon = request.customIcon;
  CNoteWindow window;
  window.m_note = &note;
  window.m_mode = request.fullWindow ? 2 : 1;
  // These four are switched off for every zone text; the flags below depend on the request.
  window.m_noFont = window.m_noLayoutButton = window.m_noBackground = window.m_typeFixed = 1;
  if (request.noColor) window.m_noColor = 1;
  if (request.titleReadOnly) window.m_titleReadOnly = 1;
  if (request.noMove) window.m_noMove = 1;
  if (request.noSize) window.m_noSize = 1;
  if (request.noIcon) window.m_noIcon = 1;
  g_zoneEditor = &window;
  const INT_PTR result = DoModalCounted(window);
  // The pointer refers to a local object, so it must be cleared before this function returns.
  g_zoneEditor = NULL;
  if (result == kNoteResultSaved) {
    request.text = note.m_text;
    // Colour changes are kept in the window's members, not in note, so they are read from there.
    // Title and rectangle are not copied back.
    request.textColor = window.m_textColor;
    request.bgColor = window.m_bgColor;
    request.icon = note.m_icon;
    request.customIcon = note.m_custIcon;
  }
  return (int)result;
}
