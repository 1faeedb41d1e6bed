// Soak of the modules that the program loads and frees for each call, in
// one process, the program's way: the renderer through the template layer
// pass (a calendar and a text), the pickers through a zone action, the
// duplicate finder through the call of "Remove all duplications" and the
// hook library's bind and unbind. After the cycles the process must still
// be alive and hold what it held after the first hundred: the same TLS
// slots, GDI and USER objects, and private memory within 1 MB. A module
// that kept a TLS slot per load used to end the process at load 1,085:
// the renderer's own cycles and the hook library go past that; the layer
// pass, the pickers and the duplicate finder run fewer cycles, which keeps
// the program short under Wine, as a kept slot shows in the slot count at
// once. Nothing is timed.
#include "classlib/Core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/AppSettings.h"
#include "engine/SettingsParts.h"
#include "engine/PluginModules.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateLayers.h"
#include "engine/ZoneActions.h"
#include "modules/dedupor/DuplicateSearch.h"
#include "support/BitmapFile.h"
#include "support/DayEntries.h"
#include "support/DesktopInfo.h"
#include "support/FileOps.h"
#include "support/HostServices.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "tests/support/ProcessGauges.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace process_gauges;

const int kWarmUpCycles = 100;
const SIZE_T kMemorySlack = 1024 * 1024;

// Runs cycle count times and compares the gauges after the warm-up with
// the gauges after the last cycle. A cycle that fails ends the soak.
void Soak(int count, const std::function<bool()>& cycle) {
  CProcessGauge warm = {};
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(cycle()) << "cycle " << i;
    if (i + 1 == kWarmUpCycles) warm = ReadProcessGauge();
  }
  const CProcessGauge last = ReadProcessGauge();
  EXPECT_EQ(warm.nextTlsSlot, last.nextTlsSlot) << "TLS slots kept";
  EXPECT_EQ(warm.gdiObjects, last.gdiObjects) << "GDI objects kept";
  EXPECT_EQ(warm.userObjects, last.userObjects) << "USER objects kept";
  EXPECT_LE(last.privateBytes, warm.privateBytes + kMemorySlack)
      << "private memory after " << kWarmUpCycles << " cycles " << warm.privateBytes << ", after "
      << count << " " << last.privateBytes;
  printf("%d cycles: memory %lu -> %lu bytes, GDI %lu, USER %lu, next TLS slot %lu\n", count,
         (unsigned long)warm.privateBytes, (unsigned long)last.privateBytes,
         (unsigned long)last.gdiObjects, (unsigned long)last.userObjects,
         (unsigned long)last.nextTlsSlot);
}

std::string ProgramFolder() { return std::string(GetProgramFolder()); }

// A calendar of this month (over a notes file when one is named) and a
// styled text.
std::string SoakScript(const std::string& notes) {
  const std::string notesItem = notes.empty() ? std::string() : "NOTES-FILE:(" + notes + ")";
  return "<calendar-in-rect>X:(20)Y:(20)W:(500)H:(360)WEEKS_TO_SHOW:(6)FIRST-DAY:(1)"
         "CELL-SPACING:(2)" + notesItem +
         "<calendar-skin><CELL>BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)OPACITY:(60)</CELL>"
         "<CELL-TODAY>BG-COLOR:(#FFFF00)</CELL-TODAY></calendar-skin></calendar-in-rect>\r\n"
         "<text-in-rect>X:(540)Y:(20)W:(240)H:(200)<text-to-draw>A few words of text over the "
         "wallpaper.</text-to-draw><TEXT-STYLE>BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)"
         "FONT:([size]-18[/size])SHADOW:(1S)HINTS:(WORD-WRAP)</TEXT-STYLE></text-in-rect>\r\n";
}

typedef int(WINAPI* RenderScriptFn)(HBITMAP*, const char*, IHostServices*);

typedef int*(WINAPI* LanguageSlotFn)();

// Closes every dialog of this thread as soon as it exists, before it
// shows: the cycles need no window on the screen.
class CDialogCloser {
 public:
  CDialogCloser() {
    s_hook = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId());
  }
  ~CDialogCloser() { UnhookWindowsHookEx(s_hook); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const CBT_CREATEWNDA* create = (const CBT_CREATEWNDA*)lParam;
      const BOOL topLevel = (create->lpcs->style & WS_CHILD) == 0;
      char name[16] = "";
      GetClassNameA((HWND)wParam, name, sizeof(name));
      if (topLevel && strcmp(name, "#32770") == 0)
        PostMessageA((HWND)wParam, WM_CLOSE, 0, 0);
    }
    return CallNextHookEx(s_hook, code, wParam, lParam);
  }
  static HHOOK s_hook;
};
HHOOK CDialogCloser::s_hook = NULL;

class ModuleSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedActive.Copy(objSettings.m_activeTemplates);
    objSettings.m_activeTemplates.RemoveAll();
    objSettings.m_privacyState = 0;
    objSettings.m_changeInLowP = 0;
  }
  void TearDown() override {
    objSettings.m_activeTemplates.Copy(m_savedActive);
    for (const std::string& path : m_written) DeleteFileA(path.c_str());
  }
  std::string WriteProgramFile(const std::string& name, const std::string& text) {
    const std::string path = ProgramFolder() + name;
    CScratchFolder::WriteFile(path, text);
    m_written.push_back(path);
    return path;
  }

  CScratchFolder m_scratch;
  CStringArray m_savedActive;
  std::vector<std::string> m_written;
};

// The template of the layer pass below, the way the engine draws it with
// the module: loaded by full path, its slots filled, RenderScript called,
// freed.
TEST_F(ModuleSoak, RendererLoadRenderFree) {
  const std::string script = SoakScript(std::string());
  HBITMAP wallpaper = CreateCompatibleBitmap(GetDisplayDC(), 800, 600);
  ASSERT_NE((HBITMAP)NULL, wallpaper);
  Soak(5000, [&] {
    HMODULE module = LoadTemplateModule("Paintrix.dll");
    if (module == NULL) return false;
    RenderScriptFn render = (RenderScriptFn)(void*)GetProcAddress(module, "RenderScript");
    const int drawn = render != NULL ? render(&wallpaper, script.c_str(), NULL) : 0;
    FreeLibrary(module);
    return drawn == 1 && wallpaper != NULL;
  });
  DeleteObject(wallpaper);
}

// Pixels of bitmap, on a 10-pixel grid, that are not black.
int LitPixels(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  int lit = 0;
  for (int y = 0; y < 600; y += 10)
    for (int x = 0; x < 800; x += 10) lit += GetPixel(dc, x, y) != RGB(0, 0, 0) ? 1 : 0;
  SelectObject(dc, previous);
  DeleteDC(dc);
  return lit;
}

// The same through the engine's layer pass ("fg" of an 800 x 600
// wallpaper, black at first), over a notes file with a note for today,
// which the calendar shows.
TEST_F(ModuleSoak, RendererThroughTheLayerPass) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  const std::string notes = m_scratch.Path("notes.txt");
  CScratchFolder::WriteFile(
      notes, std::string(FormatDayNoteKey(today.wDay, today.wMonth, today.wYear)) +
                 "A note<br>on two lines\r\n15/6/2030 Another note\r\n");
  WriteProgramFile("Template\\dk_soak.wpt",
                   "$=<TITLE:Soak>$=<RENDER:Paintrix.dll>LO!\r\n" + SoakScript(notes));
  objSettings.m_activeTemplates.Add("dk_soak");
  HDC screen = GetDisplayDC();
  HBITMAP wallpaper = CreateCompatibleBitmap(screen, 800, 600);
  ASSERT_NE((HBITMAP)NULL, wallpaper);
  ASSERT_EQ(0, LitPixels(wallpaper));
  Soak(600, [&] { return RenderTemplateLayer("fg", &wallpaper, NULL) == 1 && wallpaper != NULL; });
  EXPECT_GT(LitPixels(wallpaper), 100) << "the pass drew nothing";
  DeleteObject(wallpaper);
}

// The day-notes editor of a zone's "Edit[Vadorod.dll:EditNote;file]",
// called the way the zone action calls it and ended as it opens.
TEST_F(ModuleSoak, PickersDayNotesEditor) {
  const std::string notes = m_scratch.Path("zone-notes.txt");
  CScratchFolder::WriteFile(notes, "01/1/2030 A note\r\n");
  CDialogCloser closer;
  Soak(400, [&] {
    HMODULE module = LoadTemplateModule("Vadorod.dll");
    if (module == NULL) return false;
    ZoneEditFn edit = (ZoneEditFn)(void*)GetProcAddress(module, "EditNote");
    const int done = edit != NULL ? edit(NULL, notes.c_str(), NULL) : 0;
    FreeLibrary(module);
    return done != 0;
  });
}

typedef int(WINAPI* FindDupesFn)(const char* list, HWND parent);

// Wine makes some drawing objects once per process, when a window first
// shows and paints: icons, pens, cached DCs, strips of scroll-bar and
// button images. Whether a search's window shows and paints at all depends
// on how soon its worker is done, so these came at random, also late in a
// soak. The first window of this thread that takes the finder's notice
// that its pictures are ready is shown and painted whole before it goes on,
// so that they are made in the warm-up.
class CFirstDialogPainter {
 public:
  CFirstDialogPainter() {
    s_painted = false;
    s_hook = SetWindowsHookExA(WH_GETMESSAGE, Hook, NULL, GetCurrentThreadId());
  }
  ~CFirstDialogPainter() { UnhookWindowsHookEx(s_hook); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_DUPES_PREPARED &&
        !s_painted) {
      s_painted = true;
      ShowWindow(message->hwnd, SW_SHOW);
      RedrawWindow(message->hwnd, NULL, NULL,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return CallNextHookEx(s_hook, code, wParam, lParam);
  }
  static HHOOK s_hook;
  static bool s_painted;
};
HHOOK CFirstDialogPainter::s_hook = NULL;
bool CFirstDialogPainter::s_painted = false;

// The duplicate finder: every twentieth search over two different
// pictures, which it prepares (its window may show meanwhile), finds no
// pair and ends its window itself; the others over an empty list, which
// mostly end before the window shows.
TEST_F(ModuleSoak, DuplicateFinder) {
  const std::string pictures =
      m_scratch.Path("red.bmp") + "\n" + m_scratch.Path("blue.bmp") + "\n";
  HDC screen = GetDisplayDC();
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255)};
  const char* names[] = {"red.bmp", "blue.bmp"};
  for (int i = 0; i < 2; ++i) {
    HBITMAP picture = CreateCompatibleBitmap(screen, 64, 64);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, picture);
    HBRUSH brush = CreateSolidBrush(colours[i]);
    RECT all = {0, 0, 64, 64};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_TRUE(SaveBitmapFile(picture, m_scratch.Path(names[i]).c_str(), NULL));
    DeleteObject(picture);
  }
  CFirstDialogPainter painter;
  int search = 0;
  Soak(400, [&] {
    HMODULE module = LoadProgramModule("Dedupor.dkm");
    if (module == NULL) return false;
    BindModuleImageSource(module, GetModuleImageSource());
    LanguageSlotFn language = (LanguageSlotFn)(void*)GetProcAddress(module, "GetApplicationLang");
    if (language != NULL && language() != NULL) *language() = *GetApplicationLang();
    FindDupesFn find = (FindDupesFn)(void*)GetProcAddress(module, "FindDupes");
    const char* list = search++ % 20 == 0 ? pictures.c_str() : "";
    const int marked = find != NULL ? find(list, NULL) : -1;
    FreeLibrary(module);
    return marked == 0;
  });
}

typedef BOOL(WINAPI* SetHookFn)(HWND target, HWND notify);

// The desktop binder's load, bind, unbind and free, with a window of this
// thread standing for the desktop's view.
TEST_F(ModuleSoak, HookLibraryBindAndUnbind) {
  HWND view = CreateWindowExA(0, "STATIC", "view", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE((HWND)NULL, view);
  Soak(1200, [&] {
    HMODULE module = LoadProgramModule("DKPinlet.dkm");
    if (module == NULL) return false;
    SetHookFn setHook = (SetHookFn)(void*)GetProcAddress(module, "SetHook");
    const BOOL bound = setHook != NULL && setHook(view, view);
    if (setHook != NULL) setHook(NULL, NULL);
    FreeLibrary(module);
    return bound != FALSE;
  });
  DestroyWindow(view);
}

}  // namespace
