// The desktop shell draws the system's wallpaper as Explorer does, in the
// display mode of the registry, and again when another program sets a new
// one; the windows on the desktop stay drawn over it.
#include "tests/controls/GuiHelpers.h"
#include "tests/standins/desktopshell/StandinShell.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

const COLORREF kGreen = RGB(0, 200, 0), kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 220);

std::string TempPath(const char* name) {
  char folder[MAX_PATH] = {0};
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + name;
}

// The colour of the striped picture's column.
COLORREF Column(int x) { return x < 20 ? kGreen : x < 100 ? kRed : kBlue; }

// A 24-bit bitmap file of 200 x 100: a green strip 20 wide at the left,
// red up to the middle, blue beyond; or all of one colour.
bool WritePicture(const std::string& path, bool striped, COLORREF colour = 0) {
  const int width = 200, height = 100, stride = width * 3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + stride * height;
  std::string pixels(stride * height, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = colour;
      if (striped) c = Column(x);
      char* p = &pixels[y * stride + x * 3];
      p[0] = (char)GetBValue(c);
      p[1] = (char)GetGValue(c);
      p[2] = (char)GetRValue(c);
    }
  }
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  fwrite(&file, sizeof(file), 1, out);
  fwrite(&info, sizeof(info), 1, out);
  fwrite(pixels.data(), 1, pixels.size(), out);
  return fclose(out) == 0;
}

void SetDesktopValue(const char* name, const char* value) {
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, NULL, 0, KEY_WRITE, NULL,
                      &key, NULL) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  RegCloseKey(key);
}

bool SetWallpaper(const std::string& path) {
  return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)path.c_str(),
                               SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE) != 0;
}

COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(NULL);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(NULL, screen);
  return c;
}

// Whether the screen shows the colour there, within a small tolerance
// (the screen may hold fewer bits per colour).
bool Near(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) < 12 && abs(GetGValue(a) - GetGValue(b)) < 12 &&
         abs(GetBValue(a) - GetBValue(b)) < 12;
}

class DesktopShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_picture = TempPath("dkshell-striped.bmp");
    ASSERT_TRUE(WritePicture(m_picture, true));
    m_width = GetSystemMetrics(SM_CXSCREEN);
    m_height = GetSystemMetrics(SM_CYSCREEN);
  }
  void TearDown() override {
    SetDesktopValue("WallpaperStyle", "0");
    SetDesktopValue("TileWallpaper", "0");
    SetWallpaper("");
    DeleteFileA(m_picture.c_str());
  }
  std::string m_picture;
  int m_width = 0, m_height = 0;
};

TEST_F(DesktopShellTest, DrawsThePictureInTheRegistrysDisplayMode) {
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  // Points well away from the icons at the left edge: near the top left
  // (but right of the icons), near the top right, the middle, and left of
  // the middle on the middle row.
  struct Case {
    const char* name;
    const char* style;
    const char* tile;
    COLORREF topLeft, topRight, middle, leftOfMiddle;
  } cases[] = {
      // 200 x 100 at the middle of the screen.
      {"centre", "0", "0", desktop, desktop, kBlue, desktop},
      // Tiles from the top left corner.
      {"tile", "0", "1", kBlue, Column((m_width - 10) % 200), Column((m_width / 2 + 50) % 200),
       kRed},
      // Over the whole screen: the strip takes the left tenth.
      {"stretch", "2", "0", kRed, kBlue, kBlue, kGreen},
      // As wide as the screen, centred from top to bottom.
      {"fit", "6", "0", desktop, desktop, kBlue, kGreen},
      // As high as the screen, its sides cut: the strip is off screen.
      {"fill", "10", "0", kRed, kBlue, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDesktopValue("WallpaperStyle", c.style);
    SetDesktopValue("TileWallpaper", c.tile);
    ASSERT_TRUE(SetWallpaper(m_picture));
    CStandinShell shell;
    ASSERT_TRUE(shell.Start());
    PumpFor(500);
    const int topLeftX = 150, row = m_height / 2;
    EXPECT_TRUE(Near(ScreenPixel(topLeftX, 10), c.topLeft)) << std::hex << ScreenPixel(topLeftX, 10);
    EXPECT_TRUE(Near(ScreenPixel(m_width - 10, 10), c.topRight))
        << std::hex << ScreenPixel(m_width - 10, 10);
    EXPECT_TRUE(Near(ScreenPixel(m_width / 2 + 50, row), c.middle))
        << std::hex << ScreenPixel(m_width / 2 + 50, row);
    EXPECT_TRUE(Near(ScreenPixel(m_width / 20, row + 5), c.leftOfMiddle))
        << std::hex << ScreenPixel(m_width / 20, row + 5);
  }
}

// A window to keep on the desktop while the wallpaper changes: its inside
// is yellow.
LRESULT CALLBACK YellowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB(240, 220, 0));
    FillRect((HDC)wParam, &client, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DesktopShellTest, ANewWallpaperIsDrawnAndTheWindowsStayOverIt) {
  SetDesktopValue("WallpaperStyle", "2");
  SetDesktopValue("TileWallpaper", "0");
  const std::string red = TempPath("dkshell-red.bmp"), blue = TempPath("dkshell-blue.bmp");
  ASSERT_TRUE(WritePicture(red, false, kRed));
  ASSERT_TRUE(WritePicture(blue, false, kBlue));
  ASSERT_TRUE(SetWallpaper(red));
  CStandinShell shell;
  ASSERT_TRUE(shell.Start());

  WNDCLASSA cls = {};
  cls.lpfnWndProc = YellowProc;
  cls.hInstance = GetModuleHandleA(NULL);
  cls.lpszClassName = "DkShellTestYellow";
  RegisterClassA(&cls);
  // A window of another program than the shell.
  HWND window = CreateWindowExA(0, cls.lpszClassName, "yellow", WS_POPUP | WS_VISIBLE, 400, 300,
                                200, 150, NULL, NULL, cls.hInstance, NULL);
  ASSERT_TRUE(window != NULL);
  PumpFor(500);
  ASSERT_TRUE(Near(ScreenPixel(800, 100), kRed));
  ASSERT_TRUE(Near(ScreenPixel(500, 375), RGB(240, 220, 0)));

  // Nothing of this process draws the window again by itself: when Wine's
  // desktop paints over it, only the shell's redraw brings it back.
  for (const std::string* picture : {&blue, &red, &blue}) {
    ASSERT_TRUE(SetWallpaper(*picture));
    PumpFor(1500);
    const COLORREF expected = picture == &blue ? kBlue : kRed;
    EXPECT_TRUE(Near(ScreenPixel(800, 100), expected)) << std::hex << ScreenPixel(800, 100);
    EXPECT_TRUE(Near(ScreenPixel(500, 375), RGB(240, 220, 0)))
        << "the window is covered: " << std::hex << ScreenPixel(500, 375);
  }
  DestroyWindow(window);
  DeleteFileA(red.c_str());
  DeleteFileA(blue.c_str());
}

}  // namespace
