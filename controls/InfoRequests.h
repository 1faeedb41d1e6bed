// Notices and questions through the message window (controls/InfoWindow.h).
//
// Every request is a CInfoWindowParams handed to PostInfo, which passes it
// to the host window (the tray window) that builds the message window on
// its own thread:
// - on the host's thread the request is handled at once (a modal one
//   returns its answer, a modeless one the new window as an integer);
// - from another thread a modeless request (a notice) is posted and
//   PostInfo returns 1 at once without waiting, so a worker that reports
//   something while it holds a lock cannot block on the host's thread;
// - from another thread a modal request (a question) is posted with a
//   completion event that the caller waits on; while it waits it handles
//   messages sent to its own windows. Never ask a question while holding a
//   lock that the host's thread may want.
// Without a host window a plain message box is shown instead (a question
// with Yes and No), and nothing at all once the program is shutting down
// (GetShutdownFlag).
//
// All texts are shown as they are: callers translate them first.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/InfoWindow.h"

#ifndef CONTROLS_INFOREQUESTS_H
#define CONTROLS_INFOREQUESTS_H

// The host's message: wParam 0 and lParam a CInfoWindowParams sent on the
// host's own thread; wParam kInfoHandOver and lParam a hand-over record
// when posted from another thread. The host passes both to
// HandleShowInfoMessage.
const UINT WM_DK_SHOWINFO = WM_USER + 4;
const WPARAM kInfoHandOver = 1;

// The window that shows the message windows: the tray window, made known
// when it is created and null again when it is destroyed.
void SetInfoHostWindow(HWND window);
HWND GetInfoHostWindow();

// The host's handler of WM_DK_SHOWINFO: builds the message window with the
// request's owner (or the host) as parent. A modal request is run to its
// answer (1 first button, 2 second button, 0 otherwise); a modeless one
// returns the window as an integer (0 when it could not be made).
LRESULT HandleShowInfoMessage(CWnd* host, WPARAM wParam, LPARAM lParam);

// Takes every request still queued for host off its queue, on the host's
// thread, on the way out: notices are freed unshown and waiting questions
// are answered No. Returns the number of requests taken.
int DrainInfoRequests(HWND host);

// Hands a request over (see the top of this file); the record belongs to
// the message system from now on. The answer of a modal request; for a
// modeless one the window as an integer on the host's thread, 1 when it
// was posted from another thread; 0 when nothing was shown.
INT_PTR PostInfo(CInfoWindowParams* params);

// The same, but from any thread the caller waits until the window exists
// (modeless) or is answered (modal), and gets the window or the answer.
// For a caller that needs the window itself; never call it while holding
// a lock.
INT_PTR PostInfoAndWait(CInfoWindowParams* params);

// A notice with the default title, at the mouse pointer: closes after
// timeoutMs (0 never); startHidden shows only its tray icon; format is the
// DrawText format (-1: centred on one line).
INT_PTR ShowInfoTimed(const char* text, int timeoutMs, int startHidden, int format);
INT_PTR ShowInfo(const char* text);       // never closes by itself
INT_PTR ShowInfoBrief(const char* text);  // closes after 3 seconds
INT_PTR ShowInfoTitled(const char* title, const char* text, int timeoutMs);
// Owned by the window given, which becomes its parent.
INT_PTR ShowInfoOwned(const char* text, const char* title, CWnd* owner);
// A notice the user can silence with "Don`t show again": nothing is shown
// while *doNotShow is not 0; ticking the box and closing with the button
// makes it 1.
void ShowInfoOnce(const char* text, const char* title, int* doNotShow, int timeoutMs);

// A Yes/No question: IDYES (6) or IDNO (7). A remembered answer of 1 gives
// IDYES and of 2 IDNO at once, without asking; when remembered is given
// the user can make the answer permanent. Closing the window without a
// button counts as No.
int AskQuestion(const char* text, const char* title, int* remembered, CWnd* owner);
// The same with the bare program name as title.
int AskQuestionDefaultTitle(const char* text, int* remembered, CWnd* owner);

// Routes the notices and questions of support/ShellRequests.h to the
// message window. The application calls it once at start-up.
void InstallInfoRequestHandlers();

#endif  // CONTROLS_INFOREQUESTS_H
