/*
 * Looks for a newer release on the maker's site and, once the user agrees, opens its download
 * through the shell. StartUpdateCheck bundles the interval with the pending options and starts
 * UpdateCheckThread, which admits one check at a time and copies the options into the shared
 * checker. Run then decides whether a check is due, queries the server, compares release dates and
 * asks before downloading. An interval of 0 skips both the date test and the first question. The
 * busy counter keeps two checks from using the checker's working fields together; g_checkerLock
 * covers its creation.
 */
#include "shell/UpdateChecker.h"

#include <process.h>
#include <stdlib.h>

#include "classlib/DateTime.h"
#include "classlib/Registry.h"
#include "classlib/Win.h"
#include "controls/SystemTray.h"
#include "engine/AppSettings.h"
#include "engine/ConfigKeys.h"
#include "shell/MakerPages.h"
#include "shell/MessageBoxes.h"
#include "support/AppMainWindow.h"
#include "support/HttpClient.h"
#include "support/ReentryGuard.h"
#include "support/ShellLaunch.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

// Above 0 while a check runs. The guard in UpdateCheckThread works on it, and IsUpdateCheckRunning
// and DestroyChecker read it.
LONG nUpdateCheckBusy = 0;
// The program name for the help link. It is global because OnUpdateHelp is a plain callback with
// no checker to ask; ConfirmDownload sets it before the box opens.
CString sUpdateHelpApp;

namespace {

const char kReleaseDate[] = "Mar 18 2005";
const char kLastCheckValue[] = "LastVersionCheck";
const char kQueryPage[] = "guestbook/versions.php";

// What a starter hands to its check thread.
struct CUpdateCheckArgument {
  // Days between checks; 0 asks for one right away.
  int interval;
  // Free text sent to the server along with the query.
  CString statistics;
  // Icon resource for the progress display in the tray; 0 shows none.
  int iconId;
};

// Reads the key's present state. GetKeyState would go by the calling thread's own message queue,
// which is of no use on the check thread.
BOOL ShiftHeldDown() { return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

void BringMainWindowForward() {
  CWnd* main = GetAppMainWindow();
  if (main != NULL && main->m_hWnd != NULL) ::SetForegroundWindow(main->m_hWnd);
}

// Four-digit years for display, such as "18.03.2005"; the stored date uses the shorter form of
// WriteLastCheckDate.
CString DateText(int day, int month, int year) {
  CString text;
  text.Format("%02i.%02i.%04i", day, month, year);
  return text;
}

// SetDate takes the year first. An impossible date gives an object whose status is not valid,
// which has to be tested before it is used in a subtraction.
COleDateTime MakeDate(int day, int month, int year) {
  COleDateTime date;
  date.SetDate(year, month, day);
  return date;
}

// The host of a web address ("http://host:port/..."), lower case; empty
// when the address is not an http or https address with a plain host.
CString WebHostOf(const CString& address) {
  CString lower = address;
  lower.MakeLower();
  int start;
  // The start is the length of the scheme prefix, 7 or 8. Finding the prefix at position 0 also
  // rules out an address that contains it further on.
  if (lower.Find("http://") == 0) start = 7;
  else if (lower.Find("https://") == 0) start = 8;
  else return CString();
  int end = start;
  while (end < lower.GetLength() && strchr("/?#", lower[end]) == NULL) ++end;
  const CString authority = lower.Mid(start, end - start);
  // User information or a backslash would make the shell and the browser
  // read another host than the one compared here.
  if (authority.Find('@') >= 0 || authority.Find('\\') >= 0) return CString();
  const int colon = authority.Find(':');
  // The port is dropped, so "host:8080" and "host" compare as equal.
  return colon >= 0 ? authority.Left(colon) : authority;
}

// A reply's download address is taken only for the maker's own host, as
// one plain web address.
BOOL IsAcceptableCustomUrl(const CString& address, const CString& base) {
  if (address.IsEmpty()) return FALSE;
  for (int i = 0; i < address.GetLength(); ++i) {
    const unsigned char c = (unsigned char)address[i];
    // The first test covers blanks and control characters. The cast to unsigned matters: as a
    // signed char, a byte above 0x7F would be negative and fail it too.
    if (c <= ' ' || c == '"' || c == '\'' || c == 0x7F) return FALSE;
  }
  const CString host = WebHostOf(address);
  // Two addresses without a usable host would both give an empty string and compare as equal, so
  // an empty host is refused first.
  return !host.IsEmpty() && host == WebHostOf(base);
}

// An item runs from its marker to the next line break tag: with the marker "Version: ", the reply
// text "Version: 2.1<br>" gives "2.1".
CString ReplyItem(const CString& reply, const char* marker) {
  return GetTextBetween(marker, "<br>", reply);
}

// The parameter is a copy, so trimming leaves the caller's text as it was.
CString Trimmed(CString text) {
  text.Trim();
  return text;
}

// Created at the first GetUpdateChecker call and deleted at exit.
CUpdateChecker* g_checker = NULL;
CCriticalSection g_checkerLock;

void __cdecl DestroyChecker() {
  // A check still running at exit keeps its checker: the process ends
  // around it.
  if (nUpdateCheckBusy > 0) return;
  delete g_checker;
  g_checker = NULL;
}

}  // namespace

// A single blank stands for an unknown server version. The key test is kept as a function pointer,
// which CheckVersion calls when it builds its message.
CUpdateChecker::CUpdateChecker(const char* versionLabel, const char* releaseDate)
    : m_serverVersion(" "),
      m_versionLabel(versionLabel != NULL ? versionLabel : ""),
      m_releaseDateText(releaseDate != NULL ? releaseDate : ""),
      m_progressIconId(0),
      m_progressIcon(NULL),
      m_shiftDown(ShiftHeldDown),
      m_pendingIconId(0) {
  // The lower-case name goes into the registry key, the program file's path, the query and the
  // download address; the display name is the same word with a capital first letter.
  m_name = GetProgramName();
  m_name.MakeLower();
  m_displayName = m_name;
  if (!m_displayName.IsEmpty()) m_displayName = m_displayName.Left(1).MakeUpper() + m_name.Mid(1);
}

// Run deletes the icon itself and sets the pointer to NULL, so there is normally nothing left to
// delete here.
CUpdateChecker::~CUpdateChecker() { delete m_progressIcon; }

// Stores the options for the next start, apart from m_statistics and m_progressIconId, which the
// running check uses. A new request therefore doesn't alter a check already under way.
void CUpdateChecker::SetRequestOptions(const char* statistics, int progressIconId) {
  CSingleLock hold(&m_optionsLock, TRUE);
  m_pendingStatistics = statistics != NULL ? statistics : "";
  m_pendingIconId = progressIconId;
}

// Both values are copied under one lock, so that the text and the icon id come from the same
// request.
void CUpdateChecker::GetRequestOptions(CString& statistics, int& progressIconId) {
  CSingleLock hold(&m_optionsLock, TRUE);
  statistics = m_pendingStatistics;
  progressIconId = m_pendingIconId;
}

CString CUpdateChecker::GetBaseAddress() const {
  return GetMakerSiteBase(objSettings.ReadText(objSettings.m_makerSiteUrl));
}

// An address from the server's reply takes precedence; QueryServer leaves it empty unless it
// passed IsAcceptableCustomUrl.
CString CUpdateChecker::GetDownloadAddress() const {
  if (!m_customUrl.IsEmpty()) return m_customUrl;
  return GetBaseAddress() + "download/" + m_name + ".zip";
}

CString CUpdateChecker::GetRegistryKey() const { return "SOFTWARE\\Quillbeam\\" + m_name; }

// Does nothing without a progress icon, so the steps of a check call it without testing.
void CUpdateChecker::SetProgressTip(const char* text) {
  if (m_progressIcon != NULL) m_progressIcon->SetTooltipText(TranslateText(text));
}

void CUpdateChecker::ShowConnectionMessage() {
  BringMainWindowForward();
  ShowMessageBox(NULL, TranslateText("Can`t connect to the 'Quillbeam Labs' web-page. Check aborted"),
                 m_displayName, MB_OK | MB_ICONEXCLAMATION);
}

// Returns 1 when the download was opened, and 0 when the check wasn't due, was declined, found
// nothing newer or failed.
int CUpdateChecker::Run(int intervalDays) {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  if (intervalDays != 0) {
    int day = 0, month = 0, year = 0;
    ReadLastCheckDate(day, month, year);
    const double elapsed = (now - MakeDate(day, month, year)).GetTotalDays();
    // The stored date has no time, so days are counted from its midnight. With an interval of 7
    // and a last check on the 1st, the 7th at 09:00 gives 6.375 and stops here, while the 8th at
    // 09:00 gives 7.375 and goes on.
    if ((double)intervalDays > elapsed) return 0;
  }
  // Recorded before anything else: a declined question or a failed check
  // also waits for the next interval.
  WriteLastCheckDate(now.GetDay(), now.GetMonth(), now.GetYear());
  if (!AskToCheck(intervalDays)) return 0;
  if (m_progressIconId != 0) {
    m_progressIcon = new CSystemTray;
    HICON icon = ::LoadIconA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(m_progressIconId));
    m_progressIcon->Create(NULL, WM_USER, TranslateText("Checking new version"), icon,
                           kUpdateProgressTrayId, NULL, FALSE);
  }
  int result = 0;
  // Each step depends on the one before: the download question needs a newer release, and the
  // download needs a yes.
  if (CheckVersion() == 1 && ConfirmDownload() == 1) result = DownloadUpdate();
  delete m_progressIcon;
  // Reset because the checker is used again; SetProgressTip and the destructor must not meet the
  // deleted icon.
  m_progressIcon = NULL;
  return result;
}

int CUpdateChecker::AskToCheck(int intervalDays) {
  // An interval of 0 marks a check that was asked for directly, so there is nothing to confirm.
  if (intervalDays == 0) return 1;
  BringMainWindowForward();
  CString text;
  text.Format("%s %s?", (const char*)TranslateText("Do you want to check for update of"),
              (const char*)m_displayName);
  text += "\r\n\r\n";
  text += TranslateText("Note: You can disable check for updates in preferences") + ".";
  text += "\r\n";
  CString every;
  every.Format("%s %s %lu %s", (const char*)m_displayName,
               (const char*)TranslateText("performing check every"), (unsigned long)intervalDays,
               (const char*)TranslateText("day(s)"));
  text += every;
  return ShowMessageBox(NULL, text, m_displayName, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// Returns 1 for a newer release without showing anything, since ConfirmDownload does the asking.
// In the other cases it tells the user the outcome itself and returns 0.
int CUpdateChecker::CheckVersion() {
  SetProgressTip("Starting check...");
  int day = 0, month = 0, year = 0;
  GetInstalledDate(day, month, year);
  m_installedDateText = DateText(day, month, year);
  const COleDateTime installed = MakeDate(day, month, year);

  int serverDay = 0, serverMonth = 0, serverYear = 0;
  if (!QueryServer(serverDay, serverMonth, serverYear)) {
    ShowConnectionMessage();
    return 0;
  }
  m_serverDateText = DateText(serverDay, serverMonth, serverYear);
  const COleDateTime server = MakeDate(serverDay, serverMonth, serverYear);
  // A date that does not exist (0.0.0 from an unusable reply) gives no
  // valid difference.
  if (installed.GetStatus() != COleDateTime::valid || server.GetStatus() != COleDateTime::valid) {
    ShowConnectionMessage();
    return 0;
  }
  const COleDateTimeSpan difference = server - installed;
  if (difference.GetStatus() != COleDateTimeSpan::valid) {
    ShowConnectionMessage();
    return 0;
  }
  // Release dates decide, not version labels. Installed 18.03.2005 against 20.03.2005 on the
  // server gives 2 and counts as newer; the same day gives 0 and leads to the message below.
  if (difference.GetTotalDays() > 0) return 1;

  BringMainWindowForward();
  CString text = TranslateText("You are using the latest version of") + " " + m_displayName + " (" +
                 m_versionLabel + ", " + TranslateText("released on") + " " + m_installedDateText +
                 ")";
  // Holding Shift adds the server's version and date to the message, even though they are not
  // newer.
  if (m_shiftDown() && !m_serverDateText.IsEmpty()) {
    text += "\r\n" + TranslateText("You can download") + " " + m_displayName + " " +
            m_serverVersion + ", " + TranslateText("released on") + " " + m_serverDateText;
  }
  ShowMessageBox(NULL, text, m_displayName, MB_OK | MB_ICONINFORMATION);
  return 0;
}

// Takes the date from the release text and falls back to the program file's date. The result is 1
// even if the file can't be read; the values then stay as passed in, and the zeros from
// CheckVersion fail its validity test.
int CUpdateChecker::GetInstalledDate(int& day, int& month, int& year) {
  COleDateTime date;
  // English month names, whatever the user's language.
  const BOOL parsed =
      date.ParseDateTime(m_releaseDateText, VAR_DATEVALUEONLY | LOCALE_NOUSEROVERRIDE, 9);
  if (parsed && date.GetDay() > 0 && date.GetMonth() > 0 && date.GetYear() > 0) {
    day = date.GetDay();
    month = date.GetMonth();
    year = date.GetYear();
    return 1;
  }
  GetProgramFileDate(day, month, year);
  return 1;
}

// Uses the last write time, in UTC because FileTimeToSystemTime does no zone conversion. On
// failure it returns 0 and leaves the three values untouched, so callers set them beforehand.
int CUpdateChecker::GetProgramFileDate(int& day, int& month, int& year) {
  const CString path = CString(GetProgramFolder()) + m_name + ".exe";
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME written;
  SYSTEMTIME time;
  const BOOL ok = ::GetFileTime(file, NULL, NULL, &written) && ::FileTimeToSystemTime(&written, &time);
  ::CloseHandle(file);
  if (!ok) return 0;
  day = time.wDay;
  month = time.wMonth;
  year = time.wYear;
  return 1;
}

// Gives back a date that exists in either case, the stored one or today's, so Run can subtract it
// without a test. Today's date is also written, or the interval would start afresh at each call.
int CUpdateChecker::ReadLastCheckDate(int& day, int& month, int& year) {
  CString stored;
  CRegistryKey key;
  if (key.Open(HKEY_CURRENT_USER, GetRegistryKey(), KEY_READ) == ERROR_SUCCESS) {
    if (key.QueryStringValue(kLastCheckValue, stored) != ERROR_SUCCESS) stored.Empty();
  }
  // A missing value, like one from which no date can be formed, starts
  // the interval today: the first check comes when it has passed.
  if (ParseShortDate(stored, day, month, year) && MakeDate(day, month, year).GetStatus() == COleDateTime::valid)
    return 1;
  const COleDateTime now = COleDateTime::GetCurrentTime();
  day = now.GetDay();
  month = now.GetMonth();
  year = now.GetYear();
  WriteLastCheckDate(day, month, year);
  return 1;
}

int CUpdateChecker::WriteLastCheckDate(int day, int month, int year) {
  CRegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, GetRegistryKey()) != ERROR_SUCCESS) return 0;
  CString text;
  // Two digits per part, the form ParseShortDate expects: 18 March 2005 is stored as "18.03.05".
  text.Format("%02lu.%02lu.%02lu", (unsigned long)day, (unsigned long)month,
              (unsigned long)(year > 2000 ? year - 2000 : year));
  return key.SetStringValue(kLastCheckValue, text) == ERROR_SUCCESS ? 1 : 0;
}

// Accepts exactly two digits, dot, two digits, dot, two digits: "18.03.05" gives 18, 3 and 2005.
// It checks the form and not the calendar, so "99.99.05" passes and the caller has to test the
// date. On failure the values are untouched.
int CUpdateChecker::ParseShortDate(const char* text, int& day, int& month, int& year) {
  if (text == NULL || strlen(text) != 8) return 0;
  for (int i = 0; i < 8; ++i) {
    const bool separator = i == 2 || i == 5;
    if (separator ? text[i] != '.' : (text[i] < '0' || text[i] > '9')) return 0;
  }
  // atoi stops at the dot, so each call reads one part; the parts start at offsets 0, 3 and 6.
  day = atoi(text);
  month = atoi(text + 3);
  year = 2000 + atoi(text + 6);
  return 1;
}

// Returns 0 when there is no usable answer. A reply that names this program gives 1 even if its
// date is unreadable; the date is then 0.0.0, which CheckVersion turns away.
int CUpdateChecker::QueryServer(int& day, int& month, int& year) {
  CHttpClient client;
  client.SetFailureText("");
  SetProgressTip("Checking connection...");
  const CString base = GetBaseAddress();
  if (base.IsEmpty() || !client.CheckConnection(base, FLAG_ICC_FORCE_CONNECTION)) return 0;

  // Zeros are sent if the program file's date can't be read.
  int fileDay = 0, fileMonth = 0, fileYear = 0;
  GetProgramFileDate(fileDay, fileMonth, fileYear);
  CString address;
  // The texts are encoded because they may contain blanks, commas or "=", which would break up the
  // query string.
  address.Format("%s%s?q_app=%s&q_from=%s&q_id=%lu&q_im=%lu&q_iy=%lu&q_adddata=%s",
                 (const char*)base, kQueryPage, (const char*)UrlEncode(m_name),
                 (const char*)UrlEncode(m_versionLabel), (unsigned long)fileDay,
                 (unsigned long)fileMonth, (unsigned long)fileYear,
                 (const char*)UrlEncode(m_statistics));

  SetProgressTip("Waiting for reply...");
  const CString reply = client.FetchText(address);
  // An answer that doesn't name this program, such as an error page, counts as no answer.
  if (reply.Find("File: " + m_name) < 0) return 0;

  if (!ParseShortDate(ReplyItem(reply, "Date: "), day, month, year)) day = month = year = 0;
  m_serverVersion = Trimmed(ReplyItem(reply, "Version: "));
  if (m_serverVersion.IsEmpty()) m_serverVersion = " ";
  m_whatsNew = Trimmed(ReplyItem(reply, "WhatsNew: "));
  const CString custom = Trimmed(ReplyItem(reply, "CustomUrl: "));
  // A refused address is dropped without a message, and GetDownloadAddress then uses the default
  // one.
  m_customUrl = IsAcceptableCustomUrl(custom, base) ? custom : CString();
  const double size = atof(ReplyItem(reply, "Size: "));
  // The size comes in bytes: 1536 is shown as "1.50Kb". A missing size reads as 0 and gives
  // "0.00Kb".
  m_sizeText.Format("%.02fKb", size / 1024.0);
  return 1;
}

int CUpdateChecker::ConfirmDownload() {
  // Set before the box opens, since the Help button reads it from within the callback.
  sUpdateHelpApp = m_name;
  CString text;
  text.Format("%s %s %s?\r\n", (const char*)TranslateText("New version of"),
              (const char*)m_displayName,
              (const char*)TranslateText("was found! Do you want to download it right now"));
  if (!m_installedDateText.IsEmpty()) {
    text += "\r\n" + PadString(TranslateText("You are using"), 20, ' ') + "\t" + m_displayName + " " +
            m_versionLabel + ",\t" + TranslateText("released on") + " " + m_installedDateText;
  }
  if (!m_serverDateText.IsEmpty()) {
    text += "\r\n" + PadString(TranslateText("You can download"), 20, ' ') + "\t" + m_displayName +
            " " + m_serverVersion + ",\t" + TranslateText("released on") + " " + m_serverDateText;
  }
  if (!m_sizeText.IsEmpty()) text += "\r\n" + TranslateText("Download size") + ": " + m_sizeText;
  if (!m_whatsNew.IsEmpty()) text += "\r\n\r\n" + TranslateText("What`s new") + ": " + m_whatsNew;
  text += "\r\n" + TranslateText("Press 'Help' for more detailed description of changes");
  CString caption;
  caption.Format("%s: %s", (const char*)m_displayName, (const char*)TranslateText("Update detected"));

  BringMainWindowForward();
  // The structure form of the message box is used because it can carry a help callback. text and
  // caption must live until the call returns, as the structure holds plain pointers to them.
  MSGBOXPARAMSA params = {};
  params.cbSize = sizeof(params);
  params.hInstance = ::GetModuleHandleA(NULL);
  params.lpszText = text;
  params.lpszCaption = caption;
  // The Help button doesn't close the box, so the user can read the changes first and then answer.
  params.dwStyle = MB_YESNO | MB_ICONQUESTION | MB_HELP | MB_TOPMOST;
  params.lpfnMsgBoxCallback = OnUpdateHelp;
  return RunMessageBox(params) == IDYES ? 1 : 0;
}

int CUpdateChecker::DownloadUpdate() {
  SetProgressTip("Downloading file...");
  CShellLaunchRequest request;
  request.verb = "open";
  request.file = GetDownloadAddress();
  request.show = SW_SHOWNORMAL;
  // ShellExecute reports success with a value above 32. The 1 means that the address was opened,
  // not that the download is complete.
  return LaunchThroughShell(request) > 32 ? 1 : 0;
}

// Runs while the update question is still open. It opens the page CheckVersion's query uses, with
// redirect=1 in place of the version data, and does nothing without a base address.
void CALLBACK OnUpdateHelp(LPHELPINFO) {
  const CString base = GetMakerSiteBase(objSettings.ReadText(objSettings.m_makerSiteUrl));
  if (base.IsEmpty()) return;
  CShellLaunchRequest request;
  request.verb = "open";
  request.file.Format("%s%s?q_app=%s&redirect=1", (const char*)base, kQueryPage,
                      (const char*)UrlEncode(sUpdateHelpApp));
  request.show = SW_SHOWNORMAL;
  LaunchThroughShell(request);
}

CUpdateChecker* GetUpdateChecker() {
  // Held during the test and the creation, so two threads calling together get the same checker,
  // and the exit routine is registered once.
  CSingleLock hold(&g_checkerLock, TRUE);
  if (g_checker == NULL) {
    g_checker = new CUpdateChecker(GetProgramVersionLabel(), kReleaseDate);
    atexit(DestroyChecker);
  }
  return g_checker;
}

void __cdecl UpdateCheckThread(void* argument) {
  CUpdateCheckArgument* check = (CUpdateCheckArgument*)argument;
  {
    // A second check started meanwhile doesn't enter, and its request is dropped, not queued. The
    // inner block releases the guard before the argument is freed.
    CReentryGuard busy(&nUpdateCheckBusy, kReentryTryEnter);
    if (busy.IsEntered()) {
      CUpdateChecker* checker = GetUpdateChecker();
      // Copied after the guard is entered, so that a running check's options can't change under
      // it.
      checker->m_statistics = check->statistics;
      checker->m_progressIconId = check->iconId;
      checker->Run(check->interval);
    }
  }
  // The thread owns its argument and frees it whether or not the check ran.
  delete check;
}

uintptr_t StartUpdateCheck(int intervalDays) {
  CUpdateCheckArgument* check = new CUpdateCheckArgument;
  check->interval = intervalDays;
  // Copied on the starting thread, so later changes to the pending options don't affect this
  // check.
  GetUpdateChecker()->GetRequestOptions(check->statistics, check->iconId);
  const uintptr_t started = _beginthread(UpdateCheckThread, 0, check);
  // Without a thread nobody else would free the argument. When the start succeeds it belongs to
  // the thread and must not be touched here again.
  if (started == (uintptr_t)-1) delete check;
  return started;
}

BOOL IsUpdateCheckRunning() { return nUpdateCheckBusy > 0; }

void StartManualUpdateCheck() {
  CString statistics;
  statistics.Format("(Manual), chs=%i, strs=%i", (int)objSettings.m_appStarts,
                    (int)objSettings.m_appWPChanges);
  // Must come before StartUpdateCheck, which copies the pending options. They stay pending for
  // later starts until they are replaced.
  GetUpdateChecker()->SetRequestOptions(statistics, (int)kUpdateProgressIconId);
  StartUpdateCheck(0);
}
