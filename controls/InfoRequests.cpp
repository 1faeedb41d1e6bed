/*
 * Shows notices and yes/no questions on the thread of one registered host window, whichever thread
 * asks. The ShowInfo and AskQuestion functions fill a heap-allocated CInfoWindowParams and pass it
 * to Post, which sends it directly on the host's own thread, posts a CInfoHandOver from another
 * thread, or falls back to a plain message box without a host. HandleShowInfoMessage is the
 * receiving end, and DrainInfoRequests answers queued hand-overs without showing them. Ownership
 * of the params moves along with the request, so a caller must not touch them after posting.
 */
#include "controls/InfoRequests.h"

#include <atomic>

#include "resources/controls/InfoWindowIds.h"
#include "support/Menus.h"
#include "support/ShellRequests.h"
#include "support/Shutdown.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

// Atomic because Post reads it on the asking thread while SetInfoHostWindow may be storing another
// handle.
std::atomic<HWND> g_host(NULL);

// DrawText formats of the notice forms.
const int kFormatCentred = DT_CENTER;
const int kFormatCentredMiddle = DT_CENTER | DT_VCENTER;
const int kFormatCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const int kBriefMs = 3000;
// A waiting caller looks this often whether the host window still exists.
const DWORD kHostCheckMs = 250;

// A request posted to the host from another thread. Shared by the caller
// and the host until both have released it.
struct CInfoHandOver {
  CInfoWindowParams* params;
  HWND owner;           // looked up again on the host's thread
  HANDLE done;          // set when the request is answered; null: nobody waits
  // Leaves 0 only through InterlockedCompareExchange, so just one side gets the request and, with
  // it, the params.
  volatile LONG state;  // 0 posted, 1 taken by the host, 2 given up by the caller
  volatile LONG refs;
  INT_PTR result;
};

// The caller can wake while the host is still returning from SetEvent; the count keeps the event
// and the struct alive until both are through.
void Release(CInfoHandOver* handOver) {
  if (InterlockedDecrement(&handOver->refs) != 0) return;
  if (handOver->done != NULL) CloseHandle(handOver->done);
  delete handOver;
}

// What the program shows without a message window.
INT_PTR ShowPlainBox(CInfoWindowParams* params, HWND owner) {
  INT_PTR result = 0;
  // During shutdown no box appears and the result is 0, which AskQuestion turns into IDNO.
  if (!*GetShutdownFlag()) {
    if (params->modal && !params->cancelCaption.IsEmpty()) {
      const int answer =
          MessageBoxA(owner, params->text, params->title, MB_YESNO | MB_ICONQUESTION);
      result = answer == IDYES ? 1 : 2;
    } else {
      MessageBoxA(owner, params->text, params->title, MB_OK);
    }
  }
  delete params;
  return result;
}

// FromHandle may give a temporary wrapper that is valid only on the calling thread, which is why a
// hand-over carries the owner as an HWND.
CWnd* OwnerObject(HWND owner) {
  if (owner == NULL) return NULL;
  CWnd* window = CWnd::FromHandlePermanent(owner);
  return window != NULL ? window : CWnd::FromHandle(owner);
}

BOOL OnThreadOf(HWND window) {
  return GetWindowThreadProcessId(window, NULL) == GetCurrentThreadId();
}

// Builds the message window on the host's thread.
INT_PTR ShowInfoWindow(CWnd* host, CInfoWindowParams* params) {
  CWnd* parent = params->owner != NULL ? params->owner : host;
  if (params->modal) {
    CInfoWindow window(params, parent);
    const INT_PTR answer = window.DoModal();
    // DoModal gives a negative value when the dialog could not be created; 0 then means no answer.
    return answer < 0 ? 0 : answer;
  }
  CInfoWindow* window = new CInfoWindow(params);
  // Checked beforehand because without the template no window would ever exist, and a window that
  // never existed cannot delete its own object.
  if (FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_INFO_WINDOW), (LPCSTR)RT_DIALOG) ==
      NULL) {
    delete window;  // never created: it takes the request with it
    return 0;
  }
  // A window that fails to come into being deletes itself.
  if (!window->Create(IDD_INFO_WINDOW, parent)) return 0;
  return (INT_PTR)window;
}

// Waits for the host's answer while handling the messages sent to this
// thread's windows. FALSE when the host went away before it took the
// request, which then stays the caller's.
BOOL WaitForHost(CInfoHandOver* handOver, HWND host) {
  for (;;) {
    // Waiting on the event alone could deadlock: the host may send a message to a window of this
    // thread, such as the owner, and would block until it is handled.
    const DWORD woken =
        MsgWaitForMultipleObjects(1, &handOver->done, FALSE, kHostCheckMs, QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) return TRUE;
    if (woken == WAIT_OBJECT_0 + 1) {
      MSG msg;
      // The call itself delivers the pending sent messages; PM_NOREMOVE leaves posted ones in the
      // queue.
      PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      continue;
    }
    // Giving up works only while the state is still 0; once the host has taken the request, the
    // params are no longer the caller's.
    if (!IsWindow(host) && InterlockedCompareExchange(&handOver->state, 2, 0) == 0) return FALSE;
  }
}

INT_PTR HandOver(CInfoWindowParams* params, HWND host, BOOL wait) {
  CInfoHandOver* handOver = new CInfoHandOver;
  handOver->params = params;
  handOver->owner = CWnd::SafeHwnd(params->owner);
  params->owner = NULL;
  handOver->done = wait ? CreateEventA(NULL, TRUE, FALSE, NULL) : NULL;
  handOver->state = 0;
  // Has to be set before posting, because the host may release its share before PostMessage
  // returns.
  handOver->refs = wait ? 2 : 1;
  handOver->result = 0;
  // In both cases the host has not received the hand-over, so it is deleted directly rather than
  // through Release.
  if ((wait && handOver->done == NULL) ||
      !PostMessageA(host, WM_DK_SHOWINFO, kInfoHandOver, (LPARAM)handOver)) {
    const INT_PTR result = ShowPlainBox(params, handOver->owner);
    if (handOver->done != NULL) CloseHandle(handOver->done);
    delete handOver;
    return result;
  }
  // Without a wait the caller holds no share, and the host may already have deleted the hand-over.
  // The 1 only says that the request was posted.
  if (!wait) return 1;
  INT_PTR result = 0;
  if (WaitForHost(handOver, host)) {
    result = handOver->result;
  } else {
    result = ShowPlainBox(handOver->params, handOver->owner);
    handOver->params = NULL;
  }
  Release(handOver);
  return result;
}

INT_PTR Post(CInfoWindowParams* params, BOOL waitAlways) {
  if (params == NULL) return 0;
  const HWND host = g_host.load();
  if (host == NULL || !IsWindow(host)) return ShowPlainBox(params, CWnd::SafeHwnd(params->owner));
  // On the host's own thread a wait would block the very loop that has to answer; SendMessage
  // calls the window procedure directly instead.
  if (OnThreadOf(host)) return (INT_PTR)SendMessageA(host, WM_DK_SHOWINFO, 0, (LPARAM)params);
  // A question waits even when it came through PostInfo, since its answer is the result.
  return HandOver(params, host, waitAlways || params->modal);
}

INT_PTR NoticeHandler(const CShellNotice& notice) {
  switch (notice.kind) {
    case kNoticeTitled:
      return ShowInfoTitled(notice.title, notice.text, notice.timeoutMs);
    case kNoticeOwned:
      return ShowInfoOwned(notice.text, notice.title, OwnerObject(notice.owner));
    case kNoticeOnce:
      ShowInfoOnce(notice.text, notice.title, notice.dontShowAgain, notice.timeoutMs);
      return 0;
    default:
      return ShowInfoTimed(notice.text, notice.timeoutMs, notice.startHidden,
                           (int)notice.textFormat);
  }
}

int QuestionHandler(const CShellQuestion& question) {
  return AskQuestion(question.text, question.title, question.rememberedAnswer,
                     OwnerObject(question.owner));
}

}  // namespace

void SetInfoHostWindow(HWND window) { g_host.store(window); }

HWND GetInfoHostWindow() { return g_host.load(); }

LRESULT HandleShowInfoMessage(CWnd* host, WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  if (wParam == 0) return ShowInfoWindow(host, (CInfoWindowParams*)lParam);
  if (wParam != kInfoHandOver) return 0;
  CInfoHandOver* handOver = (CInfoHandOver*)lParam;
  // Fails when the caller has given up; then only the host's share is released.
  if (InterlockedCompareExchange(&handOver->state, 1, 0) == 0) {
    CInfoWindowParams* params = handOver->params;
    // The owner may have been destroyed while the request was queued; the host then serves as
    // parent.
    if (handOver->owner != NULL && IsWindow(handOver->owner)) {
      params->owner = OwnerObject(handOver->owner);
    }
    handOver->result = ShowInfoWindow(host, params);
    if (handOver->done != NULL) SetEvent(handOver->done);
  }
  Release(handOver);
  return 0;
}

// Wakes the callers whose requests are still queued. It has to run on the thread that owns the
// host, because PeekMessage reads only the calling thread's queue. The count includes hand-overs
// that their callers had already given up.
int DrainInfoRequests(HWND host) {
  if (host == NULL) return 0;
  int taken = 0;
  MSG msg;
  while (PeekMessageA(&msg, host, WM_DK_SHOWINFO, WM_DK_SHOWINFO, PM_REMOVE)) {
    if (msg.wParam != kInfoHandOver || msg.lParam == 0) continue;
    CInfoHandOver* handOver = (CInfoHandOver*)msg.lParam;
    if (InterlockedCompareExchange(&handOver->state, 1, 0) == 0) {
      // A question's second button is its No.
      handOver->result = handOver->params->modal ? 2 : 0;
      delete handOver->params;
      handOver->params = NULL;
      if (handOver->done != NULL) SetEvent(handOver->done);
    }
    Release(handOver);
    ++taken;
  }
  return taken;
}

INT_PTR PostInfo(CInfoWindowParams* params) { return Post(params, FALSE); }

INT_PTR PostInfoAndWait(CInfoWindowParams* params) { return Post(params, TRUE); }

INT_PTR ShowInfoTimed(const char* text, int timeoutMs, int startHidden, int format) {
  CInfoWindowParams* params = new CInfoWindowParams;
  params->text = text;
  params->timeoutMs = timeoutMs;
  params->startHidden = startHidden;
  params->atCursor = 1;
  // Only -1 selects the default; 0 is passed on as a valid format, meaning left and top aligned.
  params->textFormat = format == -1 ? kFormatCentredLine : (unsigned)format;
  return PostInfo(params);
}

INT_PTR ShowInfo(const char* text) { return ShowInfoTimed(text, 0, 0, -1); }

INT_PTR ShowInfoBrief(const char* text) { return ShowInfoTimed(text, kBriefMs, 0, -1); }

INT_PTR ShowInfoTitled(const char* title, const char* text, int timeoutMs) {
  CInfoWindowParams* params = new CInfoWindowParams;
  params->owner = NULL;
  params->text = text;
  params->title = title;
  params->atCursor = 1;
  params->textFormat = kFormatCentred;
  params->timeoutMs = timeoutMs;
  return PostInfo(params);
}

INT_PTR ShowInfoOwned(const char* text, const char* title, CWnd* owner) {
  CInfoWindowParams* params = new CInfoWindowParams;
  params->owner = owner;
  params->text = text;
  params->title = title;
  params->atCursor = 1;
  params->textFormat = kFormatCentredMiddle;
  return PostInfo(params);
}

void ShowInfoOnce(const char* text, const char* title, int* doNotShow, int timeoutMs) {
  if (doNotShow != NULL && *doNotShow != 0) return;
  CInfoWindowParams* params = new CInfoWindowParams;
  params->icon = IDI_INFO_WARNING;
  params->text = text;
  params->title = title;
  params->atCursor = 1;
  params->textFormat = kFormatCentredMiddle;
  params->okCaption = TranslateText("Ok");
  // The request keeps the pointer and this call can return while the window is still open, so the
  // variable has to outlive the window.
  params->rememberAnswer = doNotShow;
  params->timeoutMs = timeoutMs;
  PostInfo(params);
}

int AskQuestion(const char* text, const char* title, int* remembered, CWnd* owner) {
  // A remembered 1 means Yes and 2 means No, the same numbers as the buttons; with other values
  // the question is asked.
  if (remembered != NULL && *remembered == 1) return IDYES;
  if (remembered != NULL && *remembered == 2) return IDNO;
  PlaySystemSoundAsync("SystemQuestion");
  CInfoWindowParams* params = new CInfoWindowParams;
  params->modal = 1;
  params->icon = IDI_INFO_QUESTION;
  params->text = text;
  params->title = title;
  params->atCursor = 1;
  params->textFormat = kFormatCentredMiddle;
  params->okCaption = TranslateText("Yes");
  params->cancelCaption = TranslateText("No");
  params->rememberAnswer = remembered;
  params->owner = owner;
  // Everything but 1 counts as No, including the 0 that comes back when no window could be made.
  return PostInfo(params) == 1 ? IDYES : IDNO;
}

int AskQuestionDefaultTitle(const char* text, int* remembered, CWnd* owner) {
  return AskQuestion(text, GetProgramName(), remembered, owner);
}

void InstallInfoRequestHandlers() {
  // Static because its address is handed over and has to stay valid after this function returns.
  static const CShellRequestHandlers handlers = {NoticeHandler, QuestionHandler};
  SetShellRequestHandlers(&handlers);
}
