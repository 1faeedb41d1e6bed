// Shared pieces of the wallpaper generation tests: pictures written as
// .bmp files, the options of the settings object kept and restored around
// each test, and recording stand-ins for the desktop shell (the system
// call and the Active Desktop object) and for the tray window.
#ifndef TESTS_ENGINE_GENERATIONTESTSUPPORT_H
#define TESTS_ENGINE_GENERATIONTESTSUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ActiveDesktop.h"
#include "engine/AppSettings.h"
#include "engine/ComposeWallpaper.h"
#include "engine/TrayWindowLink.h"
#include "support/BitmapFile.h"
#include "tests/support/ScratchFolder.h"

// A picture of width x height whose pixels come from colour(x, y), as a
// bitmap (the caller deletes it) or written to a .bmp file.
inline HBITMAP MakePicture(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  DWORD* bits = NULL;
  HBITMAP bitmap = CreateCanvasBitmap(width, height, &bits);
  if (bitmap == NULL) return NULL;
  // GDI can batch drawing calls, so pending ones are completed before the pixels are written
  // straight into the bitmap's memory.
  GdiFlush();
  // Rows lie one after another without padding, one DWORD per pixel: in a picture 4 wide, (1, 2)
  // is bits[9].
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[y * width + x] = ColorToPixel(colour(x, y));
  return bitmap;
}

inline bool WritePicture(const std::string& path, int width, int height,
                         const std::function<COLORREF(int, int)>& colour) {
  HBITMAP bitmap = MakePicture(width, height, colour);
  // When no bitmap could be made, the && skips the save and the result is false. The bitmap is
  // deleted below whether or not the save succeeded.
  const bool written = bitmap && SaveBitmapFile(bitmap, path.c_str(), NULL) != 0;
  if (bitmap) DeleteObject(bitmap);
  return written;
}

// The pixels of a .bmp file; an empty image when it cannot be read.
inline CPixelImage ReadPicture(const std::string& path) {
  CPixelImage image;
  // Zero sizes without LR_DEFAULTSIZE keep the file's own dimensions, and LR_CREATEDIBSECTION
  // gives a DIB section instead of a bitmap converted to suit the display.
  HBITMAP bitmap =
      (HBITMAP)LoadImageA(NULL, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (bitmap == NULL) return image;
  // Whatever a failed read left behind is replaced, so callers can take an empty image as the sign
  // of failure.
  if (!ReadBitmapPixels(bitmap, image)) image = CPixelImage();
  DeleteObject(bitmap);
  return image;
}

// The bitmap stays with the caller, who still has to delete it.
inline CPixelImage ReadPicture(HBITMAP bitmap) {
  CPixelImage image;
  if (!ReadBitmapPixels(bitmap, image)) image = CPixelImage();
  return image;
}

// The colour at (x, y); CLR_INVALID outside the picture.
inline COLORREF PixelAt(CPixelImage& image, int x, int y) {
  // CLR_INVALID equals no RGB() value, so a comparison with an expected colour fails for a missing
  // or too small picture instead of reading outside it.
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return CLR_INVALID;
  return PixelToColor(image.View().At(x, y));
}
// Lets a temporary be passed directly, as in PixelAt(ReadPicture(path), 0, 0). The named reference
// is an lvalue, so the call below picks the other overload and does not recurse.
inline COLORREF PixelAt(CPixelImage&& image, int x, int y) {
  CPixelImage& held = image;
  return PixelAt(held, x, y);
}

// The options and state of objSettings that generation reads and writes,
// restored when the test ends.
class CGenerationSettingsScope {
 public:
  // The values are taken at construction, so the scope has to be declared before the test changes
  // any option. The destructor also runs when an ASSERT leaves the test early.
  CGenerationSettingsScope() : m_saved(Capture()) {}
  ~CGenerationSettingsScope() { Restore(m_saved); }

 private:
  // A field added here also needs its line in both Capture and Restore; without the first, Restore
  // would write back an unset value.
  struct CSaved {
    DWORD autoStretchLim, stretchingQuality, dotagivatBG, randBGDot, randBGDotBrd;
    DWORD wallpaperBgColor, tileOrCenter, HTMLTimeout, showPopupsOnErr, reportBrokenLinks;
    DWORD setDefUserWp, scrExcTas, showTrayIconAsWP, appWPChanges, onWallpaperExchange;
    DWORD makeDesktopIconsTrans, reportraHit, reuseBrowser;
    int privacyState, clockSuppressed, generationBusy, wallpaperNotSet, foreignChangeCounter;
    CString wallpaperFilePath, wallpaperSystemFile, activeClock, clocksDir;
    CStringArray activeTemplates, clockTitles, clockFiles;
  };
  // The target is cleared first, so copying {a, b} over {x} gives {a, b}. The two lists must be
  // different objects, or the clearing would empty the source too.
  static void CopyList(const CStringArray& from, CStringArray& to) {
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
  }
  static CSaved Capture() {
    CAppSettings& s = objSettings;
    CSaved v;
    v.autoStretchLim = s.m_autoStretchLim;
    v.stretchingQuality = s.m_stretchingQuality;
    v.dotagivatBG = s.m_dotagivatBG;
    v.randBGDot = s.m_randBGDot;
    v.randBGDotBrd = s.m_randBGDotBrd;
    v.wallpaperBgColor = s.m_wallpaperBgColor;
    v.tileOrCenter = s.m_tileOrCenter;
    v.HTMLTimeout = s.m_HTMLTimeout;
    v.showPopupsOnErr = s.m_showPopupsOnErr;
    v.reportBrokenLinks = s.m_reportBrokenLinks;
    v.setDefUserWp = s.m_setDefUserWp;
    v.scrExcTas = s.m_scrExcTas;
    v.showTrayIconAsWP = s.m_showTrayIconAsWP;
    v.appWPChanges = s.m_appWPChanges;
    v.onWallpaperExchange = s.m_onWallpaperExchange;
    v.makeDesktopIconsTrans = s.m_makeDesktopIconsTrans;
    v.reportraHit = s.m_reportraHit;
    v.reuseBrowser = s.m_reuseBrowser;
    v.privacyState = s.m_privacyState;
    v.clockSuppressed = s.m_clockSuppressed;
    v.generationBusy = s.m_generationBusy;
    v.wallpaperNotSet = s.m_wallpaperNotSet;
    v.foreignChangeCounter = s.m_foreignChangeCounter;
    v.wallpaperFilePath = s.m_wallpaperFilePath;
    v.wallpaperSystemFile = s.m_wallpaperSystemFile;
    v.activeClock = s.m_HTML_ACTIVECLOCKS;
    v.clocksDir = s.m_clocksDir;
    CopyList(s.m_activeTemplates, v.activeTemplates);
    CopyList(s.m_clockTitles, v.clockTitles);
    CopyList(s.m_clockFiles, v.clockFiles);
    return v;
  }
  // Writes objSettings without taking a lock, so threads started by the test should be joined
  // before the scope ends.
  static void Restore(const CSaved& v) {
    CAppSettings& s = objSettings;
    s.m_autoStretchLim = v.autoStretchLim;
    s.m_stretchingQuality = v.stretchingQuality;
    s.m_dotagivatBG = v.dotagivatBG;
    s.m_randBGDot = v.randBGDot;
    s.m_randBGDotBrd = v.randBGDotBrd;
    s.m_wallpaperBgColor = v.wallpaperBgColor;
    s.m_tileOrCenter = v.tileOrCenter;
    s.m_HTMLTimeout = v.HTMLTimeout;
    s.m_showPopupsOnErr = v.showPopupsOnErr;
    s.m_reportBrokenLinks = v.reportBrokenLinks;
    s.m_setDefUserWp = v.setDefUserWp;
    s.m_scrExcTas = v.scrExcTas;
    s.m_showTrayIconAsWP = v.showTrayIconAsWP;
    s.m_appWPChanges = v.appWPChanges;
    s.m_onWallpaperExchange = v.onWallpaperExchange;
    s.m_makeDesktopIconsTrans = v.makeDesktopIconsTrans;
    s.m_reportraHit = v.reportraHit;
    s.m_reuseBrowser = v.reuseBrowser;
    s.m_privacyState = v.privacyState;
    s.m_clockSuppressed = v.clockSuppressed;
    s.m_generationBusy = v.generationBusy;
    s.m_wallpaperNotSet = v.wallpaperNotSet;
    s.m_foreignChangeCounter = v.foreignChangeCounter;
    s.m_wallpaperFilePath = v.wallpaperFilePath;
    s.m_wallpaperSystemFile = v.wallpaperSystemFile;
    s.m_HTML_ACTIVECLOCKS = v.activeClock;
    s.m_clocksDir = v.clocksDir;
    CopyList(v.activeTemplates, s.m_activeTemplates);
    CopyList(v.clockTitles, s.m_clockTitles);
    CopyList(v.clockFiles, s.m_clockFiles);
  }

  CSaved m_saved;
};

// Options of a plain, predictable composition: no effects, no border
// fill, a known background colour, no templates, no clock.
inline void UsePlainGenerationOptions() {
  // Overwrites the shared settings without keeping the old values, so a CGenerationSettingsScope
  // should already exist. Options not listed, such as m_HTMLTimeout, keep their current value and
  // are set by the test that depends on them.
  CAppSettings& s = objSettings;
  s.m_autoStretchLim = 100;
  s.m_stretchingQuality = 0;
  s.m_dotagivatBG = 0;
  s.m_randBGDot = 0;
  s.m_randBGDotBrd = 0;
  s.m_wallpaperBgColor = RGB(0, 0, 128);
  s.m_tileOrCenter = 1;
  s.m_scrExcTas = 0;
  s.m_privacyState = 0;
  s.m_clockSuppressed = 0;
  s.m_generationBusy = 0;
  s.m_reportBrokenLinks = 0;
  s.m_showPopupsOnErr = 1;
  s.m_setDefUserWp = 0;
  s.m_makeDesktopIconsTrans = 0;
  s.m_HTML_ACTIVECLOCKS.Empty();
  s.m_activeTemplates.RemoveAll();
  s.m_clockTitles.RemoveAll();
  s.m_clockFiles.RemoveAll();
}

// The Active Desktop object as the test wants it to answer; every call is
// recorded in the shell's log.
class CRecordingDesktopShell : public IDesktopShell {
 public:
  CRecordingDesktopShell()
      : systemAnswer(TRUE), desktopHtmlOn(FALSE), activeDesktopAvailable(TRUE),
        activeDesktopAnswer(S_OK) {
    // Installed in the constructor body, when the answers, the lock and the log are already
    // initialised and a call can be served.
    m_previous = SetDesktopShell(this);
  }
  // Puts back the shell found at construction, so nested recorders must end in reverse order.
  ~CRecordingDesktopShell() override { SetDesktopShell(m_previous); }

  BOOL SetSystemWallpaper(const char* path) override {
    Log("system " + std::string(path ? path : ""));
    return systemAnswer;
  }
  // This query leaves no entry in the log, so it does not appear in Calls().
  BOOL IsDesktopHtmlOn() override { return desktopHtmlOn; }
  // The attempt is logged even when it yields NULL. Otherwise the caller receives a new link,
  // whose deletion logs "release"; it refers to this recorder and must be gone before it.
  IActiveDesktopLink* OpenActiveDesktop() override {
    Log("open");
    return activeDesktopAvailable ? new CLink(*this) : NULL;
  }

  // Returns a copy made under the lock, so the test can examine it while another thread goes on
  // logging.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
  }

  // The answers are read without the lock; set them before starting a thread that uses the shell.
  BOOL systemAnswer;
  BOOL desktopHtmlOn;
  BOOL activeDesktopAvailable;
  // Shared by the four link methods, each of which logs its call before answering, so a failing
  // call is recorded too.
  HRESULT activeDesktopAnswer;

 private:
  class CLink : public IActiveDesktopLink {
   public:
    explicit CLink(CRecordingDesktopShell& shell) : m_shell(shell) {}
    ~CLink() override { m_shell.Log("release"); }
    HRESULT SetDesktopItemOptions(BOOL components, BOOL active) override {
      // BOOLs are logged as numbers: TRUE and FALSE give "items 1 0".
      m_shell.Log("items " + std::to_string(components) + " " + std::to_string(active));
      return m_shell.activeDesktopAnswer;
    }
    HRESULT SetWallpaperOptions(DWORD style) override {
      m_shell.Log("style " + std::to_string(style));
      return m_shell.activeDesktopAnswer;
    }
    HRESULT SetWallpaper(const wchar_t* path) override {
      // Two bytes per character leave room for double-byte code pages. The buffer starts zeroed
      // and its last byte is withheld from the conversion, so the text is always terminated.
      char narrow[MAX_PATH * 2] = {0};
      WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, sizeof(narrow) - 1, NULL, NULL);
      m_shell.Log("wallpaper " + std::string(narrow));
      return m_shell.activeDesktopAnswer;
    }
    HRESULT ApplyChanges(DWORD flags) override {
      m_shell.Log("apply " + std::to_string(flags));
      return m_shell.activeDesktopAnswer;
    }

   private:
    CRecordingDesktopShell& m_shell;
  };

  void Log(const std::string& call) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(call);
  }

  IDesktopShell* m_previous;
  std::mutex m_lock;
  std::vector<std::string> m_calls;
};

// A tray window that records what the engine asks of it.
class CRecordingTray {
 public:
  CRecordingTray() {
    // Static, so the table handed over by pointer outlives each recorder.
    static const CTrayWindowHandlers handlers = {&Post, &Busy, &Idle, &Balloon, &IconSettings};
    // Set before the handlers are installed, so that the first event already finds its recorder.
    Current() = this;
    m_previous = SetTrayWindowHandlers(&handlers);
  }
  ~CRecordingTray() {
    // Detaches the handlers before clearing the pointer. The pointer is reset to NULL, not to an
    // earlier recorder, so two of them must not overlap.
    SetTrayWindowHandlers(m_previous);
    Current() = NULL;
  }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_events;
  }
  // Compares whole entries: "busy 1" does not match "busy 10".
  bool Has(const std::string& event) {
    for (const std::string& e : Events())
      if (e == event) return true;
    return false;
  }

 private:
  // The handlers are plain function pointers without an object argument, so they reach the
  // recorder through this one shared pointer.
  static CRecordingTray*& Current() {
    static CRecordingTray* current = NULL;
    return current;
  }
  static void Record(const std::string& event) {
    CRecordingTray* tray = Current();
    // An event arriving while no recorder exists is dropped.
    if (!tray) return;
    std::lock_guard<std::mutex> hold(tray->m_lock);
    tray->m_events.push_back(event);
  }
  // The LPARAM is not recorded and wParam is cut to 32 bits; message 1025 with wParam 7 gives
  // "post 1025 7".
  static BOOL Post(UINT message, WPARAM wParam, LPARAM) {
    Record("post " + std::to_string(message) + " " + std::to_string((unsigned)wParam));
    return TRUE;
  }
  static void Busy(int icon) { Record("busy " + std::to_string(icon)); }
  // Notes just whether a bitmap came along; the bitmap is neither read nor deleted here.
  static void Idle(HBITMAP wallpaper) { Record(wallpaper ? "idle picture" : "idle"); }
  // Gives entries such as "balloon Title|Text|5000"; the DWORD is left out. Title and text must
  // not be NULL, since std::string cannot be built from it.
  static void Balloon(const char* title, const char* text, DWORD, UINT ms) {
    Record("balloon " + std::string(title) + "|" + std::string(text) + "|" + std::to_string(ms));
  }
  static void IconSettings() { Record("icon settings"); }

  const CTrayWindowHandlers* m_previous;
  std::mutex m_lock;
  std::vector<std::string> m_events;
};

#endif  // TESTS_ENGINE_GENERATIONTESTSUPPORT_H
