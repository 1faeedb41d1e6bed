#include "engine/ElementPositioning.h"

#include "controls/InfoRequests.h"
#include "controls/InfoWindow.h"
#include "controls/OptionsDialog.h"
#include "engine/DesktopWindows.h"
#include "engine/TemplateOptions.h"
#include "engine/TemplateParamDecl.h"
#include "engine/TemplateParams.h"
#include "support/Translation.h"

namespace {

const char kLinkClass[] = "DkPositioningLink";
const DWORD kWindowCheckMs = 250;
const unsigned kTextFormat = 17;  // DT_CENTER | DT_WORDBREAK

enum { WM_POSITION_BEGIN = WM_APP + 1, WM_POSITION_FINISH };

// What the parent needs while the window is up; run where it is safe.
struct CParentControl {
  void (*disable)(void* context);
  void (*restore)(void* context);
  void* context;
};

// Filled by the window's close callback on the window's thread.
struct CPositionWait {
  HANDLE done;
  CRect result;
};

// Keeps the window's place when it is closed; a window destroyed without
// being closed (no window handed over) leaves the result empty.
int StorePlace(void* parameter, int, HWND window) {
  CPositionWait* wait = (CPositionWait*)parameter;
  if (window != NULL) {
    CRect place;
    GetWindowRect(window, &place);
    WallpaperToScreenRect(&place, 0);
    wait->result = place;
  }
  SetEvent(wait->done);
  return 1;
}

CInfoWindowParams* MakeRequest(CWnd* parent, int x, int y, int w, int h) {
  CInfoWindowParams* request = new CInfoWindowParams;
  request->text = TranslateText("This window is placed in the exact location of the wallpaper element") +
                  "\n" +
                  TranslateText("You can move and resize this window to place element in the desired location") +
                  "\n" + TranslateText("Click 'Save and Close' to close this window when you finish");
  request->title = TranslateText("Select size and position");
  request->okCaption = TranslateText("Save and close");
  request->atCursor = 0;
  request->appWindow = 1;
  request->textFormat = kTextFormat;
  request->owner = parent;
  CRect place(x, y, x + w, y + h);
  WallpaperToScreenRect(&place, 1);
  request->rect = place;
  return request;
}

// Waits for the window's close callback, or for the window that hosts it
// to be gone (it takes the window along); TRUE with a result. The window
// itself is never touched here: closed by the user, it deletes itself.
BOOL WaitForPlace(CPositionWait& wait, HWND host) {
  for (;;) {
    if (WaitForSingleObject(wait.done, kWindowCheckMs) == WAIT_OBJECT_0) return TRUE;
    if (!IsWindow(host)) return WaitForSingleObject(wait.done, 0) == WAIT_OBJECT_0;
  }
}

int EditWith(CWnd* parent, int* x, int* y, int* w, int* h, const CParentControl& control) {
  const HWND host = GetInfoHostWindow();
  if (host == NULL || !IsWindow(host)) return 0;
  CPositionWait wait;
  wait.done = CreateEventA(NULL, FALSE, FALSE, NULL);
  if (wait.done == NULL) return 0;
  control.disable(control.context);
  CInfoWindowParams* request = MakeRequest(parent, *x, *y, *w, *h);
  request->buttonCallback = StorePlace;
  request->buttonParameter = &wait;
  if (PostInfoAndWait(request) == 0) {
    control.restore(control.context);
    CloseHandle(wait.done);
    return 0;
  }
  const BOOL placed = WaitForPlace(wait, host);
  CloseHandle(wait.done);
  control.restore(control.context);
  if (!placed || wait.result.IsRectEmpty()) return 1;
  *x = wait.result.left;
  *y = wait.result.top;
  *w = wait.result.Width();
  *h = wait.result.Height();
  return 1;
}

void DisableDirect(void* context) {
  HWND window = (HWND)context;
  if (window != NULL) EnableWindow(window, FALSE);
}

void RestoreDirect(void* context) {
  HWND window = (HWND)context;
  if (window == NULL) return;
  EnableWindow(window, TRUE);
  BringWindowToFront(window, 1);
}

// ---- the positioning job ------------------------------------------------

struct CPositioningJob {
  HWND link;  // the message-only window on the dialog's thread
  COptionsDialog* dialog;
  HWND dialogWindow;
  CPositionDescriptor descriptor;
  int values[4];
  int placed;
};

// The dialog, while it is still the window it was.
COptionsDialog* LiveDialog(const CPositioningJob& job) {
  if (job.dialog == NULL || job.dialogWindow == NULL || !IsWindow(job.dialogWindow)) return NULL;
  if (CWnd::FromHandlePermanent(job.dialogWindow) != job.dialog) return NULL;
  return job.dialog;
}

int* ValueOf(const CPositionDescriptor& descriptor, int which) {
  const CString* names[4] = {&descriptor.x, &descriptor.y, &descriptor.w, &descriptor.h};
  return objTemplateParams.GetIntRef(*names[which]);
}

// On the dialog's thread: the dialog shows its values to the ints, which
// the job takes; the dialog is disabled meanwhile.
void BeginOnDialogThread(CPositioningJob& job) {
  COptionsDialog* dialog = LiveDialog(job);
  if (dialog != NULL && job.descriptor.group != 0) dialog->ApplyOptions(job.descriptor.group);
  for (int i = 0; i < 4; ++i) job.values[i] = *ValueOf(job.descriptor, i);
  if (dialog != NULL) dialog->EnableWindow(FALSE);
}

// On the dialog's thread: the new values, shown by the dialog, which is
// usable again.
void FinishOnDialogThread(CPositioningJob& job) {
  COptionsDialog* dialog = LiveDialog(job);
  if (job.placed) {
    for (int i = 0; i < 4; ++i) *ValueOf(job.descriptor, i) = job.values[i];
    if (dialog != NULL && job.descriptor.group != 0) dialog->RefreshOptions(job.descriptor.group);
  }
  if (dialog == NULL) return;
  dialog->EnableWindow(TRUE);
  BringWindowToFront(dialog->m_hWnd, 1);
}

LRESULT CALLBACK LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_POSITION_BEGIN:
      BeginOnDialogThread(*(CPositioningJob*)lParam);
      return 1;
    case WM_POSITION_FINISH:
      FinishOnDialogThread(*(CPositioningJob*)lParam);
      DestroyWindow(window);
      return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeLinkWindow() {
  static ATOM registered = 0;
  if (registered == 0) {
    WNDCLASSA type;
    ZeroMemory(&type, sizeof(type));
    type.lpfnWndProc = LinkProc;
    type.hInstance = GetModuleHandleA(NULL);
    type.lpszClassName = kLinkClass;
    registered = RegisterClassA(&type);
    if (registered == 0 && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) registered = 1;
  }
  return CreateWindowExA(0, kLinkClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         GetModuleHandleA(NULL), NULL);
}

// The parent's disabling is done by the dialog's thread at the start and
// its enabling at the finish, so the positioning thread leaves it alone.
void NoParentChange(void*) {}

DWORD WINAPI PositioningThread(void* parameter) {
  CPositioningJob* job = (CPositioningJob*)parameter;
  SendMessageA(job->link, WM_POSITION_BEGIN, 0, (LPARAM)job);
  const CParentControl control = {NoParentChange, NoParentChange, NULL};
  CWnd* owner = job->dialogWindow != NULL ? CWnd::FromHandlePermanent(job->dialogWindow) : NULL;
  job->placed = EditWith(owner, &job->values[0], &job->values[1], &job->values[2],
                         &job->values[3], control);
  SendMessageA(job->link, WM_POSITION_FINISH, 0, (LPARAM)job);
  delete job;
  return 0;
}

}  // namespace

int __stdcall StartElementPositioning(int descriptorIndex, COptionsDialog* dialog) {
  CString descriptor;
  if (!GetTemplateParamAction(descriptorIndex, &descriptor)) return 0;
  CPositioningJob* job = new CPositioningJob;
  job->dialog = dialog;
  job->dialogWindow = dialog != NULL ? dialog->m_hWnd : NULL;
  job->descriptor = ParsePositionDescriptor(descriptor);
  job->placed = 0;
  job->link = MakeLinkWindow();
  if (job->link == NULL) {
    delete job;
    return 0;
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(NULL, 0, PositioningThread, job, 0, &id);
  if (thread == NULL) {
    DestroyWindow(job->link);
    delete job;
    return 0;
  }
  CloseHandle(thread);
  return 1;
}

int EditElementPosition(CWnd* parent, int* x, int* y, int* w, int* h) {
  if (x == NULL || y == NULL || w == NULL || h == NULL) return 0;
  const CParentControl control = {DisableDirect, RestoreDirect, (void*)CWnd::SafeHwnd(parent)};
  return EditWith(parent, x, y, w, h, control);
}
