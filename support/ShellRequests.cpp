/*
 * Turns each call into a notice or question record and passes it to the installed handler, or to a
 * modal message box when the table or the entry needed is missing. The notice forms differ in the
 * fields they fill and all end in Dispatch; RequestNotice gets there through RequestNoticeTimed.
 * RequestQuestion picks its handler itself, because its fallback needs Yes and No buttons. The
 * only state kept here is the atomic pointer to the handler table.
 */
#include "support/ShellRequests.h"

#include <atomic>

#include "support/Shutdown.h"
#include "support/UserData.h"
#include "support/Translation.h"

namespace {

// DrawText formats of the message window's notice forms.
const unsigned kFormatWordBreak = 16;              // DT_WORDBREAK
const unsigned kFormatCentred = 1;                 // DT_CENTER
const unsigned kFormatCentredMiddle = 5;           // DT_CENTER | DT_VCENTER
const unsigned kFormatCentredSingleLine = 37;      // ... | DT_SINGLELINE

std::atomic<const CShellRequestHandlers*> g_handlers(nullptr);

// The message box the program falls back on: nothing (0) during shutdown,
// else the button pressed.
int ShowPlainBox(const CString& text, const CString& caption, HWND owner, UINT style) {
  if (*GetShutdownFlag()) return 0;
  return MessageBoxA(owner, text, caption, style);
}

INT_PTR Dispatch(const CShellNotice& notice) {
  // Loaded once, so that the test and the call use the same table even if another thread replaces
  // it meanwhile.
  const CShellRequestHandlers* handlers = g_handlers.load();
  if (handlers && handlers->showNotice) return handlers->showNotice(notice);
  const CString caption =
      notice.title.IsEmpty() ? TranslateText("Dekorama: Warning") + "!" : notice.title;
  ShowPlainBox(notice.text, caption, notice.owner, MB_OK);
  // The box is modal and already closed here, so there is no window to return.
  return 0;
}

}  // namespace

CShellNotice::CShellNotice()
    : kind(kNoticeTimed),
      timeoutMs(0),
      startHidden(0),
      textFormat(kFormatWordBreak),
      owner(NULL),
      dontShowAgain(NULL) {}

CShellQuestion::CShellQuestion() : rememberedAnswer(NULL), owner(NULL) {}

const CShellRequestHandlers* SetShellRequestHandlers(const CShellRequestHandlers* handlers) {
  return g_handlers.exchange(handlers);
}

INT_PTR RequestNoticeTimed(const char* text, int timeoutMs, int startHidden, int textFormat) {
  CShellNotice notice;
  notice.kind = kNoticeTimed;
  notice.text = text;
  notice.timeoutMs = timeoutMs;
  notice.startHidden = startHidden;
  // -1 selects a single centred line, 1 + 4 + 32 = 37; other values pass through unchanged.
  notice.textFormat = textFormat == -1 ? kFormatCentredSingleLine : (unsigned)textFormat;
  return Dispatch(notice);
}

INT_PTR RequestNotice(const char* text) { return RequestNoticeTimed(text, 0, 0, -1); }

INT_PTR RequestNoticeTitled(const char* title, const char* text, int timeoutMs) {
  CShellNotice notice;
  notice.kind = kNoticeTitled;
  notice.text = text;
  notice.title = title;
  notice.timeoutMs = timeoutMs;
  notice.textFormat = kFormatCentred;
  return Dispatch(notice);
}

INT_PTR RequestNoticeOwned(const char* text, const char* title, HWND owner) {
  CShellNotice notice;
  notice.kind = kNoticeOwned;
  notice.text = text;
  notice.title = title;
  notice.owner = owner;
  notice.textFormat = kFormatCentredMiddle;
  return Dispatch(notice);
}

void RequestNoticeOnce(const char* text, const char* title, int* dontShowAgain, int timeoutMs) {
  // A null pointer means nothing is remembered, so the notice is shown. The plain box has no check
  // box and leaves the flag as it is.
  if (dontShowAgain && *dontShowAgain) return;
  CShellNotice notice;
  notice.kind = kNoticeOnce;
  notice.text = text;
  notice.title = title;
  notice.timeoutMs = timeoutMs;
  notice.textFormat = kFormatCentredMiddle;
  notice.dontShowAgain = dontShowAgain;
  Dispatch(notice);
}

int RequestQuestion(const char* text, const char* title, int* rememberedAnswer, HWND owner) {
  // Values other than 1 and 2 lead to asking. The answer is not stored here; that is left to the
  // handler.
  if (rememberedAnswer && *rememberedAnswer == 1) return IDYES;
  if (rememberedAnswer && *rememberedAnswer == 2) return IDNO;
  CShellQuestion question;
  question.text = text;
  question.title = title;
  question.rememberedAnswer = rememberedAnswer;
  question.owner = owner;
  const CShellRequestHandlers* handlers = g_handlers.load();
  if (handlers && handlers->askQuestion) {
    // Whatever else a handler returns, such as IDCANCEL or 0, counts as No.
    return handlers->askQuestion(question) == IDYES ? IDYES : IDNO;
  }
  // Without the message window the question still offers both answers;
  // during shutdown nothing is shown and the answer is No.
  const CString caption = question.title.IsEmpty() ? CString(GetProgramName()) : question.title;
  const int answer =
      ShowPlainBox(question.text, caption, question.owner, MB_YESNO | MB_ICONQUESTION);
  // A box that was suppressed or failed gives 0, which also becomes IDNO.
  return answer == IDYES ? IDYES : IDNO;
}
