#include "engine/ZoneActions.h"

#include <ctype.h>
#include <string.h>

#include "controls/OptionsDialog.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateMacros.h"
#include "engine/TemplateOptions.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneNoteEditor.h"
#include "engine/ZoneNoteEntries.h"
#include "support/DayEntries.h"
#include "support/FileOps.h"
#include "support/ImageCache.h"
#include "support/Paths.h"
#include "support/ShellLaunch.h"
#include "support/ShellRequests.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/TextList.h"
#include "support/Translation.h"

namespace {

const int kKeyBufferSize = 1024;

// Action items are taken literally, as the renderer wrote them.
CString Item(const char* open, const char* close, const CString& text) {
  return GetTextBetween(open, close, text, XMLF_RAW);
}

bool Has(const CString& text, const char* word) { return text.Find(word) >= 0; }

// Programs and shortcuts are never made up as empty files.
bool IsProgramPath(const CString& path) {
  static const char* const kExtensions[] = {".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".lnk"};
  CString lower = path;
  lower.MakeLower();
  for (const char* extension : kExtensions) {
    const int length = (int)strlen(extension);
    if (lower.GetLength() >= length && lower.Right(length) == extension) return true;
  }
  return false;
}

// A template-folder file named by an action, created empty when missing
// (unless it names a program).
CString ResolveActionFile(const CString& name) {
  const CString path = ResolveTemplatePath(name);
  if (!path.IsEmpty() && !CheckPathExists(path) && !IsProgramPath(path))
    WriteStringToFile(path, "");
  return path;
}

// The open template options window, else the tray window.
HWND EditOwner() {
  COptionsDialog* options = GetOpenTemplateOptions();
  if (options != NULL && options->m_hWnd != NULL) return options->m_hWnd;
  return GetTrayWindowHandle();
}

// The renderers write "&", "<" and ">" of a zone's tooltip as entities
// (the tooltip sits between markers of its own); the hint shows the text.
CString DecodeZoneTooltip(const CString& tip) {
  static const struct {
    const char* entity;
    int length;
    char ch;
  } kEntities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}};
  CString text;
  const char* at = tip;
  while (*at != 0) {
    bool decoded = false;
    for (const auto& e : kEntities) {
      if (strncmp(at, e.entity, (size_t)e.length) != 0) continue;
      text += e.ch;
      at += e.length;
      decoded = true;
      break;
    }
    if (!decoded) text += *at++;
  }
  return text;
}

void ReportFailure(const CString& file) {
  RequestNotice(TranslateText("Failed to open") + " '" + ShortenForDisplay(file, 20, 3) + "'!");
}

// "module:function;file" of an "Edit[" item: the library's edit function
// with the file (the whole action when there is no file part).
int CallEditFunction(const CString& edit, CString& file) {
  const int colon = edit.Find(':');
  const CString module = colon >= 0 ? edit.Left(colon) : edit;
  const CString rest = colon >= 0 ? edit.Mid(colon + 1) : CString();
  const int semicolon = rest.Find(';');
  const CString function = semicolon >= 0 ? rest.Left(semicolon) : rest;
  const CString name = rest.GetLength() > function.GetLength() + 1 ? rest.Mid(semicolon + 1) : "";
  if (!name.IsEmpty()) file = ResolveTemplatePath(name);
  HMODULE library = LoadTemplateModule(module);
  if (library == NULL) return 0;
  int result = 0;
  ZoneEditFn edit_ = (ZoneEditFn)(void*)GetProcAddress(library, function);
  if (edit_ != NULL) {
    // Only a library that will edit it gets the file made.
    if (!name.IsEmpty()) file = ResolveActionFile(name);
    result = edit_(GetTrayHostServices(), file, EditOwner()) ? 33 : 0;
  }
  FreeLibrary(library);
  return result;
}

void RunPlainAction(const CString& edit, CString& file) {
  INT_PTR result = 0;
  if (!edit.IsEmpty()) {
    result = CallEditFunction(edit, file);
  } else {
    CShellLaunchRequest open;
    open.owner = GetTrayWindowHandle();
    open.file = file;
    open.show = SW_SHOWMAXIMIZED;
    result = LaunchThroughShell(open);
    if (result <= 32) {
      CShellLaunchRequest notepad = open;
      notepad.file = "notepad.exe";
      notepad.parameters = "\"" + file + "\"";
      result = LaunchThroughShell(notepad);
    }
  }
  if (result <= 32) ReportFailure(file);
}

// A key asked of a library ("Call[module:function]" inside the key): 0
// when the user cancelled. A missing module or function keeps key and
// title as they are.
int AskKey(CString& key, CString& title) {
  const CString call = Item("Call[", "]", key);
  if (call.IsEmpty()) return 1;
  const int colon = call.Find(':');
  if (colon < 0) return 1;
  HMODULE library = LoadTemplateModule(call.Left(colon));
  if (library == NULL) return 1;
  int result = 1;
  ZoneKeyFn ask = (ZoneKeyFn)(void*)GetProcAddress(library, call.Mid(colon + 1));
  if (ask != NULL) {
    char keyBuffer[kKeyBufferSize] = {0};
    char titleBuffer[kKeyBufferSize] = {0};
    result = ask(GetTrayHostServices(), keyBuffer, kKeyBufferSize, titleBuffer, kKeyBufferSize);
    keyBuffer[kKeyBufferSize - 1] = 0;
    titleBuffer[kKeyBufferSize - 1] = 0;
    if (result != 0) {
      key = keyBuffer;
      title = titleBuffer;
    }
  }
  FreeLibrary(library);
  return result;
}

// The value of a short item ("Y:(", "FG:(") that stands as a word of its
// own: "EDIT-KEY:(" holds "Y:(" too, and the key is no coordinate.
CString WordItem(const CString& action, const char* open) {
  const int length = (int)strlen(open);
  for (int at = action.Find(open); at >= 0; at = action.Find(open, at + 1)) {
    const char before = at > 0 ? action[at - 1] : ' ';
    if (isalnum((unsigned char)before) || before == '-' || before == '_') continue;
    const int end = action.Find(')', at + length);
    return end < 0 ? CString() : action.Mid(at + length, end - at - length);
  }
  return CString();
}

int Number(const CString& action, const char* item) { return atoi(WordItem(action, item)); }

CString (*g_skinIconBase)(DWORD icon) = NULL;

// The icon item of an edited note: its custom icon, else the default
// skin's picture of its icon number (registered in the image cache at the
// sizes the notes show it).
CString NoteIconPath(const CZoneNoteRequest& note) {
  if (!note.customIcon.IsEmpty()) return note.customIcon;
  if (g_skinIconBase == NULL) return CString();
  const CString base = g_skinIconBase((DWORD)note.icon);
  if (base.IsEmpty()) return CString();
  static const char* const kKinds[] = {".gif", ".bmp", ".jpg"};
  for (const char* kind : kKinds) {
    const CString path = base + kind;
    if (!CheckPathExists(path)) continue;
    GetImageCache().LoadFileImage(path, 50, 50, path + "*cIcon");
    GetImageCache().LoadFileImage(path, 16, 16, path + "*cIconMini");
    return path;
  }
  return CString();
}

// Returns false when nothing was written (no editor, a cancelled key or
// note window, a file that is not a readable text).
bool RunNoteAction(const CString& action, const CString& file, CString key) {
  CString title = Item("TITLE:(", ")", action);
  CString content;
  const DayFileStatus status = ReadDayEntriesFile(file, content);
  if (status != kDayFileRead && status != kDayFileMissing) {
    ReportFailure(file);
    return false;
  }
  CString noteText = content;
  CNoteEntryLook look;
  if (!key.IsEmpty()) {
    if (!AskKey(key, title)) return false;
    noteText = MakeNoteText(TakeNoteEntry(content, key), &look);
  }
  const COLORREF defaultText = ParseColorValue(WordItem(action, "FG:("));
  const COLORREF defaultBackground = ParseColorValue(WordItem(action, "BG:("));
  CZoneNoteRequest note = {};
  note.icon = look.icon.IsEmpty() ? 999 : -1;
  note.customIcon = look.icon;
  note.rect.left = Number(action, "X:(");
  note.rect.top = Number(action, "Y:(");
  note.rect.right = note.rect.left + Number(action, "W:(");
  note.rect.bottom = note.rect.top + Number(action, "H:(");
  const bool ownColours = look.found && look.text != look.background;
  note.textColor = ownColours ? look.text : defaultText;
  note.bgColor = ownColours ? look.background : defaultBackground;
  note.title = title;
  note.text = noteText;
  note.noColor = Has(action, "NO-COLOR-SELECT");
  note.titleReadOnly = Has(action, "TITLE-DISABLED");
  note.noSize = Has(action, "NOSIZE");
  note.noMove = Has(action, "NOMOVE");
  note.noIcon = Has(action, "NO-ICON");
  note.fullWindow = Has(action, "FULL-WND-EDIT");
  // Closed other than with OK (or no note window at all): the file stays
  // as it was.
  if (RunZoneNoteEditor(note) != IDOK) return false;

  CString data;
  if (!key.IsEmpty()) {
    data = MakeNoteLookData(note.textColor, note.bgColor, defaultText, defaultBackground,
                            NoteIconPath(note));
  }
  PutNoteEntry(content, key, note.text, data);
  if (!WriteStringToFile(file, content)) {
    ReportFailure(file);
    return false;
  }
  if (HasTrayWindow() && Has(action, "REDRAW-AFTER-EDIT")) {
    RequestWallpaperRedraw();
  }
  return true;
}

}  // namespace

void SetNoteSkinIconLocator(CString (*locate)(DWORD icon)) { g_skinIconBase = locate; }

void RunZoneAction(const char* action, int hover) {
  MarkTemplatesChanged();
  CString a = action != NULL ? action : "";
  ExpandParameterMacros(a);
  const CString tip = Item("<TOOLTIP>", "</TOOLTIP>", a);
  if (hover) {
    if (!tip.IsEmpty() && HasTrayWindow()) ShowTrayDesktopHint(DecodeZoneTooltip(tip));
    return;
  }
  a.Replace("<TOOLTIP>" + tip + "</TOOLTIP>", "");
  a.Trim();
  if (a.IsEmpty()) return;

  const bool noteMode = Has(a, "USE-NOTE-AS-EDITOR");
  CString file = noteMode ? GetParenthesisedText("EDIT-FILE:(", a) : a;
  const CString key = noteMode ? Item("EDIT-KEY:(", ")", a) : CString();
  const CString edit = Item("Edit[", "]", file);
  if (edit.IsEmpty() && !IsWebPagePath(file)) file = ResolveActionFile(file);

  if (noteMode) {
    if (!RunNoteAction(a, file, key)) return;
  } else {
    RunPlainAction(edit, file);
  }
  // Edited text lists are read again.
  if (Has(file, ".txt")) GetTextListCache().RemoveAll();
}
