// DKLivenor, the animated desktop: one state object, one idle worker that
// draws and shows the frames while the animation is on, and the exports.
//
// Locks: the worker lock is held by the running worker for its whole run,
// so switching off returns only once the worker has stopped touching the
// frame and the overlay. The frame lock is held for each frame drawn and
// while a new wallpaper or new parameters are put in. The control lock
// guards the on/off state together with the claim of the worker thread, so
// that a quick off/on never leaves two workers, or none.
#include "modules/livenor/LivenorModule.h"

#include <time.h>

#include <string>
#include <utility>

#include "classlib/WinApp.h"
#include "modules/livenor/EffectRenderer.h"
#include "modules/livenor/LivenorOptionsDialog.h"
#include "support/BitmapUtils.h"
#include "support/Dib32.h"

#ifdef DK_LIVENOR_MEMORY_PRESENTER
#include "modules/livenor/MemoryPresenter.h"
#else
#include "modules/livenor/OverlaySurface.h"
#endif

const char kLivenorOptionsKey[] = "SOFTWARE\\Quillbeam\\Dekorama\\Livenor";
const char kLivenorOptionsValue[] = "Options";

namespace {

// The module's application object; it has no behaviour of its own.
class CLivenorApp : public CWinApp {};
CLivenorApp theApp;

// Set when the process ends with the module loaded: the system has ended
// the other threads already, and a lock one of them held stays held.
int g_processEnding = 0;

// The running worker's thread, 0 when none runs.
volatile DWORD g_workerThread = 0;
// 1 while an error box of the worker is shown.
volatile LONG g_workerBoxShown = 0;

struct CErrorBoxRequest {
  HMODULE self;
  std::string text;
};

DWORD WINAPI ShowWorkerErrorBox(LPVOID parameter) {
  CErrorBoxRequest* request = (CErrorBoxRequest*)parameter;
  MessageBoxA(NULL, request->text.c_str(), "Error", MB_OK);
  const HMODULE self = request->self;
  delete request;
  InterlockedExchange(&g_workerBoxShown, 0);
  FreeLibraryAndExitThread(self, 0);
  return 0;
}

// An overlay failure is shown in a box. The worker's box is shown on a
// thread of its own that holds the module: the worker holds its lock for
// its whole run, and switching off, StopLivenor and the program's exit wait
// for that lock, never for the user. One such box at a time.
void ReportOverlayError(const char* text) {
  if (GetCurrentThreadId() != g_workerThread) {
    MessageBoxA(NULL, text, "Error", MB_OK);
    return;
  }
  if (InterlockedCompareExchange(&g_workerBoxShown, 1, 0) != 0) return;
  HMODULE self = NULL;
  CErrorBoxRequest* request = NULL;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         (LPCSTR)(void*)&ShowWorkerErrorBox, &self)) {
    request = new CErrorBoxRequest{self, text != NULL ? text : ""};
    HANDLE thread = CreateThread(NULL, 0, ShowWorkerErrorBox, request, 0, NULL);
    if (thread != NULL) {
      CloseHandle(thread);
      return;
    }
    delete request;
    FreeLibrary(self);
  }
  InterlockedExchange(&g_workerBoxShown, 0);
}

#ifdef DK_LIVENOR_MEMORY_PRESENTER
// The tests' presenter: a memory surface that can be told to refuse its
// set-ups, reporting as the overlay does.
class CTestPresenter : public CMemoryPresenter {
 public:
  CTestPresenter() : CMemoryPresenter(kFormatRgb32), refuse(0) {}
  int CreateOverlay(const CLivenorState& state) override {
    if (refuse) {
      ReportOverlayError("Failed to create the overlay surface.");
      return -1;
    }
    return CMemoryPresenter::CreateOverlay(state);
  }
  volatile LONG refuse;
};
#endif

IFramePresenter* Presenter() {
#ifdef DK_LIVENOR_MEMORY_PRESENTER
  static CTestPresenter presenter;
#else
  static COverlaySurface presenter(GetDirectDrawDevice(), ReportOverlayError);
#endif
  return &presenter;
}

struct CLivenorModule {
  CLivenorModule() : wakeEvent(CreateEventA(NULL, FALSE, FALSE, NULL)), workers(0), claims(0), lastRecreate(0) {
    InitializeCriticalSection(&workerLock);
    InitializeCriticalSection(&frameLock);
    InitializeCriticalSection(&controlLock);
    InitializeCriticalSection(&apiLock);
    SeedLivenorRandom(&state.random, (DWORD)time(NULL) + GetTickCount());
    InitWindConstants(&state.wind, (int)state.options.frameWidth, (int)state.options.frameHeight);
  }
  ~CLivenorModule();

  CLivenorState state;
  HANDLE wakeEvent;
  CRITICAL_SECTION workerLock;
  CRITICAL_SECTION frameLock;
  CRITICAL_SECTION controlLock;
  // Serialises the exports that change the state (they nest).
  CRITICAL_SECTION apiLock;
  // Workers counted as running (inside the worker lock).
  volatile LONG workers;
  // 1 while a worker thread exists that will still look at the state
  // (under the control lock).
  LONG claims;
  // Tick of the last attempt to set a lost overlay up again; 0: none.
  DWORD lastRecreate;
};

CLivenorModule g_module;

class CLock {
 public:
  explicit CLock(CRITICAL_SECTION* lock) : m_lock(lock) { EnterCriticalSection(m_lock); }
  ~CLock() { LeaveCriticalSection(m_lock); }

 private:
  CRITICAL_SECTION* m_lock;
};

// The options block from the registry, or the fallback values.
void ReadOptions(CLivenorOptions* options) {
  *options = LivenorFallbackOptions();
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLivenorOptionsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  BYTE block[kLivenorOptionsSize + 4];
  DWORD size = sizeof(block);
  DWORD type = 0;
  if (RegQueryValueExA(key, kLivenorOptionsValue, NULL, &type, block, &size) == ERROR_SUCCESS &&
      type == REG_BINARY) {
    ReadLivenorOptionsBlock(block, size, options);
  }
  RegCloseKey(key);
}

void WriteOptions(const CLivenorOptions& options) {
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kLivenorOptionsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                      NULL) != ERROR_SUCCESS) {
    return;
  }
  BYTE block[kLivenorOptionsSize];
  WriteLivenorOptionsBlock(options, block);
  RegSetValueExA(key, kLivenorOptionsValue, 0, REG_BINARY, block, sizeof(block));
  RegCloseKey(key);
}

// A new frame buffer at the options' size and new effect parameters.
void InitLivenor(int readRegistry) {
  CLock frame(&g_module.frameLock);
  if (readRegistry) ReadOptions(&g_module.state.options);
  g_module.state.AllocateFrame();
  RandomizeEffect(&g_module.state, 1);
}

bool ForegroundIsMaximised() {
  HWND foreground = GetForegroundWindow();
  return foreground != NULL && IsZoomed(foreground);
}

// Whether the worker goes on; a worker that leaves gives up its claim in
// the same step, so that switching on again knows to start a new one.
bool WorkerStaysOn() {
  CLock control(&g_module.controlLock);
  if (g_module.state.on) return true;
  g_module.claims = 0;
  return false;
}

DWORD WINAPI AnimationWorker(LPVOID moduleReference) {
  CLivenorModule& m = g_module;
  EnterCriticalSection(&m.workerLock);
  g_workerThread = GetCurrentThreadId();
  InterlockedIncrement(&m.workers);
  {
    CLock frame(&m.frameLock);
    SeedLivenorRandom(&m.state.random, (DWORD)time(NULL));
  }
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
  for (;;) {
    WaitForSingleObject(m.wakeEvent, m.state.options.period);
    if (!WorkerStaysOn()) break;
    if (ForegroundIsMaximised()) continue;
    {
      CLock frame(&m.frameLock);
      EffectRenderer(&m.state);
    }
    IFramePresenter* presenter = Presenter();
    if (presenter->PresentFrame(m.state) == kPresentLost && m.state.on) {
      RecreateLostOverlay(presenter, m.state, GetTickCount(), &m.lastRecreate);
    }
  }
  // Uncounted inside the lock: whoever waits for the lock finds no worker.
  g_workerThread = 0;
  InterlockedDecrement(&m.workers);
  LeaveCriticalSection(&m.workerLock);
  // The thread holds its own reference to the module, so the module stays
  // loaded until this last call has left its code.
  FreeLibraryAndExitThread((HMODULE)moduleReference, 0);
  return 0;
}

// Starts a worker that holds a reference to this module. 1, or 0.
int StartWorkerThread() {
  HMODULE self = NULL;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)(void*)&AnimationWorker,
                          &self)) {
    return 0;
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(NULL, 0, AnimationWorker, self, 0, &id);
  if (thread == NULL) {
    FreeLibrary(self);
    return 0;
  }
  CloseHandle(thread);
  return 1;
}

int SwitchOn() {
  CLivenorModule& m = g_module;
  if (m.state.frame == NULL) return 0;
  if (Presenter()->CreateOverlay(m.state) != 0) return 0;
  bool start = false;
  {
    CLock control(&m.controlLock);
    m.state.on = 1;
    start = m.claims == 0;
    if (start) m.claims = 1;
  }
  if (start && !StartWorkerThread()) {
    {
      CLock control(&m.controlLock);
      m.state.on = 0;
      m.claims = 0;
    }
    Presenter()->DestroyOverlay();
    return 0;
  }
  SetEvent(m.wakeEvent);
  return 1;
}

void SwitchOff() {
  CLivenorModule& m = g_module;
  {
    CLock control(&m.controlLock);
    m.state.on = 0;
  }
  SetEvent(m.wakeEvent);
  m.lastRecreate = 0;
  // At the end of the process the worker is gone already, and DirectDraw
  // may be unloaded before this module: neither is touched then.
  if (g_processEnding) return;
  EnterCriticalSection(&m.workerLock);
  LeaveCriticalSection(&m.workerLock);
  Presenter()->DestroyOverlay();
}

// The wallpaper's pixels read into a new image; 0 when the bitmap cannot
// be copied or read.
int CopyWallpaper(HBITMAP wallpaper, CDib32* copy) {
  const SIZE size = GetBitmapHandleSize(wallpaper);
  if (size.cx <= 0 || size.cy <= 0) return 0;
  if (!copy->Create(size.cx, size.cy)) return 0;
  HBITMAP duplicate = (HBITMAP)CopyImage(wallpaper, IMAGE_BITMAP, size.cx, size.cy, 0);
  if (duplicate == NULL) return 0;
  HDC screen = GetDC(NULL);
  HDC dc = CreateCompatibleDC(screen);
  const int lines = dc != NULL ? copy->ReadBitmap(dc, duplicate, 0) : 0;
  if (dc != NULL) DeleteDC(dc);
  ReleaseDC(NULL, screen);
  DeleteObject(duplicate);
  return lines == size.cy;
}

void SwapImages(CDib32& a, CDib32& b) {
  std::swap(a.m_pixels, b.m_pixels);
  std::swap(a.m_info, b.m_info);
  std::swap(a.m_section, b.m_section);
  std::swap(a.m_width, b.m_width);
  std::swap(a.m_height, b.m_height);
}

CLivenorModule::~CLivenorModule() {
  StopLivenor();
  if (wakeEvent != NULL) CloseHandle(wakeEvent);
  state.wallpaper.Free();
  if (!g_processEnding) {
    DeleteCriticalSection(&apiLock);
    DeleteCriticalSection(&controlLock);
    DeleteCriticalSection(&frameLock);
    DeleteCriticalSection(&workerLock);
  }
}

}  // namespace

extern "C" {

int WINAPI StartLivenor() {
  CLock api(&g_module.apiLock);
  // A second start while started would pull the frame from under a worker.
  if (g_module.state.frame != NULL) return 1;
  InitLivenor(1);
  return 1;
}

int WINAPI StopLivenor() {
  CLock api(&g_module.apiLock);
  if (g_module.state.frame == NULL) return 0;
  ChangeState(0);
  {
    CLock frame(&g_module.frameLock);
    g_module.state.FreeFrame();
  }
  WriteOptions(g_module.state.options);
  return 1;
}

int WINAPI ChangeState(int on) {
  CLock api(&g_module.apiLock);
  on = on ? 1 : 0;
  if (on == g_module.state.on) return 1;
  if (on) return SwitchOn();
  SwitchOff();
  return 1;
}

int WINAPI ChangeBackground(HBITMAP* wallpaper, COLORREF* key) {
  if (wallpaper == NULL || *wallpaper == NULL || key == NULL) return 0;
  CDib32 copy;
  if (!CopyWallpaper(*wallpaper, &copy)) return 0;
  *key = kLivenorColourKey;
  CLock frame(&g_module.frameLock);
  SeedLivenorRandom(&g_module.state.random, (DWORD)time(NULL) + GetTickCount());
  SwapImages(g_module.state.wallpaper, copy);
  RandomizeEffect(&g_module.state, 1);
  return 1;
}

int WINAPI LivenorOptions(HWND) {
  int wasOn = 0;
  CLivenorOptions options;
  {
    CLock api(&g_module.apiLock);
    wasOn = g_module.state.on;
    StopLivenor();
    options = g_module.state.options;
  }
  CLivenorOptionsDialog dialog(&options);
  if (dialog.DoModal() == IDOK) {
    CLock api(&g_module.apiLock);
    g_module.state.options = options;
  }
  CLock api(&g_module.apiLock);
  InitLivenor(0);
  ChangeState(wasOn);
  return 1;
}

}  // extern "C"

#ifdef DK_LIVENOR_MEMORY_PRESENTER
// What the tests of the module look at: the workers counted as running,
// the frames shown and the overlay set-ups, and a copy of the frame.
extern "C" int WINAPI LivenorTestCounters(LONG* workers, LONG* frames, LONG* creations) {
  CTestPresenter* presenter = static_cast<CTestPresenter*>(Presenter());
  if (workers) *workers = g_module.workers;
  if (frames) *frames = presenter->m_frames;
  if (creations) *creations = presenter->m_creations;
  return 1;
}

// Loses the surface; with refuse, setting it up again fails (and reports)
// until called with 0.
extern "C" int WINAPI LivenorTestLoseOverlay(int refuse) {
  CTestPresenter* presenter = static_cast<CTestPresenter*>(Presenter());
  presenter->refuse = refuse;
  if (refuse) presenter->LoseSurface();
  return 1;
}

extern "C" int WINAPI LivenorTestCopyFrame(DWORD* out, int capacity, int* width, int* height) {
  CLock frame(&g_module.frameLock);
  const CLivenorState& state = g_module.state;
  if (width) *width = state.frameWidth;
  if (height) *height = state.frameHeight;
  if (state.frame == NULL || out == NULL || capacity < state.frameWidth * state.frameHeight) return 0;
  memcpy(out, state.frame, (size_t)state.frameWidth * state.frameHeight * sizeof(DWORD));
  return 1;
}
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    AfxSetResourceHandle(instance);
    DisableThreadLibraryCalls(instance);
  }
  if (reason == DLL_PROCESS_DETACH && reserved != NULL) g_processEnding = 1;
  return TRUE;
}
