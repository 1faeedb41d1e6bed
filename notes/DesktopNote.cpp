/*
 * Keeps a note's record and its file in step. Save writes the fields as named values under one
 * root element; Load finds that root in the file's text, hands its body to a store and reads the
 * same names back. The id, the file path, m_point, m_number and the window fields are not written
 * to the file. Both methods fall back on the record's own path, and the notes folder and the
 * window destroyer are shared by all records.
 */
#include "notes/DesktopNote.h"

#include <atomic>

#include "support/FileOps.h"
#include "support/TextBetween.h"
#include "support/XmlStore.h"
#ifdef _WIN32
#include "support/UserData.h"
#endif

namespace {

const char kRoot[] = "desktop-note";

std::atomic<DWORD> g_noteIds(0);

// A static inside a function is built on first use, so the setting works even when it is called
// during the start-up of other static objects.
CString& NotesFolderSetting() {
  static CString folder;
  return folder;
}

// The body of a "desktop-note" document in text; false when the text holds
// no such root, opened and closed.
bool FindNoteBody(const CString& text, CString& body) {
  const int open = text.Find("<desktop-note>");
  if (open < 0) return false;
  const int start = open + (int)strlen("<desktop-note>");
  // Searched only from the end of the opening tag, so a closing tag standing before it can't be
  // taken as its partner.
  const int close = text.Find("</desktop-note>", start);
  if (close < 0) return false;
  body = text.Mid(start, close - start);
  return true;
}

// The store fills an unsigned, which is a different type from DWORD, so the value passes through a
// local variable.
DWORD ReadUint(const CXmlStore& store, const char* name, unsigned defaultValue) {
  unsigned value = defaultValue;
  store.GetUint(name, value, defaultValue);
  return value;
}

void (*g_destroyWindow)(CNoteWindow*) = NULL;

}  // namespace

void SetNoteWindowDestroyer(void (*destroy)(CNoteWindow*)) { g_destroyWindow = destroy; }

CDesktopNote::~CDesktopNote() {
  // Without a registered destroyer the window is only forgotten, not destroyed.
  if (m_window && g_destroyWindow) g_destroyWindow(m_window);
  m_window = NULL;
}

// Null or an empty string brings back the default folder in GetNotesFolder.
void SetNotesFolder(const char* folder) { NotesFolderSetting() = folder ? folder : ""; }

CString GetNotesFolder() {
  if (!NotesFolderSetting().IsEmpty()) return NotesFolderSetting();
#ifdef _WIN32
  return GetUserDataFolder() + "Notes\\";
#else
  return CString();
#endif
}

CDesktopNote::CDesktopNote()
    : m_id(++g_noteIds),
      m_icon(0),
      m_left(0),
      m_top(0),
      m_right(0),
      m_bottom(0),
      m_textColor(0xFFFFFF),
      m_bgColor(0),
      m_number(-1),
      m_type(0),
      m_tileBg(1),
      m_opacity(0),
      m_window(NULL),
      m_openWindows(0) {
  m_point.x = 0;
  m_point.y = 0;
}

// Fields are copied one by one, so a new stored field has to be added here as well as in Save and
// Load. Because the id is copied too, both records carry the same id afterwards.
CDesktopNote& CDesktopNote::operator=(const CDesktopNote& other) {
  if (this == &other) return *this;
  m_id = other.m_id;
  m_icon = other.m_icon;
  m_left = other.m_left;
  m_top = other.m_top;
  m_right = other.m_right;
  m_bottom = other.m_bottom;
  m_textColor = other.m_textColor;
  m_bgColor = other.m_bgColor;
  m_title = other.m_title;
  m_text = other.m_text;
  m_custIcon = other.m_custIcon;
  m_custFont = other.m_custFont;
  m_custBg = other.m_custBg;
  m_point = other.m_point;
  m_number = other.m_number;
  m_type = other.m_type;
  m_tileBg = other.m_tileBg;
  m_opacity = other.m_opacity;
  m_path = other.m_path;
  return *this;
}

int CDesktopNote::Save(const char* path) {
  CString target(path ? path : "");
  if (target.IsEmpty()) {
    const CString folder = GetNotesFolder();
    // The helper takes the path of a file, so a dummy name "x" is added to make the notes folder
    // itself the folder of that path.
    if (!folder.IsEmpty()) EnsureFolderOfPath(folder + "x");
    target = m_path;
  }
  if (target.IsEmpty()) return 0;
  // Saving to a path given by the caller doesn't change m_path.
  CXmlStore store(target, kRoot, FALSE);
  store.PutInt("icon", m_icon);
  store.PutUint("mode", m_type);
  store.PutInt("left", m_left);
  store.PutInt("top", m_top);
  store.PutInt("right", m_right);
  store.PutInt("bottom", m_bottom);
  store.PutUint("tcolor", m_textColor);
  store.PutUint("bcolor", m_bgColor);
  store.PutValue("cIcon", m_custIcon, 0);
  store.PutValue("cFont", m_custFont, 0);
  store.PutValue("cBg", m_custBg, 0);
  store.PutUint("tileBg", m_tileBg);
  store.PutUint("opacity", m_opacity);
  store.PutValue("title", m_title, 0);
  store.PutValue("text", m_text, 0);
  return store.Save() ? 1 : 0;
}

int CDesktopNote::Load(const char* path) {
  CString source(path ? path : "");
  if (source.IsEmpty()) source = m_path;
  if (source.IsEmpty() || !CheckPathExists(source)) return 0;
  CString text, body;
  // Both checks come before the first field is assigned; this is what leaves the record untouched
  // when the file is unusable.
  if (!ReadFileToString(source, text) || !FindNoteBody(text, body)) return 0;
  const CXmlStore store(body);
  store.GetInt("icon", m_icon, 0);
  m_type = ReadUint(store, "mode", 0);
  store.GetInt("left", m_left, 0);
  store.GetInt("top", m_top, 0);
  store.GetInt("right", m_right, 0);
  store.GetInt("bottom", m_bottom, 0);
  // The defaults here match the constructor's, so a value absent from the file reads as in a new
  // record: white text, and a tiled background below.
  m_textColor = ReadUint(store, "tcolor", 0xFFFFFF);
  m_bgColor = ReadUint(store, "bcolor", 0);
  store.GetValue("cIcon", m_custIcon, "", 0);
  store.GetValue("cFont", m_custFont, "", 0);
  store.GetValue("cBg", m_custBg, "", 0);
  m_tileBg = ReadUint(store, "tileBg", 1);
  m_opacity = ReadUint(store, "opacity", 0);
  store.GetValue("title", m_title, "", 0);
  store.GetValue("text", m_text, "", 0);
  return 1;
}
