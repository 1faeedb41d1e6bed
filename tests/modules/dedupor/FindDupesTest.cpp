// The duplicate finder's module the way the program calls it, with an
// image source of the test's own that decides when the finder's worker
// gets its pictures.
#include "classlib/Core.h"
#include "classlib/Gdi.h"

#include <gtest/gtest.h>

#include "support/ImageCache.h"

namespace {

typedef int(WINAPI* FindDupesFn)(const char* list, HWND parent);
typedef IImageSource**(WINAPI* ImageSourceSlotFn)();

// Small blank pictures; the first load waits until the test lets it go.
class CHeldImageSource : public IImageSource {
 public:
  CHeldImageSource() : m_release(CreateEventA(NULL, TRUE, FALSE, NULL)), m_loads(0) {}
  ~CHeldImageSource() { CloseHandle(m_release); }
  void Release() { SetEvent(m_release); }

  CBitmap* LoadImageFile(const char*) override {
    if (InterlockedIncrement(&m_loads) == 1) WaitForSingleObject(m_release, 10000);
    CBitmap* picture = new CBitmap;
    HDC screen = GetDC(NULL);
    picture->Attach(CreateCompatibleBitmap(screen, 32, 32));
    ReleaseDC(NULL, screen);
    return picture;
  }
  int FreeImage(CBitmap** image) override {
    delete *image;
    *image = NULL;
    return 1;
  }
  CBitmap* GetCachedImage(const char*, int, int) override { return NULL; }

 private:
  HANDLE m_release;
  volatile LONG m_loads;
};

// Ends the finder's dialog at once: WM_CLOSE is posted as it is made. When
// the dialog's thread takes that WM_CLOSE from its queue, the held picture
// is let go and the hook waits until the worker, going on to the next
// picture, has sent the dialog its progress; the dialog then finishes
// without answering it.
class CCloseWhileSending {
 public:
  explicit CCloseWhileSending(CHeldImageSource& source) : m_sent(FALSE), m_closedAt(0) {
    s_self = this;
    s_source = &source;
    m_create = SetWindowsHookExA(WH_CBT, OnCreate, NULL, GetCurrentThreadId());
    m_message = SetWindowsHookExA(WH_GETMESSAGE, OnMessage, NULL, GetCurrentThreadId());
  }
  ~CCloseWhileSending() {
    UnhookWindowsHookEx(m_message);
    UnhookWindowsHookEx(m_create);
    s_self = NULL;
  }
  BOOL m_sent;
  DWORD m_closedAt;

 private:
  static BOOL IsDialog(HWND window) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof(name));
    return strcmp(name, "#32770") == 0 && GetParent(window) == NULL;
  }
  static LRESULT CALLBACK OnCreate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const CBT_CREATEWNDA* create = (const CBT_CREATEWNDA*)lParam;
      char name[16] = "";
      GetClassNameA((HWND)wParam, name, sizeof(name));
      if ((create->lpcs->style & WS_CHILD) == 0 && strcmp(name, "#32770") == 0)
        PostMessageA((HWND)wParam, WM_CLOSE, 0, 0);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
  }
  static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_CLOSE && s_self != NULL &&
        IsDialog(message->hwnd)) {
      s_source->Release();
      const DWORD start = GetTickCount();
      while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount() - start < 5000)
        Sleep(1);
      s_self->m_sent = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
      s_self->m_closedAt = GetTickCount();
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
  }

  HHOOK m_create;
  HHOOK m_message;
  static CCloseWhileSending* s_self;
  static CHeldImageSource* s_source;
};
CCloseWhileSending* CCloseWhileSending::s_self = NULL;
CHeldImageSource* CCloseWhileSending::s_source = NULL;

// A search ended while its worker is still preparing pictures returns as
// soon as the worker has stopped, also when the worker was just then
// sending the dialog its progress: the dialog's windows are gone by the
// time the search waits for the worker, and with them the unanswered send.
// (Were the worker waited for while the dialog still stands, its send
// would hold both for the whole second of its time-out.)
TEST(FindDupes, EndsAtOnceWhileTheWorkerSendsItsProgress) {
  HMODULE module = LoadLibraryA(DEDUPOR_MODULE);
  ASSERT_NE((HMODULE)NULL, module);
  ImageSourceSlotFn slot = (ImageSourceSlotFn)(void*)GetProcAddress(module, "_bmpX");
  FindDupesFn find = (FindDupesFn)(void*)GetProcAddress(module, "FindDupes");
  ASSERT_TRUE(slot != NULL && find != NULL);
  CHeldImageSource source;
  *slot() = &source;
  int marked = -1;
  DWORD returnedAt = 0;
  DWORD closedAt = 0;
  BOOL sent = FALSE;
  {
    CCloseWhileSending closer(source);
    marked = find("first.bmp\nsecond.bmp\nthird.bmp\n", NULL);
    returnedAt = GetTickCount();
    closedAt = closer.m_closedAt;
    sent = closer.m_sent;
  }
  FreeLibrary(module);
  EXPECT_EQ(0, marked);
  ASSERT_TRUE(sent) << "the worker sent no progress while the dialog closed";
  EXPECT_LT(returnedAt - closedAt, 700u) << "the search waited out the worker's send";
}

// Where the finder's dialog opened, seen from a timer of its modal loop,
// which then closes it.
struct CDialogPlace {
  HWND owner = NULL;
  HWND dialog = NULL;
  RECT rect = {0, 0, 0, 0};
  BOOL inFront = FALSE;
};
CDialogPlace g_place;

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof(name));
  if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  if (GetWindow(window, GW_OWNER) != g_place.owner) return TRUE;
  g_place.dialog = window;
  return FALSE;
}

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_place.dialog == NULL) {
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, 0);
    // The system hands the front back to the window whose menu asked for
    // the search, after the dialog opened.
    if (g_place.dialog != NULL) SetForegroundWindow(g_place.owner);
    return;
  }
  KillTimer(NULL, timer);
  GetWindowRect(g_place.dialog, &g_place.rect);
  g_place.inFront = FALSE;
  for (HWND w = GetWindow(g_place.owner, GW_HWNDPREV); w != NULL; w = GetWindow(w, GW_HWNDPREV)) {
    if (w == g_place.dialog) g_place.inFront = TRUE;
  }
  PostMessageA(g_place.dialog, WM_CLOSE, 0, 0);
}

// The finder asked for from a window that reaches past the screen's edge
// opens whole on the screen, and stays in front of that window when the
// window is made active again.
TEST(FindDupes, OpensInFrontOfItsOwnerAndWholeOnTheScreen) {
  HMODULE module = LoadLibraryA(DEDUPOR_MODULE);
  ASSERT_NE((HMODULE)NULL, module);
  ImageSourceSlotFn slot = (ImageSourceSlotFn)(void*)GetProcAddress(module, "_bmpX");
  FindDupesFn find = (FindDupesFn)(void*)GetProcAddress(module, "FindDupes");
  ASSERT_TRUE(slot != NULL && find != NULL);
  CHeldImageSource source;
  source.Release();
  *slot() = &source;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const RECT owners[] = {{work.right - 200, work.bottom - 150, work.right + 400, work.bottom + 250},
                         {work.left - 300, work.top + 20, work.left + 300, work.top + 420}};
  for (const RECT& at : owners) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, at.left,
                                 at.top, at.right - at.left, at.bottom - at.top, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(owner != NULL);
    SetForegroundWindow(owner);
    g_place = CDialogPlace();
    g_place.owner = owner;
    SetTimer(NULL, 0, 200, LookAndClose);
    find("first.bmp\nsecond.bmp\n", owner);
    DestroyWindow(owner);
    ASSERT_TRUE(g_place.dialog != NULL) << at.left;
    RECT common;
    const RECT& r = g_place.rect;
    EXPECT_TRUE(IntersectRect(&common, &r, &work) && EqualRect(&common, &r))
        << "owner at " << at.left << "," << at.top << ": " << r.left << "," << r.top << "-"
        << r.right << "," << r.bottom;
    EXPECT_TRUE(g_place.inFront) << "owner at " << at.left << "," << at.top;
  }
  FreeLibrary(module);
}

}  // namespace
