// Vadorod, the calendar pickers library: the date picker and the editors
// of day entries that wallpaper zones call. The program loads the library
// from its template folder for one call, writes its language number into
// the slot GetApplicationLang returns, calls one export and frees it.
#include "classlib/Win.h"
#include "pickers/CalendarClass.h"
#include "pickers/DatePickerDialog.h"
#include "pickers/DayEntriesDialog.h"
#include "pickers/VadorodExports.h"
#include "support/DayEntries.h"
#include "support/FileOps.h"
#include "support/Translation.h"

#include <time.h>

namespace {

// The library's application object; it has no behaviour of its own.
class CVadorodApp : public CWinApp {};
CVadorodApp theApp;

void InitCalendarControls() {
  INITCOMMONCONTROLSEX init = {sizeof(init), ICC_DATE_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&init);
}

// Copies text into a caller's buffer of size bytes, cut to fit and always
// zero-terminated; a null buffer or a size below 1 is left alone.
void CopyOut(char* buffer, int size, const char* text) {
  if (!buffer || size < 1) return;
  lstrcpynA(buffer, text, size);
}

// The settings of one editor export.
struct CEditorMode {
  const char* title;
  const char* editLabel;
  const char* keyFormat;
  DayRecordMode mode;
};

const CEditorMode kNoteEditor = {"Edit day-by-day notes", "Edit note for that day",
                                 kDayNoteKeyFormat, kOneRecordPerDay};
const CEditorMode kEventEditor = {
    "Edit annual events and birthdays",
    "Edit annual events for that day. Place each event on the new line", kAnnualEventKeyFormat,
    kOneRecordPerLine};
const CEditorMode kHolidayEditor = {
    "Edit holidays descriptions",
    "Edit holidays for that day (corresponding cell will be shown as holiday)", kHolidayKeyFormat,
    kOneRecordPerLine};

void ShowFileProblem(const char* message, const char* path) {
  CString text;
  text.Format("%s:\r\n%s", TranslateText(message), path);
  ::MessageBoxA(NULL, text, TranslateText("Calendar"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// Runs the editor over the file. 0 when the file cannot be edited (it
// exists but cannot be read, or is not text) or cannot be saved; else 1,
// saved or closed.
int RunDayEntriesEditor(const char* path, const CEditorMode& settings) {
  if (!path || !*path) return 0;
  CString text;
  const DayFileStatus status = ReadDayEntriesFile(path, text);
  if (status == kDayFileUnreadable) {
    ShowFileProblem("The file cannot be read", path);
    return 0;
  }
  if (status == kDayFileBinary) {
    ShowFileProblem("The file is not a text file", path);
    return 0;
  }
  InitCalendarControls();
  CCalendarClassScope calendarClass(AfxGetResourceHandle());
  CDayEntriesDialog dialog;
  dialog.m_sTitle = settings.title;
  dialog.m_sCalendarLabel = "Choose calendar cell";
  dialog.m_sEditLabel = settings.editLabel;
  dialog.m_sOkText = "Save and Close";
  dialog.m_sKeyFormat = settings.keyFormat;
  dialog.m_mode = settings.mode;
  dialog.m_sPath = path;
  dialog.m_sFileText = text;
  const INT_PTR result = dialog.DoModal();
  int done = 1;
  if (result == IDOK && !WriteStringToFile(path, dialog.GetFileText())) {
    ShowFileProblem("The file cannot be saved", path);
    done = 0;
  }
  AfxDeleteTempObjects();
  return done;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) AfxSetResourceHandle(instance);
  return TRUE;
}

extern "C" int WINAPI GetDate(void* host, char* date, int dateSize, char* text, int textSize) {
  (void)host;
  InitCalendarControls();
  CCalendarClassScope calendarClass(AfxGetResourceHandle());
  CDatePickerDialog dialog;
  dialog.m_sTitle = "Choose date";
  dialog.m_sOkText = "OK";
  dialog.DoModal();
  AfxDeleteTempObjects();
  CopyOut(date, dateSize, "");
  CopyOut(text, textSize, "");
  const COleDateTime& chosen = dialog.m_chosenDate;
  if (chosen.GetStatus() != COleDateTime::valid) return 0;
  CopyOut(date, dateSize, FormatDayNoteKey(chosen.GetDay(), chosen.GetMonth(), chosen.GetYear()));
  struct tm day = {};
  day.tm_year = chosen.GetYear() - 1900;
  day.tm_mon = chosen.GetMonth() - 1;
  day.tm_mday = chosen.GetDay();
  char formatted[256] = "";
  strftime(formatted, sizeof(formatted), "%d %B %Y", &day);
  CopyOut(text, textSize, formatted);
  return 1;
}

extern "C" int WINAPI Show4Months(void* host, int, int) {
  char date[256] = "";
  char text[256] = "";
  return GetDate(host, date, sizeof(date), text, sizeof(text));
}

extern "C" int WINAPI EditNote(void*, const char* path, HWND) {
  return RunDayEntriesEditor(path, kNoteEditor);
}

extern "C" int WINAPI EditHoliday(void*, const char* path, HWND) {
  return RunDayEntriesEditor(path, kEventEditor);
}

extern "C" int WINAPI EditRHoliday(void*, const char* path, HWND) {
  return RunDayEntriesEditor(path, kHolidayEditor);
}

extern "C" int* WINAPI VadorodApplicationLang() { return GetApplicationLang(); }
