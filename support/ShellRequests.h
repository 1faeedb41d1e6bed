// Notices and questions for the user, asked by code that cannot reach the
// application's windows. The application installs handlers that show them
// in its message window; until it does (and after it is gone) a notice is a
// plain message box, which is not shown at all while the program shuts
// down (GetShutdownFlag), and a question is a plain Yes/No box (no box
// and No during shutdown).
#include "classlib/Core.h"

#ifndef SUPPORT_SHELLREQUESTS_H
#define SUPPORT_SHELLREQUESTS_H

// The forms a notice takes in the message window.
enum ShellNoticeKind {
  kNoticeTimed,   // default title; closes after timeoutMs (0: never)
  kNoticeTitled,  // title given, centred text, closes after timeoutMs
  kNoticeOwned,   // title given, owned by the window owner
  kNoticeOnce,    // title given, with a "Don`t show again" check box
};

struct CShellNotice {
  int kind;               // a ShellNoticeKind
  CString text;           // shown as it is: callers translate first
  CString title;          // empty for kNoticeTimed: the message window's default title
  int timeoutMs;          // the notice closes by itself after this time; 0 never
  int startHidden;        // kNoticeTimed: the window starts hidden (tray icon only)
  unsigned textFormat;    // DrawText format of the text
  HWND owner;             // parent window; null: the application's own
  int* dontShowAgain;     // kNoticeOnce: set to 1 when the user ticks the box

  CShellNotice();
};

struct CShellQuestion {
  CString text;           // shown as it is: callers translate first
  CString title;
  int* rememberedAnswer;  // null, or 0 ask, 1 yes, 2 no; the window may store the answer
  HWND owner;

  CShellQuestion();
};

// The application's handlers. showNotice returns what the message system
// returns for a modeless notice (the window, as an integer; 0 when none was
// shown); askQuestion returns IDYES (6) or IDNO (7).
struct CShellRequestHandlers {
  INT_PTR (*showNotice)(const CShellNotice& notice);
  int (*askQuestion)(const CShellQuestion& question);
};

// Installs handlers (null: back to the plain message box) and returns the
// ones they replace (null for the message box). The table must stay alive
// while it is installed; the handlers may be called from any thread.
const CShellRequestHandlers* SetShellRequestHandlers(const CShellRequestHandlers* handlers);

// The notice forms. Texts are shown as given.
INT_PTR RequestNoticeTimed(const char* text, int timeoutMs, int startHidden, int textFormat);
INT_PTR RequestNotice(const char* text);  // timed, never closing by itself
INT_PTR RequestNoticeTitled(const char* title, const char* text, int timeoutMs);
INT_PTR RequestNoticeOwned(const char* text, const char* title, HWND owner);
// Shows nothing when dontShowAgain points at a non-zero value.
void RequestNoticeOnce(const char* text, const char* title, int* dontShowAgain, int timeoutMs);

// A yes/no question: IDYES or IDNO. A remembered answer of 1 gives IDYES and
// of 2 gives IDNO at once, without asking.
int RequestQuestion(const char* text, const char* title, int* rememberedAnswer, HWND owner);

#endif  // SUPPORT_SHELLREQUESTS_H
