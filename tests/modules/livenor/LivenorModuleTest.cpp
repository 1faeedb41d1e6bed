// The animated desktop module as the program uses it, loaded from its test
// build that shows its frames in memory, with its options in the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Core.h"
#include "modules/livenor/LivenorOptions.h"
#include "tests/support/GdiTestImages.h"

namespace {

// Used both to load the module and, by GetModuleHandleA, to see whether it is gone.
const char kMemoryModule[] = "dk_livenor_memory.dkm";
// Shared by all tests here, so a test that depends on certain options writes or deletes them
// before it starts the module.
const char kOptionsKey[] = "SOFTWARE\\Quillbeam\\Dekorama\\Livenor";

// The calling convention must match the module's exports, since the addresses from GetProcAddress
// are cast without any check.
typedef int(WINAPI* NoArgFn)();
typedef int(WINAPI* ChangeStateFn)(int);
typedef int(WINAPI* ChangeBackgroundFn)(HBITMAP*, COLORREF*);
typedef int(WINAPI* CountersFn)(LONG*, LONG*, LONG*);
typedef int(WINAPI* CopyFrameFn)(DWORD*, int, int*, int*);

std::string ExeFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  // Keeps the final backslash. Without one in the path, rfind gives npos, npos + 1 is 0, and the
  // result is an empty folder.
  return folder.substr(0, folder.rfind('\\') + 1);
}

void DeleteOptions() { RegDeleteKeyA(HKEY_CURRENT_USER, kOptionsKey); }

// Takes raw bytes and a length, so that blocks of a wrong size can be stored too.
void WriteOptionsBytes(const BYTE* bytes, DWORD size) {
  HKEY key = NULL;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, NULL, 0, KEY_ALL_ACCESS,
                                           NULL, &key, NULL));
  RegSetValueExA(key, "Options", 0, REG_BINARY, bytes, size);
  RegCloseKey(key);
}

void WriteOptions(DWORD quality, DWORD width, DWORD height, DWORD period, DWORD effect) {
  // Five values of four bytes each, in this order, make up the 20-byte block.
  const CLivenorOptions options = {quality, width, height, period, effect};
  BYTE block[20];
  WriteLivenorOptionsBlock(options, block);
  WriteOptionsBytes(block, 20);
}

// The stored block as hexadecimal digits, "" without the value.
std::string StoredOptions() {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  BYTE block[64];
  DWORD size = sizeof(block), type = 0;
  std::string hex;
  // A value longer than 64 bytes or of another type fails here and also gives "".
  if (RegQueryValueExA(key, "Options", NULL, &type, block, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    char digits[3];
    for (DWORD i = 0; i < size; ++i) {
      wsprintfA(digits, "%02X", block[i]);
      hex += digits;
    }
  }
  RegCloseKey(key);
  return hex;
}

// A top-down 32-bit picture with a gradient and a few stripes.
HBITMAP MakeWallpaper(int w, int h) {
  DWORD* pixels = NULL;
  HBITMAP bitmap = gdi_test::MakeTopDownSection(w, h, &pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red grows from left to right and green from top to bottom, while blue changes every 16
      // columns. At w = 160, column 80 has red 127 and blue 0xC0, so a shift in either direction
      // changes pixels.
      pixels[y * w + x] = (DWORD)(((x * 255 / w) << 16) | ((y * 255 / h) << 8) | ((x / 16 % 2) ? 0xC0 : 0x20));
    }
  }
  return bitmap;
}

std::vector<BYTE> BitmapBytes(HBITMAP bitmap) {
  DIBSECTION section = {};
  GetObjectA(bitmap, sizeof(section), &section);
  const BYTE* bits = (const BYTE*)section.dsBm.bmBits;
  // Copies whole rows including their padding, so the result outlives the bitmap.
  return std::vector<BYTE>(bits, bits + section.dsBm.bmWidthBytes * section.dsBm.bmHeight);
}

// One loading of the module for a test.
class CModule {
 public:
  // A failed load leaves a null handle; tests check Get or the result of Start before relying on
  // the exports.
  explicit CModule(const char* name = kMemoryModule) : m_module(LoadLibraryA((ExeFolder() + name).c_str())) {}
  ~CModule() { Free(); }
  // Gives back this object's one reference and clears the handle, so the destructor can follow. It
  // does not stop a running animation; that is left to the test.
  void Free() {
    if (m_module) FreeLibrary(m_module);
    m_module = NULL;
  }
  HMODULE Get() const { return m_module; }
  FARPROC Proc(const char* name) const { return GetProcAddress(m_module, name); }
  int Start() const { return ((NoArgFn)(void*)Proc("StartLivenor"))(); }
  int Stop() const { return ((NoArgFn)(void*)Proc("StopLivenor"))(); }
  int State(int on) const { return ((ChangeStateFn)(void*)Proc("ChangeState"))(on); }
  int Background(HBITMAP* bitmap, COLORREF* key) const {
    return ((ChangeBackgroundFn)(void*)Proc("ChangeBackground"))(bitmap, key);
  }
  LONG Workers() const {
    // Stays -1 if the module does not write it, which no test accepts as a count.
    LONG workers = -1;
    ((CountersFn)(void*)Proc("LivenorTestCounters"))(&workers, NULL, NULL);
    return workers;
  }
  LONG Frames() const {
    LONG frames = -1;
    ((CountersFn)(void*)Proc("LivenorTestCounters"))(NULL, &frames, NULL);
    return frames;
  }
  std::vector<DWORD> Frame(int* w, int* h) const {
    // The capacity handed over is 1280 x 1024 pixels; the vector is cut to the real size
    // afterwards. A failed copy gives an empty vector.
    std::vector<DWORD> pixels(1280 * 1024);
    if (!((CopyFrameFn)(void*)Proc("LivenorTestCopyFrame"))(pixels.data(), (int)pixels.size(), w, h)) return {};
    pixels.resize((size_t)*w * *h);
    return pixels;
  }
  // Waits until at least count more frames were shown; false after 20 s.
  bool WaitFrames(LONG count) const {
    // Fixed once at the start, so earlier frames do not count: with 7 shown and count 3, it waits
    // for 10.
    const LONG target = Frames() + count;
    for (int i = 0; i < 2000 && Frames() < target; ++i) Sleep(10);
    return Frames() >= target;
  }

 private:
  HMODULE m_module;
};

TEST(LivenorModule, ExportsAreTheFivePlainNames) {
  CModule real("DKLivenor.dkm");
  ASSERT_NE(nullptr, real.Get());
  for (const char* name : {"StartLivenor", "StopLivenor", "ChangeState", "ChangeBackground", "LivenorOptions"}) {
    EXPECT_NE(nullptr, real.Proc(name)) << name;
  }
  // The counters belong to the test build only.
  EXPECT_EQ(nullptr, real.Proc("LivenorTestCounters"));
}

TEST(LivenorModule, NothingHappensBeforeTheStart) {
  DeleteOptions();
  CModule module;
  ASSERT_NE(nullptr, module.Get());
  EXPECT_EQ(0, module.State(1));  // no frame buffer yet
  // Switching off what never ran succeeds, whereas stopping what never started reports 0.
  EXPECT_EQ(1, module.State(0));
  EXPECT_EQ(0, module.Stop());
  EXPECT_EQ("", StoredOptions());
}

TEST(LivenorModule, StoredOptionsOutsideTheDialogsSetsGiveTheFallback) {
  // Little-endian values: quality 1, 0x280 = 640 by 0x1E0 = 480, period 0xC8 = 200, effect 0.
  const std::string fallback = "0100000080020000E0010000C800000000000000";
  DeleteOptions();
  {
    // The inner block frees the module before the registry is read, and before the next case loads
    // it again.
    CModule module;
    EXPECT_EQ(1, module.Start());
    EXPECT_EQ(1, module.Stop());
  }
  EXPECT_EQ(fallback, StoredOptions());

  // Shorter than a block, so it cannot hold all five values.
  const BYTE seven[7] = {2, 0, 0, 0, 0, 5, 0};
  struct Case {
    const char* what;
    CLivenorOptions options;
    DWORD size;
  } cases[] = {
      {"width 0", {2, 0, 480, 10, 1}, 20},
      {"20000 x 20000", {2, 20000, 20000, 10, 1}, 20},
      {"7 bytes", {2, 640, 480, 10, 1}, 7},
  };
  for (const Case& c : cases) {
    BYTE block[20];
    WriteLivenorOptionsBlock(c.options, block);
    WriteOptionsBytes(c.size == 7 ? seven : block, c.size);
    CModule module;
    EXPECT_EQ(1, module.Start());
    EXPECT_EQ(1, module.Stop());
    EXPECT_EQ(fallback, StoredOptions()) << c.what;
  }

  // Valid options must come back unchanged: 0x400 = 1024, 0x300 = 768, 0x19 = 25.
  WriteOptions(2, 1024, 768, 25, 3);
  {
    CModule module;
    EXPECT_EQ(1, module.Start());
    EXPECT_EQ(1, module.Stop());
  }
  EXPECT_EQ("0200000000040000000300001900000003000000", StoredOptions());
}

TEST(LivenorModule, OneWorkerThroughQuickSwitching) {
  WriteOptions(kQualityLow, 320, 200, 10, kEffectNoise);
  CModule module;
  ASSERT_EQ(1, module.Start());
  HBITMAP wallpaper = MakeWallpaper(160, 100);
  COLORREF key = 0;
  ASSERT_EQ(1, module.Background(&wallpaper, &key));
  EXPECT_EQ(0x100008u, key);
  EXPECT_EQ(1, module.State(1));
  // Switching on twice succeeds but must not add a second worker, as the count below shows.
  EXPECT_EQ(1, module.State(1));
  ASSERT_TRUE(module.WaitFrames(3));
  EXPECT_EQ(1, module.Workers());
  // No pause between off and on, so a worker on its way out and its successor would overlap if
  // switching did not keep them apart.
  for (int round = 0; round < 200; ++round) {
    ASSERT_EQ(1, module.State(0));
    ASSERT_EQ(1, module.State(1));
  }
  ASSERT_TRUE(module.WaitFrames(5));
  // Gives a surplus worker time to show in the count.
  Sleep(100);
  EXPECT_EQ(1, module.Workers());
  EXPECT_EQ(1, module.Stop());
  // Read straight after Stop, so Stop itself has to wait for the worker's end.
  EXPECT_EQ(0, module.Workers());
  DeleteObject(wallpaper);
}

// A visible "Error" box of this process, waiting up to ms for it.
HWND WaitForErrorBox(DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    HWND box = FindWindowA("#32770", "Error");
    // A box that exists but is not shown yet counts as not found, and the search goes on.
    if (box != NULL && IsWindowVisible(box)) return box;
    Sleep(50);
  }
  return NULL;
}

// The worker meets a lost overlay it cannot set up again: its box does not
// hold up switching off and the stop, which wait for the worker.
TEST(LivenorModule, AWorkersErrorBoxNeverHoldsUpSwitchingOff) {
  typedef int(WINAPI * LoseFn)(int);
  WriteOptions(kQualityLow, 320, 200, 10, kEffectNoise);
  CModule module;
  ASSERT_EQ(1, module.Start());
  HBITMAP wallpaper = MakeWallpaper(160, 100);
  COLORREF key = 0;
  ASSERT_EQ(1, module.Background(&wallpaper, &key));
  ASSERT_EQ(1, module.State(1));
  ASSERT_TRUE(module.WaitFrames(2));
  const LoseFn lose = (LoseFn)(void*)module.Proc("LivenorTestLoseOverlay");
  ASSERT_TRUE(lose != NULL);
  lose(1);
  const HWND box = WaitForErrorBox(20000);
  ASSERT_TRUE(box != NULL);
  // The box is closed once the switch has returned, or after a long while
  // in any case, so that a switch that waits for it ends; it then tells.
  const HANDLE switched = CreateEventA(NULL, TRUE, FALSE, NULL);
  // Written by the closing thread and read by the test's thread while both run.
  std::atomic<bool> closedFirst(false);
  std::thread closer([box, switched, &closedFirst] {
    if (WaitForSingleObject(switched, 60000) == WAIT_TIMEOUT) closedFirst = true;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  // Must return while the box is still open. The two checks after it prove that: the closer has
  // not given up waiting, and the box is still visible.
  EXPECT_EQ(1, module.State(0));
  EXPECT_FALSE(closedFirst.load());
  EXPECT_TRUE(IsWindowVisible(box));
  // Only now may the closer dismiss the box; any earlier and the visibility check would race with
  // it.
  SetEvent(switched);
  // The closer waits on the event, so it has to end before the handle is closed.
  closer.join();
  CloseHandle(switched);
  lose(0);
  EXPECT_EQ(1, module.Stop());
  DeleteObject(wallpaper);
}

TEST(LivenorModule, FreeingRightAfterTheStopRunsNoUnloadedCode) {
  WriteOptions(kQualityLow, 320, 200, 10, kEffectWater);
  HBITMAP wallpaper = MakeWallpaper(64, 48);
  for (int round = 0; round < 100; ++round) {
    CModule module;
    ASSERT_NE(nullptr, module.Get());
    module.Start();
    COLORREF key = 0;
    module.Background(&wallpaper, &key);
    module.State(1);
    // Nine rounds in ten stop without waiting for a frame, which catches the worker at different
    // points of its start. Every tenth lets it draw first.
    if (round % 10 == 0) module.WaitFrames(1);
    // The module object is destroyed right after this, with nothing in between to give the worker
    // extra time.
    ASSERT_EQ(1, module.Stop());
  }
  // The last worker lets the module go once it has left its code.
  HMODULE still = NULL;
  for (int i = 0; i < 200; ++i) {
    // Does not add a reference, so looking cannot itself keep the module loaded.
    still = GetModuleHandleA(kMemoryModule);
    if (still == NULL) break;
    Sleep(10);
  }
  EXPECT_EQ(nullptr, still);
  DeleteObject(wallpaper);
}

TEST(LivenorModule, TheWallpaperHandedOverIsNeverChanged) {
  WriteOptions(kQualityHigh, 320, 200, 10, kEffectLight);
  CModule module;
  ASSERT_EQ(1, module.Start());
  HBITMAP wallpaper = MakeWallpaper(200, 120);
  const std::vector<BYTE> before = BitmapBytes(wallpaper);
  COLORREF key = 0;
  ASSERT_EQ(1, module.Background(&wallpaper, &key));
  ASSERT_EQ(1, module.State(1));
  for (int i = 0; i < 5; ++i) {
    // Handed over again while the worker is drawing, so a write into the caller's bitmap has
    // several chances to show.
    ASSERT_EQ(1, module.Background(&wallpaper, &key));
    Sleep(15);
  }
  EXPECT_EQ(before, BitmapBytes(wallpaper));
  // Nothing to copy: 0, and the key is not written.
  key = 0;
  EXPECT_EQ(0, module.Background(NULL, &key));
  HBITMAP none = NULL;
  EXPECT_EQ(0, module.Background(&none, &key));
  // A handle that was valid once but whose bitmap is gone must be refused like a null one.
  HBITMAP stale = MakeWallpaper(8, 8);
  DeleteObject(stale);
  EXPECT_EQ(0, module.Background(&stale, &key));
  EXPECT_EQ(0u, key);
  EXPECT_EQ(1, module.Stop());
  DeleteObject(wallpaper);
}

TEST(LivenorModule, NoFramesBehindAMaximisedWindow) {
  WriteOptions(kQualityLow, 320, 200, 10, kEffectNoise);
  CModule module;
  ASSERT_EQ(1, module.Start());
  HBITMAP wallpaper = MakeWallpaper(64, 48);
  COLORREF key = 0;
  module.Background(&wallpaper, &key);
  ASSERT_EQ(1, module.State(1));
  ASSERT_TRUE(module.WaitFrames(2));
  HWND window = CreateWindowExA(0, "STATIC", "in front", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL,
                                NULL, NULL);
  ASSERT_NE(nullptr, window);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  SetForegroundWindow(window);
  // The system may refuse to bring the window forward, so the check below asks what really
  // happened before judging the frames.
  for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) Sleep(10);
  if (GetForegroundWindow() == window && IsZoomed(window)) {
    // A frame under way ends, however slowly; then none follows, where a
    // running animation shows dozens in the same time.
    LONG frames = module.Frames();
    bool still = false;
    // One stretch of 300 ms without a new frame is enough; up to 60 tries allow about 18 s for a
    // slow frame to end.
    for (int i = 0; i < 60 && !still; ++i) {
      Sleep(300);
      const LONG now = module.Frames();
      still = now == frames;
      frames = now;
    }
    EXPECT_TRUE(still);
  } else {
    ADD_FAILURE() << "the test window did not come to the front maximised";
  }
  ShowWindow(window, SW_RESTORE);
  // Once the window no longer fills the screen, the same worker has to carry on without being
  // switched on again.
  EXPECT_TRUE(module.WaitFrames(2));
  DestroyWindow(window);
  EXPECT_EQ(1, module.Stop());
  DeleteObject(wallpaper);
}

// Fills in the options dialog from another thread as a user would: the
// refresh text, the resolution, then OK or Cancel.
struct CDialogInput {
  // NULL leaves the text as it is.
  const char* refresh;
  // Position in the list; a negative number leaves the selection alone.
  int resolution;
  int button;
  // Set by the filling thread and read after RunOptionsDialog has waited for it.
  bool found;
};

DWORD WINAPI FillOptionsDialog(LPVOID param) {
  CDialogInput* input = (CDialogInput*)param;
  HWND dialog = NULL;
  for (int i = 0; i < 500 && dialog == NULL; ++i) {
    dialog = FindWindowA("#32770", "Livenor options");
    if (dialog == NULL || !IsWindowVisible(dialog)) {
      // Cleared so that the loop keeps looking until the dialog is visible, for about 5 s at most.
      dialog = NULL;
      Sleep(10);
    }
  }
  if (dialog == NULL) return 0;
  input->found = true;
  char text[32] = "";
  GetDlgItemTextA(dialog, 3002, text, sizeof(text));
  if (input->refresh) SendDlgItemMessageA(dialog, 3002, WM_SETTEXT, 0, (LPARAM)input->refresh);
  if (input->resolution >= 0) SendDlgItemMessageA(dialog, 3000, CB_SETCURSEL, (WPARAM)input->resolution, 0);
  // The texts and selection above are sent and so are in place before the button arrives; the
  // click is posted, so this thread does not wait for what it sets off.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(input->button, BN_CLICKED),
               (LPARAM)GetDlgItem(dialog, input->button));
  return 0;
}

int RunOptionsDialog(const CModule& module, CDialogInput* input) {
  // Started before the call below, which does not return until the dialog is closed.
  HANDLE thread = CreateThread(NULL, 0, FillOptionsDialog, input, 0, NULL);
  const int result = ((ChangeStateFn)(void*)module.Proc("LivenorOptions"))(NULL);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  return result;
}

TEST(LivenorModule, OptionsDialogStoresWhatWasChosenAndCancelKeepsEverything) {
  WriteOptions(kQualityHigh, 640, 480, 40, kEffectLight);
  CModule module;
  ASSERT_EQ(1, module.Start());
  HBITMAP wallpaper = MakeWallpaper(64, 48);
  COLORREF key = 0;
  module.Background(&wallpaper, &key);
  ASSERT_EQ(1, module.State(1));

  // Cancel: same options, the animation on again.
  CDialogInput cancel = {"77", 3, IDCANCEL, false};
  EXPECT_EQ(1, RunOptionsDialog(module, &cancel));
  EXPECT_TRUE(cancel.found);
  EXPECT_TRUE(module.WaitFrames(2));
  EXPECT_EQ(1, module.Workers());
  // Neither the typed 77 nor the chosen resolution is kept; the period is still 0x28 = 40.
  EXPECT_EQ("0200000080020000E00100002800000001000000", StoredOptions());

  // A period of 5 is stored as 10; "1024x768" sets both sides.
  CDialogInput ok = {"5", 2, IDOK, false};
  EXPECT_EQ(1, RunOptionsDialog(module, &ok));
  EXPECT_TRUE(ok.found);
  EXPECT_TRUE(module.WaitFrames(2));
  int w = 0, h = 0;
  // Called only for the size; the two frames waited for before it were drawn after the dialog
  // closed.
  module.Frame(&w, &h);
  EXPECT_EQ(1024, w);
  EXPECT_EQ(768, h);
  EXPECT_EQ(1, module.Stop());
  EXPECT_EQ("0200000000040000000300000A00000001000000", StoredOptions());
  DeleteObject(wallpaper);
}

// Writes the frame as a top-down 32-bit BMP.
void DumpFrame(const std::vector<DWORD>& pixels, int w, int h, const std::string& path) {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = w;
  // A negative height tells BMP readers that the first row is the top one, as in the copied frame.
  info.biHeight = -h;
  info.biPlanes = 1;
  info.biBitCount = 32;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  // For 320 x 200 this is 14 + 40 bytes of headers and 256000 of pixels, 256054 in all.
  file.bfSize = file.bfOffBits + (DWORD)(pixels.size() * 4);
  FILE* out = fopen(path.c_str(), "wb");
  // The pictures are only for looking at, so a file that cannot be opened does not fail the test.
  if (!out) return;
  fwrite(&file, sizeof(file), 1, out);
  fwrite(&info, sizeof(info), 1, out);
  fwrite(pixels.data(), 4, pixels.size(), out);
  fclose(out);
}

// Ten frames of one effect at high quality, each kept as a bitmap file;
// how many differ from the frame before, or -1 when the module did not
// start, draw or stop.
int FramesThatMove(DWORD effect, HBITMAP wallpaper, const std::string& folder) {
  WriteOptions(kQualityHigh, 320, 200, 10, effect);
  CModule module;
  COLORREF key = 0;
  if (module.Start() != 1 || module.Background(&wallpaper, &key) != 1 || module.State(1) != 1) {
    return -1;
  }
  std::vector<std::vector<DWORD>> frames;
  for (int i = 0; i < 10; ++i) {
    // Waiting for a new frame before each copy keeps the same picture from being taken twice.
    if (!module.WaitFrames(1)) return -1;
    int w = 0, h = 0;
    frames.push_back(module.Frame(&w, &h));
    // Also catches the empty vector of a failed copy.
    if (frames.back().size() != 320 * 200) return -1;
    char name[64];
    wsprintfA(name, "effect%lu-frame%02d.bmp", (unsigned long)effect, i);
    DumpFrame(frames.back(), w, h, folder + name);
  }
  if (module.Stop() != 1) return -1;
  int moved = 0;
  // Ten frames give nine comparisons.
  for (int i = 1; i < 10; ++i) moved += frames[i] != frames[i - 1];
  return moved;
}

TEST(LivenorModule, EveryEffectsFramesMoveAtHigh) {
  const std::string folder = ExeFolder() + "livenor-frames\\";
  // The result is ignored, as the folder may exist from an earlier run.
  CreateDirectoryA(folder.c_str(), NULL);
  HBITMAP wallpaper = MakeWallpaper(640, 400);
  for (DWORD effect = 0; effect < kEffectCount; ++effect) {
    // The shifter moves a band of random place and size, which now and
    // then is empty until the next draw: a new start draws a new band.
    int moved = 0;
    // Ends early once eight of the nine comparisons differ, or at -1, since a module failure is
    // not tried again.
    for (int start = 0; start < 3 && moved >= 0 && moved < 8; ++start) {
      moved = FramesThatMove(effect, wallpaper, folder);
    }
    EXPECT_GE(moved, 8) << "effect " << effect << (moved < 0 ? ": the module failed" : "");
  }
  DeleteObject(wallpaper);
}

}  // namespace
