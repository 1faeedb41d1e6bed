// Runs the duplicate finder the program's way: "Dedupor.dkm" beside the
// tool, loaded by full path, the image cache in its image-source slot, and
// FindDupes over the pictures of a folder tree (the folder scanner, sorted
// by path) or over a list file as it stands.
//
//   dk_dedupor.exe [--log-pairs] [--auto] [--answer=yes|no] [--nuke=yes|no]
//                  [--rects] [--times] [--print-pairs] FOLDER|@LIST
//
// --rects         prints the screen rectangles of the dialog and its controls
//                 ("rect ID left top right bottom enabled|disabled") when it
//                 shows and after "shown: PROGRESS" at each pair on show, and
//                 of the buttons of a box it leaves to the user ("box-open:
//                 TEXT", "box-rect ID ..."), for xdotool.
// --log-pairs     at each pair on show prints "pair: LEFT | RIGHT" and
//                 presses "Next image pair".
// --auto          switches Auto on as soon as it can, answering Yes.
// --answer=yes|no answers the last question (delete the marked files?) and
//                 closes the notice of failed deletions.
// --nuke=yes|no   answers the shell's question whether a file the Recycle
//                 Bin cannot take is to be deleted for good (default: no).
// --print-pairs   prints "pair: LEFT | RIGHT" for every pair the finder puts
//                 on show, also in auto mode, read as the dialog sets its
//                 texts; presses nothing.
// --times         prints "thumbnails-ms: T" (until the comparison starts)
//                 and "pairs-ms: P" (from then to the end).
// Every question and notice answered is printed ("box: TEXT -> ANSWER");
// the end prints "result: N", FindDupes' result.
#include "engine/PluginModules.h"
#include "resources/dedupor/DeduporIds.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/ImageCache.h"

#include <stdio.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

const int kProgressId = IDC_DUPE_PROGRESS;
const int kAutoId = IDC_DUPE_AUTO;
const int kLeftInfoId = IDC_LEFT_INFO;
const int kRightInfoId = IDC_RIGHT_INFO;
const int kControlIds[] = {IDC_LEFT_PICTURE, IDC_RIGHT_PICTURE, IDC_DELETE_LEFT, IDC_DELETE_RIGHT,
                           IDC_DUPE_PROGRESS, IDC_DUPE_AUTO, IDC_RIGHT_INFO, IDC_LEFT_INFO,
                           IDCANCEL, IDOK};

struct Options {
  bool logPairs = false;
  bool autoMode = false;
  std::string answer;       // "yes", "no" or empty: leave the question
  std::string nuke = "no";  // the shell's question
  bool rects = false;
  bool times = false;
  bool printPairs = false;
  std::string source;
};

std::string TextOf(HWND window) {
  char text[2048] = "";
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The path at the end of an info box ("WxH; size; path").
std::string PathOfInfo(const std::string& info) {
  const size_t last = info.rfind("; ");
  return last == std::string::npos ? info : info.substr(last + 2);
}

struct FoundWindows {
  DWORD process;
  HWND dialog;
  HWND box;
  std::string boxText;
};

BOOL CALLBACK FindWindowsOfProcess(HWND window, LPARAM data) {
  FoundWindows* found = (FoundWindows*)data;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != found->process || !::IsWindowVisible(window)) return TRUE;
  char className[64] = "";
  ::GetClassNameA(window, className, sizeof(className));
  if (strcmp(className, "#32770") != 0) return TRUE;
  if (::GetDlgItem(window, kProgressId) != NULL) {
    found->dialog = window;
  } else if (::GetDlgItem(window, 0xFFFF) != NULL) {
    found->box = window;
    found->boxText = TextOf(::GetDlgItem(window, 0xFFFF));
  }
  return TRUE;
}

void PrintBoxRects(HWND box, const std::string& text) {
  std::string flat = text;
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  printf("box-open: %s\n", flat.c_str());
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
    HWND button = ::GetDlgItem(box, id);
    if (button == NULL) continue;
    RECT rect;
    ::GetWindowRect(button, &rect);
    printf("box-rect %d %ld %ld %ld %ld\n", id, rect.left, rect.top, rect.right, rect.bottom);
  }
  fflush(stdout);
}

void PrintRects(HWND dialog) {
  RECT rect;
  ::GetWindowRect(dialog, &rect);
  printf("rect dialog %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  // The close box: the last button of the caption.
  const int frame = ::GetSystemMetrics(SM_CXFIXEDFRAME);
  const int button = ::GetSystemMetrics(SM_CXSIZE);
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  printf("rect close %ld %ld %ld %ld\n", rect.right - frame - button, rect.top + frame,
         rect.right - frame - 2, rect.top + frame + caption - 2);
  for (int id : kControlIds) {
    HWND control = ::GetDlgItem(dialog, id);
    if (control == NULL) continue;
    ::GetWindowRect(control, &rect);
    printf("rect %d %ld %ld %ld %ld %s\n", id, rect.left, rect.top, rect.right, rect.bottom,
           (::GetWindowLongA(control, GWL_STYLE) & WS_DISABLED) ? "disabled" : "enabled");
  }
  fflush(stdout);
}

// Answers a question or notice box when the options say how; true when it
// was answered.
bool AnswerBox(const Options& options, HWND box, const std::string& text) {
  int button = 0;
  std::string said;
  if (text.find("automatically") != std::string::npos) {
    if (!options.autoMode) return false;
    button = IDYES;
    said = "yes";
  } else if (text.find("really want to delete") != std::string::npos) {
    if (options.answer.empty()) return false;
    button = options.answer == "yes" ? IDYES : IDNO;
    said = options.answer;
  } else if (::GetDlgItem(box, IDYES) != NULL) {
    // The shell's question about a file the Recycle Bin cannot take.
    button = options.nuke == "yes" ? IDYES : IDNO;
    said = options.nuke;
  } else {
    if (options.answer.empty()) return false;
    button = ::GetDlgItem(box, IDOK) != NULL ? IDOK : IDCANCEL;
    said = "ok";
  }
  std::string flat = text;
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  printf("box: %s -> %s\n", flat.c_str(), said.c_str());
  fflush(stdout);
  ::PostMessageA(box, WM_COMMAND, button, 0);
  return true;
}

// When the thumbnails were done (tick count), 0 before: the first
// progress text that is not about preparing.
std::atomic<DWORD> g_preparedAt(0);
bool g_printPairs = false;

// --print-pairs: the paths the dialog's info boxes were last given; a
// progress text "Choose one" then puts that pair on show.
std::string g_leftInfo, g_rightInfo;

// Sees the texts the dialog's thread sets (its own and the worker's).
LRESULT CALLBACK WatchTexts(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = (const CWPSTRUCT*)lParam;
  if (code == HC_ACTION && sent->message == WM_SETTEXT && sent->lParam != 0) {
    const char* text = (const char*)sent->lParam;
    switch (::GetDlgCtrlID(sent->hwnd)) {
      case kLeftInfoId:
        g_leftInfo = PathOfInfo(text);
        break;
      case kRightInfoId:
        g_rightInfo = PathOfInfo(text);
        break;
      case kProgressId:
        if (g_preparedAt == 0 && strstr(text, "Prepar") == NULL) g_preparedAt = ::GetTickCount();
        if (g_printPairs && strstr(text, "Choose one") != NULL) {
          printf("pair: %s | %s\n", g_leftInfo.c_str(), g_rightInfo.c_str());
        }
        break;
      default:
        break;
    }
  }
  return ::CallNextHookEx(NULL, code, wParam, lParam);
}

void Watch(const Options& options, std::atomic<bool>& stop) {
  FoundWindows found = {::GetCurrentProcessId(), NULL, NULL, ""};
  bool rectsPrinted = false, autoPressed = false;
  std::string lastPair, lastShown;
  HWND answeredBox = NULL, printedBox = NULL;
  while (!stop) {
    found.dialog = NULL;
    found.box = NULL;
    ::EnumWindows(FindWindowsOfProcess, (LPARAM)&found);
    if (found.box != NULL && found.box != answeredBox) {
      if (AnswerBox(options, found.box, found.boxText)) {
        answeredBox = found.box;
      } else if (options.rects && found.box != printedBox) {
        ::Sleep(20);  // laid out
        PrintBoxRects(found.box, found.boxText);
        printedBox = found.box;
      }
    }
    HWND dialog = found.dialog;
    if (dialog != NULL && found.box == NULL) {
      if (options.rects && !rectsPrinted) {
        PrintRects(dialog);
        rectsPrinted = true;
      }
      const std::string progress = TextOf(::GetDlgItem(dialog, kProgressId));
      if (options.rects && progress.find("Choose one") != std::string::npos && progress != lastShown) {
        lastShown = progress;
        printf("shown:%s\n", progress.c_str());
        PrintRects(dialog);
      }
      if (options.autoMode && !autoPressed && ::IsWindowEnabled(::GetDlgItem(dialog, kAutoId))) {
        autoPressed = true;
        ::PostMessageA(dialog, WM_COMMAND, kAutoId, 0);
      }
      if (options.logPairs && progress.find("Choose one") != std::string::npos && progress != lastPair) {
        lastPair = progress;
        printf("pair: %s | %s\n", PathOfInfo(TextOf(::GetDlgItem(dialog, kLeftInfoId))).c_str(),
               PathOfInfo(TextOf(::GetDlgItem(dialog, kRightInfoId))).c_str());
        fflush(stdout);
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      }
    }
    ::Sleep(20);
  }
}

std::string ListOfFolder(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  CFileInfoArray files;
  files.ScanFolder(path.c_str(), "*.jpg;*.jpeg;*.png;*.bmp;*.gif", 1);
  std::string list;
  for (int n = 0; n < files.GetSize(); ++n) list += std::string(files[n].GetFilePath()) + "\n";
  return list;
}

int Usage() {
  fprintf(stderr,
          "usage: dk_dedupor [--log-pairs] [--auto] [--answer=yes|no] [--nuke=yes|no] [--rects] "
          "[--times] [--print-pairs] FOLDER|@LIST\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int n = 1; n < argc; ++n) {
    const std::string arg = argv[n];
    if (arg == "--log-pairs") {
      options.logPairs = true;
    } else if (arg == "--auto") {
      options.autoMode = true;
    } else if (arg == "--rects") {
      options.rects = true;
    } else if (arg == "--times") {
      options.times = true;
    } else if (arg == "--print-pairs") {
      options.printPairs = true;
    } else if (arg.rfind("--answer=", 0) == 0) {
      options.answer = arg.substr(9);
    } else if (arg.rfind("--nuke=", 0) == 0) {
      options.nuke = arg.substr(7);
    } else if (arg.rfind("--", 0) == 0 || !options.source.empty()) {
      return Usage();
    } else {
      options.source = arg;
    }
  }
  if (options.source.empty()) return Usage();

  std::string list;
  if (options.source[0] == '@') {
    CString text;
    if (!ReadFileToString(options.source.c_str() + 1, text)) {
      fprintf(stderr, "dk_dedupor: cannot read %s\n", options.source.c_str() + 1);
      return 1;
    }
    list = (const char*)text;
  } else {
    list = ListOfFolder(options.source);
  }

  char modulePath[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, modulePath, MAX_PATH);
  char* slash = strrchr(modulePath, '\\');
  if (slash != NULL) slash[1] = 0;
  strcat(modulePath, "Dedupor.dkm");
  ::OleInitialize(NULL);
  HMODULE module = LoadModuleFromPath(modulePath);
  if (module == NULL) {
    fprintf(stderr, "dk_dedupor: cannot load %s\n", modulePath);
    return 1;
  }
  if (!BindModuleImageSource(module, &GetImageCache())) {
    fprintf(stderr, "dk_dedupor: the module has no image-source slot\n");
    return 1;
  }
  typedef int(WINAPI * FindDupesFn)(const char*, HWND);
  FindDupesFn findDupes = (FindDupesFn)(void*)::GetProcAddress(module, "FindDupes");
  if (findDupes == NULL) {
    fprintf(stderr, "dk_dedupor: no FindDupes\n");
    return 1;
  }
  std::atomic<bool> stop(false);
  std::thread watcher([&] { Watch(options, stop); });
  // The dialog runs on this thread: its texts pass this thread's hook.
  g_printPairs = options.printPairs;
  HHOOK textHook = options.printPairs || options.times
                       ? ::SetWindowsHookExA(WH_CALLWNDPROC, WatchTexts, NULL, ::GetCurrentThreadId())
                       : NULL;
  const DWORD started = ::GetTickCount();
  const int result = findDupes(list.c_str(), NULL);
  const DWORD ended = ::GetTickCount();
  if (textHook != NULL) ::UnhookWindowsHookEx(textHook);
  stop = true;
  watcher.join();
  if (options.times) {
    const DWORD prepared = g_preparedAt != 0 ? (DWORD)g_preparedAt : ended;
    printf("thumbnails-ms: %lu\npairs-ms: %lu\n", (unsigned long)(prepared - started),
           (unsigned long)(ended - prepared));
  }
  printf("result: %d\n", result);
  fflush(stdout);
  ::FreeLibrary(module);
  ::OleUninitialize();
  return 0;
}
