// The update check: asks the maker's web server, on a thread of its own and
// one check at a time, whether a release newer than the installed one
// exists, and offers to open its download address in the browser. Release
// dates are compared, not version numbers. The date of the last attempt is
// kept in the registry value "LastVersionCheck" (day, month and two-digit
// year, "05.01.06").
#ifndef SHELL_UPDATECHECKER_H
#define SHELL_UPDATECHECKER_H

#include "classlib/Core.h"

#include <stdint.h>

class CSystemTray;

// The icon of the progress tray icon of a manual check, and that tray
// icon's id.
enum { kUpdateProgressIconId = 326, kUpdateProgressTrayId = 999 };

class CUpdateChecker {
 public:
  CUpdateChecker(const char* versionLabel, const char* releaseDate);
  ~CUpdateChecker();

  // The statistics text sent with the next query and the icon resource of
  // its progress tray icon (0: none). Starters call it just before
  // StartUpdateCheck.
  void SetRequestOptions(const char* statistics, int progressIconId);
  // The options set last, copied for a check thread.
  void GetRequestOptions(CString& statistics, int& progressIconId);

  // The whole check, on the check thread: due test, question, query, offer,
  // download. 1 when a download was started.
  int Run(int intervalDays);
  int AskToCheck(int intervalDays);
  int CheckVersion();
  int QueryServer(int& day, int& month, int& year);
  int ConfirmDownload();
  int DownloadUpdate();
  int GetInstalledDate(int& day, int& month, int& year);
  int GetProgramFileDate(int& day, int& month, int& year);
  int ReadLastCheckDate(int& day, int& month, int& year);
  int WriteLastCheckDate(int day, int month, int year);
  // "dd.mm.yy" exactly (8 characters): 1 with year 2000 + yy, else 0.
  static int ParseShortDate(const char* text, int& day, int& month, int& year);

  // The server's base address ("dkrm-makerSiteUrl", ending with "/"), and
  // the address the download opens.
  CString GetBaseAddress() const;
  CString GetDownloadAddress() const;
  // The registry key of "LastVersionCheck" under HKEY_CURRENT_USER.
  CString GetRegistryKey() const;

  CString m_name;          // program name, lower case
  CString m_displayName;   // the same, first letter in capitals
  CString m_sizeText;      // "%.02fKb"
  CString m_installedDateText;
  CString m_serverDateText;
  CString m_serverVersion;
  CString m_versionLabel;
  CString m_releaseDateText;  // "Mar 18 2005"
  CString m_whatsNew;
  CString m_statistics;       // of the running check
  CString m_customUrl;
  int m_progressIconId;       // of the running check
  CSystemTray* m_progressIcon;
  // Whether Shift is held down; GetAsyncKeyState unless a test replaces it.
  BOOL (*m_shiftDown)();

 private:
  CUpdateChecker(const CUpdateChecker&) = delete;
  CUpdateChecker& operator=(const CUpdateChecker&) = delete;

  void SetProgressTip(const char* text);
  void ShowConnectionMessage();

  CCriticalSection m_optionsLock;  // the options the starters set
  CString m_pendingStatistics;
  int m_pendingIconId;
};

// The busy counter of the check thread, and the program name the Help
// button of the "Update detected" box uses.
extern LONG nUpdateCheckBusy;
extern CString sUpdateHelpApp;

// The one checker, built on first use.
CUpdateChecker* GetUpdateChecker();
// Starts UpdateCheckThread for the interval with the options set last;
// the run time's thread start result (-1 when no thread could start).
uintptr_t StartUpdateCheck(int intervalDays);
// The check thread: returns at once while another check runs.
void __cdecl UpdateCheckThread(void* argument);
// TRUE while a check runs.
BOOL IsUpdateCheckRunning();
// The Help button of the "Update detected" box: opens the page of the
// release's changes.
void CALLBACK OnUpdateHelp(LPHELPINFO info);

// The check of the tray command "Check for update": now, without a
// question, with the progress icon.
void StartManualUpdateCheck();

#endif  // SHELL_UPDATECHECKER_H
