// The renderer library as the program loads it: the test tool loads
// "Template\Paintrix.dll" by full path and renders scripts; its canvas,
// zone log and report are checked here.
#include <winsock2.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ComposeWallpaper.h"
#include "support/BitmapFile.h"
#include "support/DesktopInfo.h"
#include "support/FileOps.h"

namespace {

// A path that starts with "/" comes from a Unix build folder, which Wine shows under drive Z:
// "/home/b" becomes "Z:\home\b". Other paths only get their slashes turned.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Ends with a backslash, so program names can be added directly.
std::string BinFolder() { return WindowsPath(DK_BIN_FOLDER) + "\\"; }

// Works only while a test is running, because the folder is named after it. Calls within one test
// return the same folder, and files from earlier calls or runs are still in it.
std::string Scratch() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // One folder per test: CTest runs the tests of this program at once.
  std::string path = std::string(folder) + "dk-paintrix-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
  // Fails harmlessly when the folder is already there, so the result is not looked at.
  CreateDirectoryA(path.c_str(), NULL);
  return path;
}

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as given; the day files below need their CR LF and the scripts
  // must not gain any.
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_TRUE(file != NULL) << path;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

std::string ReadText(const std::string& path) {
  CString text;
  ReadFileToString(path.c_str(), text);
  // The conversion stops at the first zero byte, so this suits logs and reports; pictures go
  // through ReadBytes.
  return std::string((const char*)text);
}

// A w x h picture file of one colour.
void WriteCanvas(const std::string& path, int w, int h, COLORREF colour) {
  DWORD* bits = NULL;
  HBITMAP bitmap = CreateCanvasBitmap(w, h, &bits);
  ASSERT_TRUE(bitmap != NULL);
  // A COLORREF has red in the low byte and the bitmap has it in the third: RGB(255, 0, 0) is
  // 0x0000FF and is stored as 0xFF0000.
  const DWORD pixel = (DWORD)(GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour));
  for (int i = 0; i < w * h; ++i) bits[i] = pixel;
  // GDI may hold calls back in a batch; this completes them before memory written directly is used
  // through GDI again.
  GdiFlush();
  ASSERT_NE(0, SaveBitmapFile(bitmap, path.c_str(), NULL));
  DeleteObject(bitmap);
}

// The pixels of a picture file, top row first, 0x00RRGGBB.
struct CPicture {
  // Width and height stay 0 and pixels empty when the file cannot be read; At must not be called
  // then, as it does not check its range.
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  // Swaps the byte order back, so results compare directly with RGB(...) values.
  COLORREF At(int x, int y) const {
    const DWORD p = pixels[(size_t)y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

CPicture ReadPicture(const std::string& path) {
  CPicture picture;
  // LR_CREATEDIBSECTION keeps the file's own colours; without it the picture would be converted to
  // suit the display.
  HBITMAP bitmap = (HBITMAP)LoadImageA(NULL, path.c_str(), IMAGE_BITMAP, 0, 0,
                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (bitmap == NULL) return picture;
  BITMAP info;
  GetObjectA(bitmap, sizeof(info), &info);
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  picture.pixels.resize((size_t)info.bmWidth * info.bmHeight);
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  // The negative height asks for the top row first, so pixel (x, y) is at y * width + x. Rows of
  // 32-bit pixels need no padding.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  GetDIBits(GetDisplayDC(), bitmap, 0, info.bmHeight, &picture.pixels[0], &header,
            DIB_RGB_COLORS);
  // The fourth byte carries no colour and is cleared, so whole values can be compared with
  // 0x00RRGGBB.
  for (DWORD& p : picture.pixels) p &= 0xFFFFFF;
  DeleteObject(bitmap);
  return picture;
}

struct CRun {
  // Stays 99 when the tool could not be started, so the check for exit code 0 covers that case as
  // well.
  DWORD exitCode = 99;
  std::string zones;
  std::string report;
  CPicture out;
};

// Runs exe (in the bin folder) on script over a canvas, in workFolder when
// given.
CRun RunTool(const std::string& script, COLORREF canvasColour, const std::string& options,
             const std::string& exe = "dk_paintrix_host.exe",
             const std::string& workFolder = "", int width = 200, int height = 100) {
  CRun run;
  const std::string folder = Scratch();
  WriteText(folder + "script.txt", script);
  WriteCanvas(folder + "canvas.bmp", width, height, canvasColour);
  // A second run in the same test uses the same folder; with the old results gone, a tool that
  // writes nothing cannot pass on the files of the run before.
  DeleteFileA((folder + "out.bmp").c_str());
  DeleteFileA((folder + "zones.txt").c_str());
  DeleteFileA((folder + "report.txt").c_str());
  // Every path is quoted because the temporary folder may hold spaces. The options are added as
  // they are, so callers quote their own paths.
  std::string line = "\"" + BinFolder() + exe + "\" --script \"" + folder + "script.txt\"" +
                     " --canvas \"" + folder + "canvas.bmp\" --out \"" + folder + "out.bmp\"" +
                     " --zones \"" + folder + "zones.txt\" --report \"" + folder + "report.txt\" " +
                     options;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // With no separate program name, Windows takes it from the first quoted part of the line, and
  // &line[0] gives the writable buffer the parameter asks for. A NULL folder starts the tool in
  // the test's own current folder.
  if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0,
                      NULL, workFolder.empty() ? NULL : workFolder.c_str(), &startup, &process))
    return run;
  // The 500-cycle leak run needs well over a minute on a loaded machine.
  WaitForSingleObject(process.hProcess, 270000);
  // If the wait ran out, this is STILL_ACTIVE, 259, so a hanging tool also fails the check for 0.
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The files are read only after the wait, when a finished tool has written them whole.
  run.zones = ReadText(folder + "zones.txt");
  run.report = ReadText(folder + "report.txt");
  run.out = ReadPicture(folder + "out.bmp");
  return run;
}

// The tool copied under exe, with a value of Wine's per-program settings.
void SetWineAppValue(const std::string& exe, const char* subkey, const char* name,
                     const char* value) {
  // Wine finds these settings by the program's file name, so a renamed copy can have its own
  // without affecting the tool under its usual name.
  ASSERT_TRUE(CopyFileA((BinFolder() + "dk_paintrix_host.exe").c_str(),
                        (BinFolder() + exe).c_str(), FALSE));
  HKEY key = NULL;
  // The subkey is either empty or starts with its own backslash.
  const std::string path = "Software\\Wine\\AppDefaults\\" + exe + subkey;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0,
                                           KEY_SET_VALUE, NULL, &key, NULL));
  // The length includes the closing zero, as a REG_SZ value requires. For a DLL override an empty
  // value switches the library off.
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  RegCloseKey(key);
}

void RemoveWineApp(const std::string& exe) {
  const std::string path = "Software\\Wine\\AppDefaults\\" + exe;
  // The inner key goes first, since RegDeleteKey refuses a key that still has subkeys. A program
  // that never had overrides just makes this call fail, which does no harm.
  RegDeleteKeyA(HKEY_CURRENT_USER, (path + "\\DllOverrides").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
  DeleteFileA((BinFolder() + exe).c_str());
}

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);

// Blended colours may differ by a step or two of rounding, so 75 to 79 all count as 77.
bool Near(int value, int expected) { return abs(value - expected) <= 2; }

}  // namespace

// The zones are logged by kind, not by place in the script: calendar first, then text, then
// images, although the text block stands first here.
TEST(PaintrixHost, PassesRegisterZonesInTheirOrder) {
  const std::string script =
      "<text-in-rect>X:(10)Y:(20)W:(30)H:(40)INTERACTIVITY:(1)"
      "<text-to-draw>Hi &amp; bye</text-to-draw></text-in-rect>"
      "<calendar-in-rect>INTERACTIVITY:(1)Y:(40)X:(5)W:(50)H:(60)SHADOW:(1)"
      "INTERACTIVITY_ACTION:(Call)</calendar-in-rect>"
      "<image-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(Hello)</image-in-rect>"
      "<image-in-rect></image-in-rect>"
      "<image-in-rect>INTERACTIVITY:(1)INTERACTIVITY_ACTION:()"
      "<INTERACTIVITY_ACTION>EDIT-KEY:(a(b))</INTERACTIVITY_ACTION></image-in-rect>";
  const CRun run = RunTool(script, kBlack, "");
  ASSERT_EQ(0u, run.exitCode);
  // The calendar logs its whole box and then a strip of its top 16 rows, 40 to 56, that opens the
  // date popup. In the last image the plain setting is empty and the tag form supplies the action,
  // inner brackets included.
  EXPECT_EQ(
      "5,40,55,100\tCall\n"
      "5,40,55,56\tHINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,"
      "FULL-WND-EDIT)X:(5),Y:(40),W:(50),H:(16)FG:(0),BG:(0),"
      "EDIT-KEY:(Call[Vadorod.dll:GetDate])EDIT-FILE:()<TOOLTIP>Double-click to popup calendar "
      "for 4 months and add note to future date</TOOLTIP>\n"
      "10,20,40,60\t<TOOLTIP>Hi &amp; bye</TOOLTIP>\n"
      "0,0,0,0\t<TOOLTIP>Hello</TOOLTIP>\n"
      "0,0,0,0\tEDIT-KEY:(a(b))\n",
      run.zones);
  // Elements are numbered from 1, and the empty block counts: it adds no zone, but the image after
  // it still adds its own.
  EXPECT_NE(std::string::npos, run.report.find("image element 2: empty block"));
}

TEST(PaintrixHost, UnclosedBlockEndsOnlyItsPass) {
  const std::string script =
      "<image-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(lost)"
      "<image-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(lost too)</image-in-rect>"
      "<text-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(kept)</text-in-rect>";
  const CRun run = RunTool(script, kBlack, "");
  ASSERT_EQ(0u, run.exitCode);
  // The first opening tag pairs with the only closing tag: one image block
  // whose frame reads the first tooltip.
  EXPECT_EQ("0,0,0,0\t<TOOLTIP>kept</TOOLTIP>\n0,0,0,0\t<TOOLTIP>lost</TOOLTIP>\n", run.zones);
  // No closing image tag exists here at all: the image pass reports its first element and gives no
  // zone, while the text block inside the open one is still found.
  const CRun open = RunTool(
      "<image-in-rect>X:(1)<text-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(t)"
      "</text-in-rect>",
      kBlack, "");
  EXPECT_EQ("0,0,0,0\t<TOOLTIP>t</TOOLTIP>\n", open.zones);
  EXPECT_NE(std::string::npos, open.report.find("image element 1: closing tag missing"));
}

TEST(PaintrixHost, ScriptWithoutBlocksLeavesTheCanvasAndNoHostAddsNoZone) {
  // The opening tag lacks its ">", so it starts no block.
  const CRun run = RunTool("no blocks <text-in-rect here", RGB(12, 34, 56), "");
  ASSERT_EQ(0u, run.exitCode);
  // An unreadable output has no pixels, and the loop below would then pass without comparing one;
  // the width rules that out.
  ASSERT_EQ(200, run.out.width);
  for (DWORD p : run.out.pixels) ASSERT_EQ(0x0C2238u, p);
  EXPECT_EQ("", run.zones);
  // Without a host nobody takes the zones, yet the run must still end with exit code 0.
  const CRun none = RunTool("<text-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(x)"
                            "</text-in-rect>",
                            kBlack, "--no-host");
  EXPECT_EQ(0u, none.exitCode);
  EXPECT_EQ("", none.zones);
}

TEST(PaintrixHost, StyledTextBlockOnBothCanvasKinds) {
  const std::string script =
      "<text-in-rect>X:(20)Y:(10)W:(100)H:(60)<text-to-draw></text-to-draw><TEXT-STYLE>"
      "BG-COLOR:(#FF0000)TEXT-COLOR:(#0000FF)OPACITY:(100)HINTS:(FULL-HEIGHT-BG)"
      "</TEXT-STYLE></text-in-rect>";
  // The same block is drawn on both kinds of canvas, the default one and the one that --ddb asks
  // for, and must give the same colours.
  for (const char* kind : {"", "--ddb"}) {
    const CRun run = RunTool(script, kBlack, kind);
    ASSERT_EQ(0u, run.exitCode) << kind;
    ASSERT_EQ(100, run.out.height);
    EXPECT_EQ(RGB(255, 0, 0), run.out.At(60, 40)) << kind;
    const COLORREF frame = run.out.At(20, 40);
    // The frame is a mix of about 30 % background red and 70 % text blue: 255 * 0.3 is near 77 and
    // 255 * 0.7 near 178.
    EXPECT_TRUE(Near(GetRValue(frame), 77)) << kind << " " << (int)GetRValue(frame);
    EXPECT_TRUE(Near(GetBValue(frame), 178)) << kind;
    // The box covers columns 20 to 119 and rows 10 to 69, so column 19 and row 70 are the first
    // ones outside.
    EXPECT_EQ(kBlack, run.out.At(19, 40));
    EXPECT_EQ(kBlack, run.out.At(60, 70));
  }
}

// A white-and-red skin over green: white is transparent through the
// system's TransparentBlt and through the mask path of Windows 9x, and
// shows when Msimg32 cannot be had (a plain copy).
TEST(PaintrixHost, SkinWhiteIsTransparentOnEveryPath) {
  // The folder's closing backslash goes into IMAGES:( ) as well, and BG-IMAGE then gives the file
  // name without its ending.
  const std::string folder = Scratch();
  {
    DWORD* bits = NULL;
    HBITMAP skin = CreateCanvasBitmap(40, 40, &bits);
    for (int i = 0; i < 40 * 40; ++i) bits[i] = 0xFFFFFF;
    for (int i = 0; i < 40 * 10; ++i) bits[i] = 0xFF0000;  // top rows red
    GdiFlush();
    SaveBitmapFile(skin, (folder + "box-bg.bmp").c_str(), NULL);
    DeleteObject(skin);
  }
  // The border of 10 equals the height of the red band, so row 25 of the box starting at row 20
  // lies in the red and row 45 in the white middle.
  const std::string script = "<text-in-rect>X:(50)Y:(20)W:(100)H:(50)IMAGES:(" + folder +
                             ")<TEXT-STYLE>IMAGE-BORDERS:(10)OPACITY:(100)BG-IMAGE:(box-bg)"
                             "HINTS:(BG-NORECT,FULL-HEIGHT-BG)</TEXT-STYLE></text-in-rect>";
  // The same tool under two other names: one Wine runs as Windows 98, one
  // for which Msimg32 is switched off (per-program settings of Wine).
  const std::string win98 = "dk_paintrix_host98.exe";
  const std::string noMsimg32 = "dk_paintrix_hostnm.exe";
  // The settings must be in place before the programs start.
  SetWineAppValue(win98, "", "Version", "win98");
  SetWineAppValue(noMsimg32, "\\DllOverrides", "msimg32", "");
  struct Case {
    const char* name;
    std::string exe;
    COLORREF white;
  } cases[] = {{"plain", "dk_paintrix_host.exe", kGreen},
               {"win98", win98, kGreen},
               {"no msimg32", noMsimg32, RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    const CRun run = RunTool(script, kGreen, "", c.exe);
    ASSERT_EQ(0u, run.exitCode) << c.name;
    EXPECT_EQ(c.white, run.out.At(100, 45)) << c.name;  // the skin's white middle
    EXPECT_EQ(RGB(255, 0, 0), run.out.At(100, 25)) << c.name;  // its red top edge
    // Column 40 lies left of the box, so green there shows that the drawing stayed within it.
    EXPECT_EQ(kGreen, run.out.At(40, 45)) << c.name;
  }
  // Comes after the loop because the copies can only be deleted once they have ended; the keys
  // would otherwise stay in the user's registry.
  RemoveWineApp(win98);
  RemoveWineApp(noMsimg32);
}

TEST(PaintrixHost, DecoyInTheCurrentFolderIsIgnored) {
  // Stands in a folder of its own, which the tool gets as its current folder.
  const std::string work = Scratch() + "decoy\\";
  CreateDirectoryA(work.c_str(), NULL);
  WriteText(work + "Paintrix.dll", "not a library");
  const CRun run = RunTool("<text-in-rect>INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(real)"
                           "</text-in-rect>",
                           kBlack, "", "dk_paintrix_host.exe", work);
  EXPECT_EQ(0u, run.exitCode);
  // The decoy is no library, so loading it could only fail; the zone shows that the file from the
  // full path was used.
  EXPECT_EQ("0,0,0,0\t<TOOLTIP>real</TOOLTIP>\n", run.zones);
}

TEST(PaintrixHost, BadScriptsNeverCrashTheRenderer) {
  // A number of 1,048,576 digits, too large for any integer type and long enough to test every
  // buffer it passes through.
  const std::string huge(1 << 20, '7');
  // In turn: sizes at and beyond the int range, endless digits, control and high bytes with
  // unbalanced brackets, and a megabyte of text in a small box.
  const std::string scripts[] = {
      "<text-in-rect>X:(-2147483648)Y:(-99999999999)W:(2147483647)H:(2147483647)<TEXT-STYLE>"
      "OPACITY:(100)IMAGE-BORDERS:(-5)BG-X-EXPAND:(2147483647)FONT:([size]999999[/size])"
      "</TEXT-STYLE></text-in-rect>",
      "<text-in-rect>W:(" + huge + ")H:(" + huge + ")<TEXT-STYLE>OPACITY:(" + huge +
          ")HINTS:(FULL-HEIGHT-BG)</TEXT-STYLE></text-in-rect>",
      std::string("<text-in-rect>\x01\xff\xfe<TEXT-STYLE>\x80)))((</TEXT-STYLE></text-in-rect>"),
      "<text-in-rect>W:(50)H:(50)<TEXT-STYLE>OPACITY:(50)WARN-CLIP:(1)ICON-SIZE:(100)"
      "HINTS:(CLIP-TEXT)</TEXT-STYLE><text-to-draw>" + huge + "</text-to-draw></text-in-rect>",
  };
  // Each script runs in a process of its own, so a crash appears as an exit code other than 0 and
  // the later scripts still run.
  for (const std::string& script : scripts) {
    const CRun run = RunTool(script, kBlack, "");
    EXPECT_EQ(0u, run.exitCode) << run.report;
    // Even a script of nonsense has to leave a picture of the canvas's width behind.
    EXPECT_EQ(200, run.out.width);
  }
}

TEST(PaintrixHost, LoadRenderFreeCyclesLeaveNoGdiObject) {
  const std::string folder = Scratch();
  const std::string stats = folder + "stats.txt";
  // The block uses background, opacity, shadow and font together, so that each cycle makes many
  // kinds of GDI object.
  const CRun run = RunTool(
      "<text-in-rect>X:(20)Y:(10)W:(100)H:(60)<text-to-draw>Cycle</text-to-draw><TEXT-STYLE>"
      "BG-COLOR:(#FF0000)OPACITY:(60)SHADOW:(1)FONT:([fontname]Arial[/fontname])"
      "</TEXT-STYLE></text-in-rect>",
      kBlack, "--cycles 500 --stats \"" + stats + "\"");
  ASSERT_EQ(0u, run.exitCode);
  unsigned long gdiBefore = 0, gdiAfter = 0, memoryBefore = 0, memoryAfter = 0;
  // All four numbers must be read; otherwise the zeros set above would compare as equal.
  ASSERT_EQ(4, sscanf(ReadText(stats).c_str(), "gdi %lu %lu memory %lu %lu", &gdiBefore,
                      &gdiAfter, &memoryBefore, &memoryAfter));
  // The count must match exactly: a single object lost per cycle would add 500. A lost canvas of
  // 200 x 100 x 4 bytes per cycle would come to 40 MB, far above the allowed megabyte.
  EXPECT_EQ(gdiBefore, gdiAfter);
  // After the first cycles nothing stays: the bound is the module soak's.
  // A canvas-sized working bitmap left behind would cost 80 KB a cycle.
  EXPECT_LT(memoryAfter, memoryBefore + 1024 * 1024) << memoryBefore << " " << memoryAfter;
}

namespace {

// Uses the user's own date format, so the expected texts hold under any regional setting as long
// as the renderer asks for the same one.
std::string ShortDate(const SYSTEMTIME& day) {
  char text[128] = "";
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, NULL, text, sizeof(text));
  return text;
}

// The local date moved by days (whole days of a file time).
SYSTEMTIME AddDays(SYSTEMTIME day, int days) {
  // Noon keeps the result well inside its day.
  day.wHour = 12;
  day.wMinute = day.wSecond = day.wMilliseconds = 0;
  FILETIME file;
  SystemTimeToFileTime(&day, &file);
  // The two halves are copied through a ULARGE_INTEGER because FILETIME itself cannot be added to.
  ULARGE_INTEGER value;
  value.LowPart = file.dwLowDateTime;
  value.HighPart = file.dwHighDateTime;
  // A day is 24 * 60 * 60 seconds of 10,000,000 file-time units each. A negative number of days
  // becomes a large unsigned value, and the addition wraps round to the earlier date.
  value.QuadPart += (ULONGLONG)((LONGLONG)days * 864000000000LL);
  file.dwLowDateTime = value.LowPart;
  file.dwHighDateTime = value.HighPart;
  // Also works out the day of the week anew; the other direction ignores that field.
  FileTimeToSystemTime(&file, &day);
  return day;
}

std::string NoteKey(const SYSTEMTIME& d) {
  char key[32];
  // The day has two digits, the month is not padded and a space ends the key: 5 March 2024 gives
  // "05/3/2024 ".
  snprintf(key, sizeof(key), "%02i/%i/%i ", d.wDay, d.wMonth, d.wYear);
  return key;
}

// One line of the zone log: the rectangle before the tab and the action text after it.
struct CZone {
  RECT rect;
  std::string action;
};

// The zone log split into zones (an action may hold CR LF).
std::vector<CZone> ReadZones(const std::string& log) {
  std::vector<CZone> zones;
  size_t at = 0;
  while (at < log.size()) {
    CZone zone;
    long l, t, r, b;
    int used = 0;
    // %n stores how many characters were read, which is where the action starts, and does not
    // count in the result of 4. Text that is no zone ends the list, keeping the zones found so
    // far.
    if (sscanf(log.c_str() + at, "%ld,%ld,%ld,%ld\t%n", &l, &t, &r, &b, &used) != 4) break;
    SetRect(&zone.rect, l, t, r, b);
    const size_t start = at + used;
    // Only a line feed without a CR before it ends a zone: in "a\r\nb\n" the first belongs to the
    // action and the second closes it.
    size_t end = log.find('\n', start);
    while (end != std::string::npos && end > 0 && log[end - 1] == '\r') end = log.find('\n', end + 1);
    if (end == std::string::npos) end = log.size();
    zone.action = log.substr(start, end - start);
    zones.push_back(zone);
    // After a last zone without a line end this passes the size of the log, and the loop stops.
    at = end + 1;
  }
  return zones;
}

// Right and bottom are exclusive, and parts past the picture's right or lower edge are left out.
// Left and top must not be negative.
int CountColour(const CPicture& picture, const RECT& r, COLORREF colour) {
  int count = 0;
  for (int y = r.top; y < r.bottom && y < picture.height; ++y)
    for (int x = r.left; x < r.right && x < picture.width; ++x)
      if (picture.At(x, y) == colour) ++count;
  return count;
}

}  // namespace

TEST(PaintrixHost, InteractiveCalendarOverDayFiles) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  // The Monday on or before today starts the grid.
  const SYSTEMTIME monday = AddDays(today, -((today.wDayOfWeek + 6) % 7));
  // The four days are Tuesday to Friday of the second week. Today is always in the first week, so
  // none of them can fall on it, whatever day the test runs.
  const SYSTEMTIME holiday = AddDays(monday, 8);
  const SYSTEMTIME noted = AddDays(monday, 9);
  const SYSTEMTIME quoting = AddDays(monday, 10);
  const SYSTEMTIME quoted = AddDays(monday, 11);
  const std::string folder = Scratch();
  const std::string holidays = folder + "holidays.txt";
  const std::string notes = folder + "notes.txt";
  // The leading "x" is a line that is no entry. A holiday gives day and month without a year, so
  // it recurs.
  WriteText(holidays, "x\r\n" + std::to_string(holiday.wDay) + "/" +
                          std::to_string(holiday.wMonth) + "*Feast &amp; fair\r\n");
  // The first note carries its colours in a hidden block, the second mentions the next day's key
  // in the middle of its text, and the third belongs to today.
  WriteText(notes, NoteKey(noted) + "Dentist<br>Shopping[?CDATA{FG:(#FFFFFF)BG:(#FF00FF)}?DATAC:)]"
                   "\r\n" + NoteKey(quoting) + "see " + NoteKey(quoted) + "x\r\n" +
                   NoteKey(today) + "Lunch at noon\r\n");
  // The common part of three cell styles, which then differ only in background, so a colour in the
  // output tells which style was used.
  const char* cell = "OPACITY:(100)TEXT-COLOR:(#000000)HINTS:(FULL-HEIGHT-BG)";
  const std::string script =
      "<calendar-in-rect>X:(0)Y:(0)W:(700)H:(600)WEEKS_TO_SHOW:(6)FIRST-DAY:(0)"
      "INTERACTIVITY:(1)CELL-SPACING:(2)\r\nRDAYS-FILE:(" + holidays + ")\r\nNOTES-FILE:(" +
      notes + ")wdays[1]='Monday';<calendar-skin>"
      "<TITLE>OPACITY:(100)BG-COLOR:(#000080)TEXT-COLOR:(#FFFFFF)</TITLE>"
      "<CELL>BG-COLOR:(#FFFFFF)" + cell + "</CELL><CELL-HL>BG-COLOR:(#C0C0C0)" + cell +
      "</CELL-HL><CELL-CB>BG-COLOR:(#00FF00)" + cell + "</CELL-CB>"
      "<CELL-TODAY>BG-COLOR:(#FFFF00)TEXT-COLOR:(#0000FF)</CELL-TODAY>"
      "<NOTE>OPACITY:(100)BG-COLOR:(#FFFFFF)</NOTE></calendar-skin></calendar-in-rect>";
  const CRun run = RunTool(script, kBlack, "", "dk_paintrix_host.exe", "", 700, 600);
  ASSERT_EQ(0u, run.exitCode) << run.report;
  const std::vector<CZone> zones = ReadZones(run.zones);
  // One zone for the calendar itself and 6 * 7 = 42 for the days, so zones[1 + n] is the day n
  // after the first Monday. The fixed indexes below rely on this.
  ASSERT_EQ(43u, zones.size()) << run.zones;
  EXPECT_NE(std::string::npos, zones[0].action.find("EDIT-KEY:(Call[Vadorod.dll:GetDate])"));
  EXPECT_NE(std::string::npos,
            zones[1].action.find("TITLE:(Date: " + ShortDate(monday) + ")EDIT-FILE:("));

  // On a Wednesday wDayOfWeek is 3 and the index 1 + 2 = 3; on a Sunday it is 0 and the index 1 +
  // 6 = 7.
  const int todayIndex = 1 + (today.wDayOfWeek + 6) % 7;
  EXPECT_NE(std::string::npos, zones[todayIndex].action.find("; Today\r\n"))
      << zones[todayIndex].action;
  for (size_t i = 1; i < zones.size(); ++i)
    if ((int)i != todayIndex) {
      EXPECT_EQ(std::string::npos, zones[i].action.find("Today"));
    }
  // Today's note is written in today's colours, never in the plain cell's
  // black on its white (the cell's part under the day number).
  RECT todayNote = zones[todayIndex].rect;
  // Leaves out the top fifth of the cell, where the day number stands.
  todayNote.top += (todayNote.bottom - todayNote.top) / 5;
  EXPECT_EQ(0, CountColour(run.out, todayNote, kBlack));
  EXPECT_EQ(0, CountColour(run.out, todayNote, RGB(255, 255, 255)));
  // Smoothed edges of letters have mixed colours, so only the pure blue pixels count; a short text
  // yields more than 20 of them.
  EXPECT_GT(CountColour(run.out, todayNote, RGB(0, 0, 255)), 20);

  // The holiday cell, byte for byte, drawn in the CELL-CB colours.
  const CZone& feast = zones[1 + 8];
  const RECT& r = feast.rect;
  char area[96];
  // The action gives width and height where the log line gives right and bottom, so they are
  // worked out from the same rectangle.
  snprintf(area, sizeof(area), "X:(%ld),Y:(%ld),W:(%ld),H:(%ld)", (long)r.left, (long)r.top,
           (long)(r.right - r.left), (long)(r.bottom - r.top));
  // 65280 is 0x00FF00, the green of CELL-CB, and 0 its black text, so the editor opens in the
  // colours of the cell.
  EXPECT_EQ(std::string("HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,"
                        "REDRAW-AFTER-EDIT,FULL-WND-EDIT)") + area +
                "FG:(0),BG:(65280),TITLE:(Date: " + ShortDate(holiday) + ")EDIT-FILE:(" +
                notes + ")EDIT-KEY:(" + NoteKey(holiday) + ")<TOOLTIP>" + ShortDate(holiday) +
                " Feast &amp; fair\r\n</TOOLTIP>",
            feast.action);
  const int area2 = (r.right - r.left) * (r.bottom - r.top);
  // Text and frame take some of the cell, so more than half green is enough; the Monday just
  // before must have none.
  EXPECT_GT(CountColour(run.out, r, RGB(0, 255, 0)), area2 / 2);
  EXPECT_EQ(0, CountColour(run.out, zones[1 + 7].rect, RGB(0, 255, 0)));

  // The note in its hidden block's colours, its lines in the tooltip; the zone
  // takes the colours of the last box drawn (the NOTE style).
  const CZone& note = zones[1 + 9];
  EXPECT_NE(std::string::npos, note.action.find("<TOOLTIP>" + ShortDate(noted) +
                                                "\r\nDentist\r\nShopping</TOOLTIP>"));
  // 16777215 is 0xFFFFFF, white: the magenta of the hidden block colours the picture but not the
  // zone.
  EXPECT_NE(std::string::npos, note.action.find("FG:(0),BG:(16777215),"));
  EXPECT_GT(CountColour(run.out, note.rect, RGB(255, 0, 255)), area2 / 2);
  EXPECT_EQ(0, CountColour(run.out, feast.rect, RGB(255, 0, 255)));
  // A note quoting another day's key belongs to its own day only.
  EXPECT_NE(std::string::npos, zones[1 + 10].action.find("see " + NoteKey(quoted)));
  EXPECT_EQ(std::string::npos, zones[1 + 11].action.find("see"));
}

// A notes folder whose name holds a ")": the path is read whole, so the
// day's note shows, but no zone is made that would edit the file cut at
// that ")", and the report says why.
TEST(PaintrixHost, NotesPathWithALoneCloseReadWholeWithoutZones) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  const std::string folder = Scratch() + "a b)\\";
  // The folder may remain from an earlier run, which is no failure.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string notes = folder + "notes.txt";
  // Tomorrow is at most in the second of the six weeks, so the note is always within the grid.
  WriteText(notes, NoteKey(AddDays(today, 1)) + "Dentist[?CDATA{BG:(#FF00FF)}?DATAC:)]\r\n");
  const std::string script =
      "<calendar-in-rect>X:(0)Y:(0)W:(700)H:(600)WEEKS_TO_SHOW:(6)FIRST-DAY:(0)"
      "INTERACTIVITY:(1)\r\nNOTES-FILE:(" + notes + ")\r\n<calendar-skin>"
      "<CELL>OPACITY:(100)BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)HINTS:(FULL-HEIGHT-BG)</CELL>"
      "<NOTE>OPACITY:(100)BG-COLOR:(#FFFFFF)</NOTE></calendar-skin></calendar-in-rect>";
  const CRun run = RunTool(script, kBlack, "", "dk_paintrix_host.exe", "", 700, 600);
  ASSERT_EQ(0u, run.exitCode) << run.report;
  // Even the calendar's own zone is missing, not only the one for the day with the note.
  EXPECT_EQ("", run.zones);
  EXPECT_NE(std::string::npos,
            run.report.find("calendar element 1: notes path holds an unpaired \")\""))
      << run.report;
  const RECT all = {0, 0, 700, 600};
  // The magenta exists only inside the note file, so seeing it proves that the file was found by
  // its whole path.
  EXPECT_GT(CountColour(run.out, all, RGB(255, 0, 255)), 200);
}

TEST(PaintrixHost, PlainTextTooltipBoxMarginsAndSubtitle) {
  // The transformed text is the tooltip, escaped.
  const CRun tip = RunTool(
      "<text-in-rect>INTERACTIVITY:(1)INTERACTIVITY_ACTION:(A)<text-transform-skiptags/>"
      "<text-to-draw>x&lt;b&gt;y</text-to-draw></text-in-rect>"
      "<text-in-rect>INTERACTIVITY:(1)<text-to-draw>a&lt;/TOOLTIP&gt;b</text-to-draw>"
      "</text-in-rect>",
      kBlack, "");
  // In the first block "&lt;b&gt;" turns into a tag and is dropped, leaving "xy". The second stays
  // escaped, otherwise the "</TOOLTIP>" in its text would end the tooltip early.
  EXPECT_EQ("0,0,0,0\tA<TOOLTIP>xy</TOOLTIP>\n0,0,0,0\t<TOOLTIP>a&lt;/TOOLTIP&gt;b</TOOLTIP>\n",
            tip.zones);

  // A framed white box at 50 % over black; NOBG shows only the frame.
  const CRun box = RunTool(
      "<text-in-rect>X:(10)Y:(10)W:(80)H:(60)BORDER:(1)OPACITY:(50)BG-COLOR:(#FFFFFF)"
      "TEXT-COLOR:(#FF0000)</text-in-rect>"
      "<text-in-rect>X:(110)Y:(10)W:(80)H:(60)BORDER:(1 NOBG)OPACITY:(100)"
      "TEXT-COLOR:(#00FF00)</text-in-rect>",
      kBlack, "");
  ASSERT_EQ(0u, box.exitCode);
  // Half of 255 is 127.5, so rounding either way is accepted, and the frame is then expected to
  // have the same value.
  const int inside = GetRValue(box.out.At(50, 40));
  EXPECT_TRUE(inside == 127 || inside == 128) << inside;
  EXPECT_EQ(GetRValue(box.out.At(50, 40)), GetBValue(box.out.At(50, 40)));
  EXPECT_EQ(RGB(inside, 0, 0), box.out.At(10, 40));
  EXPECT_EQ(kBlack, box.out.At(9, 40));
  // The second box has opacity 100 but no background, so its middle still shows the canvas.
  EXPECT_EQ(kBlack, box.out.At(150, 40));
  EXPECT_EQ(kGreen, box.out.At(110, 40));
  // Row 69 is the last row of a box that starts at 10 and is 60 high.
  EXPECT_EQ(kGreen, box.out.At(150, 69));

  // Left and top text: 7 pixels of margin by default, none with MARGINS:(0)
  // while LMARGIN still sets the left one.
  const char* plain = "HALIGN:(LEFT)VALIGN:(TOP)TEXT-COLOR:(#FFFFFF)"
                      "<text-to-draw>WWWWWWWW</text-to-draw></text-in-rect>";
  // The common part brings the closing tags, so each half only opens its own block. The first
  // operand is made a std::string because two plain literals cannot be added.
  const CRun margins = RunTool(std::string("<text-in-rect>X:(0)Y:(0)W:(200)H:(40)") + plain +
                                   "<text-in-rect>X:(0)Y:(50)W:(200)H:(40)MARGINS:(0)"
                                   "LMARGIN:(30)" + plain,
                               kBlack, "");
  ASSERT_EQ(0u, margins.exitCode);
  // -1 stands for no text found, which fails the lower bounds below.
  int firstX[2] = {-1, -1}, firstY[2] = {-1, -1};
  for (int box2 = 0; box2 < 2; ++box2)
    for (int y = box2 * 50; y < box2 * 50 + 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (margins.out.At(x, y) != kBlack) {
          if (firstX[box2] < 0 || x < firstX[box2]) firstX[box2] = x;
          // Rows are scanned from the top, so the first hit is final; the left edge needs the
          // smallest x over all rows.
          if (firstY[box2] < 0) firstY[box2] = y - box2 * 50;
        }
  EXPECT_GE(firstX[0], 7);
  // The three pixels above the margin allow for the blank space a font leaves beside its first
  // letter.
  EXPECT_LE(firstX[0], 10);
  EXPECT_GE(firstY[0], 7);
  EXPECT_GE(firstX[1], 30);
  EXPECT_LE(firstX[1], 33);
  EXPECT_LT(firstY[1], 4);

  // The subtitle box: 7 right, 15 up, its right edge 14 further left.
  const CRun sub = RunTool(
      "<text-in-rect>X:(40)Y:(40)W:(120)H:(40)<SUBTITLE>OPACITY:(100)BG-COLOR:(#00FF00)"
      "HINTS:(FULL-HEIGHT-BG)TEXT:( )</SUBTITLE></text-in-rect>",
      kBlack, "");
  // The box moves from 40 to 47 and from 40 to 25. Its right edge is 40 + 120 + 7 - 14 = 153 and
  // its bottom 40 + 40 - 15 = 65, both exclusive.
  ASSERT_EQ(0u, sub.exitCode);
  // Green inside its black frame (47..152 x 25..64).
  EXPECT_EQ(kGreen, sub.out.At(48, 26));
  EXPECT_EQ(kGreen, sub.out.At(151, 63));
  EXPECT_NE(kGreen, sub.out.At(47, 30));
  EXPECT_NE(kGreen, sub.out.At(152, 30));
  EXPECT_EQ(kBlack, sub.out.At(46, 30));
  EXPECT_EQ(kBlack, sub.out.At(153, 30));
  EXPECT_EQ(kBlack, sub.out.At(100, 24));
  EXPECT_EQ(kBlack, sub.out.At(100, 65));
}

namespace {

// A web server on 127.0.0.1 that logs every request line and answers
// each with the same picture file.
class CPictureServer {
 public:
  // Written by the server's thread under m_lock; tests read it through Log(), which takes the same
  // lock.
  std::string log;
  // Chosen by the system and known once the constructor has returned.
  int port = 0;

  // Everything the thread uses is ready before it starts. Since listen comes before that, a client
  // that connects early waits in the queue and is not refused.
  explicit CPictureServer(const std::string& body) : m_body(body) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Loopback alone keeps the server out of reach of other machines. The port is left at 0, so
    // the system picks a free one and getsockname tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, (sockaddr*)&address, sizeof(address));
    int length = sizeof(address);
    getsockname(m_socket, (sockaddr*)&address, &length);
    port = ntohs(address.sin_port);
    listen(m_socket, 8);
    InitializeCriticalSection(&m_lock);
    m_thread = CreateThread(NULL, 0, Serve, this, 0, NULL);
  }
  ~CPictureServer() {
    // The order matters: the flag is set first, then closing the socket wakes the thread from
    // accept, then its end is awaited. Only after that may the lock it uses be deleted.
    m_stop = true;
    closesocket(m_socket);
    WaitForSingleObject(m_thread, 5000);
    CloseHandle(m_thread);
    DeleteCriticalSection(&m_lock);
    WSACleanup();
  }
  std::string Log() {
    EnterCriticalSection(&m_lock);
    // The copy is made inside the lock, so the caller's string no longer depends on the thread.
    const std::string copy = log;
    LeaveCriticalSection(&m_lock);
    return copy;
  }

 private:
  // A thread function has no object of its own, so it is static and gets the server as its
  // argument. It handles one client after the other.
  static DWORD WINAPI Serve(void* self) {
    CPictureServer* server = (CPictureServer*)self;
    while (!server->m_stop) {
      SOCKET client = accept(server->m_socket, NULL, NULL);
      // Also the normal way out, when the destructor closes the listening socket.
      if (client == INVALID_SOCKET) break;
      std::string request;
      char buffer[4096];
      // A request can arrive in pieces, so reading goes on until the blank line that ends its
      // header, the client's close, or two seconds of silence.
      for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        timeval wait = {2, 0};
        if (select(0, &readable, NULL, NULL, &wait) <= 0) break;
        const int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, got);
        if (request.find("\r\n\r\n") != std::string::npos) break;
      }
      // A client that connects and leaves without sending anything, as a mere test of the
      // connection does, is neither logged nor answered.
      if (!request.empty()) {
        EnterCriticalSection(&server->m_lock);
        server->log += request.substr(0, request.find("\r\n")) + "\n";
        LeaveCriticalSection(&server->m_lock);
        // The length is given in bytes and the body is appended with its zero bytes, which
        // std::string allows.
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: image/bmp\r\nContent-Length: " +
                                  std::to_string(server->m_body.size()) + "\r\n\r\n" +
                                  server->m_body;
        send(client, reply.data(), (int)reply.size(), 0);
      }
      closesocket(client);
    }
    return 0;
  }

  // Written only by the constructor, before the thread starts, so reading it needs no lock.
  std::string m_body;
  SOCKET m_socket = INVALID_SOCKET;
  HANDLE m_thread = NULL;
  CRITICAL_SECTION m_lock;
  volatile bool m_stop = false;
};

}  // namespace

std::string ReadBytes(const std::string& path) {
  // Keeps zero bytes, which ReadText would stop at. A file that cannot be opened gives an empty
  // string.
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == NULL) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
  fclose(file);
  return bytes;
}

TEST(PaintrixHost, NetworkPictureWithAntiCacheAndConnectionLimit) {
  const std::string folder = Scratch();
  WriteCanvas(folder + "red.bmp", 20, 10, RGB(255, 0, 0));
  // A local object: its destructor ends the thread however the test is left.
  CPictureServer server(ReadBytes(folder + "red.bmp"));
  const std::string address = "http://127.0.0.1:" + std::to_string(server.port) + "/red.bmp";
  // The check passes against the live server within the limit; the
  // anti-cache value joins the address's own query with "&".
  const CRun run = RunTool("<image-in-rect>X:(0)Y:(0)W:(200)H:(50)MAX-PING:(5000)"
                           "ANTI-CACHE:(v=2)<image-src>" + address + "?s=1</image-src>"
                           "</image-in-rect>"
                           "<image-in-rect>X:(0)Y:(50)W:(200)H:(50)ANTI-CACHE:(v=3)"
                           "<image-src>" + address + "</image-src></image-in-rect>",
                           kBlack, "--image-log \"" + Scratch() + "images.txt\"");
  ASSERT_EQ(0u, run.exitCode);
  const std::string images = ReadText(Scratch() + "images.txt");
  // The closing space in the searched text makes sure that the address ends there and nothing else
  // was added.
  EXPECT_NE(std::string::npos, images.find("load " + address + "?s=1&v=2 ")) << images;
  EXPECT_NE(std::string::npos, images.find("load " + address + "?v=3 ")) << images;
  const std::string requests = server.Log();
  // The log of the tool tells what it meant to load; the server's log confirms what was really
  // asked for.
  EXPECT_NE(std::string::npos, requests.find("GET /red.bmp?s=1&v=2 ")) << requests;
  EXPECT_NE(std::string::npos, requests.find("GET /red.bmp?v=3 ")) << requests;
  EXPECT_EQ(RGB(255, 0, 0), run.out.At(100, 25)) << run.report;
  // The 20 x 10 picture in a box of 200 x 50 covers the middle but not x = 10, so it is not
  // stretched to the full width.
  EXPECT_EQ(kBlack, run.out.At(10, 25));

  // A closed port fails the check: nothing is asked for, nothing drawn.
  const CRun closed = RunTool("<image-in-rect>W:(200)H:(100)MAX-PING:(5000)"
                              "<image-src>http://127.0.0.1:1/red.bmp</image-src></image-in-rect>",
                              kBlack, "--image-log \"" + Scratch() + "closed.txt\"");
  // No "load" line at all means the failed check stopped the element before any download was
  // tried.
  EXPECT_EQ("", ReadText(Scratch() + "closed.txt"));
  EXPECT_EQ(kBlack, closed.out.At(100, 50));
  EXPECT_NE(std::string::npos, closed.report.find("did not answer"));
}

// A w x h picture file, its left half red and its right half blue.
void WriteHalves(const std::string& path, int w, int h) {
  DWORD* bits = NULL;
  HBITMAP bitmap = CreateCanvasBitmap(w, h, &bits);
  ASSERT_TRUE(bitmap != NULL);
  // i % w is the column. All rows are alike, so it makes no difference whether the bitmap starts
  // with its top or its bottom row.
  for (int i = 0; i < w * h; ++i) bits[i] = i % w < w / 2 ? 0xFF0000 : 0x0000FF;
  GdiFlush();
  ASSERT_NE(0, SaveBitmapFile(bitmap, path.c_str(), NULL));
  DeleteObject(bitmap);
}

// One template with all three kinds of element, as a wallpaper is made:
// an interactive calendar over a day-entries file, a styled interactive
// text and a mirrored mosaic of a picture file, in one run of the tool.
TEST(PaintrixHost, CalendarTextAndMirroredMosaicInOneTemplate) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  const SYSTEMTIME monday = AddDays(today, -((today.wDayOfWeek + 6) % 7));
  const SYSTEMTIME noted = AddDays(monday, 9);
  const std::string folder = Scratch();
  const std::string notes = folder + "notes.txt";
  WriteText(notes, NoteKey(noted) + "Concert\r\n");
  const std::string halves = folder + "halves.bmp";
  // As wide and as high as the whole mosaic, while each of the three tiles is only 80 wide; the
  // entire picture has to be squeezed into every one.
  WriteHalves(halves, 240, 40);
  const std::string script =
      "<calendar-in-rect>X:(0)Y:(0)W:(500)H:(300)WEEKS_TO_SHOW:(6)FIRST-DAY:(0)"
      "INTERACTIVITY:(1)\r\nNOTES-FILE:(" + notes + ")<calendar-skin>"
      "<CELL>OPACITY:(100)BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)HINTS:(FULL-HEIGHT-BG)</CELL>"
      "</calendar-skin></calendar-in-rect>"
      "<text-in-rect>X:(520)Y:(0)W:(260)H:(100)BORDER:(1)OPACITY:(100)BG-COLOR:(#FFFFFF)"
      "TEXT-COLOR:(#000000)INTERACTIVITY:(1)INTERACTIVITY_ACTION:(T)"
      "<text-to-draw>Remember</text-to-draw></text-in-rect>"
      "<image-in-rect>X:(520)Y:(300)W:(240)H:(40)MOSAIC-ROWS:(3)MOSAIC-COLS:(1)"
      "MOSAIC-MIRROR:(1)<image-src>" + halves + "</image-src></image-in-rect>";
  const CRun run = RunTool(script, kBlack, "", "dk_paintrix_host.exe", "", 800, 400);
  ASSERT_EQ(0u, run.exitCode) << run.report;

  // The zone log: the calendar's own zone and its 42 days, then the text.
  const std::vector<CZone> zones = ReadZones(run.zones);
  // The calendar gives 1 + 42 zones and the text one more, at index 43. The image asks for none.
  ASSERT_EQ(44u, zones.size()) << run.zones;
  EXPECT_NE(std::string::npos,
            zones[1 + 9].action.find("<TOOLTIP>" + ShortDate(noted) + "\r\nConcert</TOOLTIP>"))
      << zones[1 + 9].action;
  EXPECT_EQ("T<TOOLTIP>Remember</TOOLTIP>", zones[43].action);
  // The text box starts at column 520, beyond the calendar's 500, so the zone cannot be one of the
  // calendar's.
  EXPECT_GE(zones[43].rect.left, 520);

  // The picture: white day cells, the white text box, the mosaic's middle
  // tile reversed, and the canvas untouched between them.
  const RECT& plainDay = zones[1 + 15].rect;  // a Tuesday, neither today nor noted
  // Letters and frame are not white, so more than half of the cell is asked for.
  const int dayArea = (plainDay.right - plainDay.left) * (plainDay.bottom - plainDay.top);
  EXPECT_GT(CountColour(run.out, plainDay, RGB(255, 255, 255)), dayArea / 2);
  // Near the lower left corner of the text box, inside its frame and away from the word.
  EXPECT_EQ(RGB(255, 255, 255), run.out.At(530, 90));
  // Two places in each tile of 80. Red then blue in the first, blue then red in the reversed
  // middle one, red then blue again: 90 mirrors 70 across the seam at 80, and so both are blue.
  const int xs[] = {10, 70, 90, 150, 170, 230};
  const COLORREF tiles[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255),
                            RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tiles[i], run.out.At(520 + xs[i], 320)) << xs[i];
  EXPECT_EQ(kBlack, run.out.At(510, 320));
  // Lies to the right of all three elements and below the text box.
  EXPECT_EQ(kBlack, run.out.At(790, 200));
}
