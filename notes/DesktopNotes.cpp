/*
 * Connects the notes to the settings object, which owns the arrays of records and skins, through
 * callbacks registered once at start.
 */
#include "notes/DesktopNotes.h"

#include "engine/AppSettings.h"
#include "engine/SettingsParts.h"
#include "engine/ZoneNoteEditor.h"
#include "notes/NoteCommands.h"
#include "notes/DesktopNote.h"
#include "notes/NoteFiles.h"
#include "notes/NoteSkin.h"
#include "notes/NoteSkins.h"
#include "support/UserData.h"

void LoadDesktopNotesFrom(CString folder) {
  SetNotesFolder(folder);
  LoadNoteRecords(folder, objSettings.m_notes);
  // Only an empty setting is filled, so a folder chosen earlier is kept.
  if (objSettings.m_openDir2.IsEmpty()) {
    CString skins;
    skins.Format("%sSkins\\", GetProgramFolder());
    objSettings.WriteText(objSettings.m_openDir2, skins);
  }
  BuildNoteSkinList();
}

void ReleaseDesktopNotesOf(CAppSettings& settings) {
  // The array holds plain pointers, so the records are deleted before it is emptied. Emptying it
  // also makes a second call harmless.
  for (int i = 0; i < settings.m_notes.GetSize(); ++i) delete settings.m_notes[i];
  settings.m_notes.RemoveAll();
  for (int i = 0; i < settings.m_noteSkins.GetSize(); ++i) delete settings.m_noteSkins[i];
  settings.m_noteSkins.RemoveAll();
}

void InstallDesktopNotes() {
  SetDesktopNotesHooks(LoadDesktopNotesFrom, ReleaseDesktopNotesOf);
  SetZoneNoteEditor(EditZoneTextInNoteWindow);
}
