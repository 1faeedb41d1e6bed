// Helpers of the bitmap tests: making bitmaps from pixels, reading their
// pixels back, and running a Unix command (ImageMagick) from under Wine.
#ifndef TESTS_SUPPORT_GDITESTIMAGES_H
#define TESTS_SUPPORT_GDITESTIMAGES_H

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/Core.h"

namespace gdi_test {

// Top-down 0x00RRGGBB pixels of a bitmap.
struct CPixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> data;
  DWORD At(int x, int y) const { return data[(size_t)y * width + x]; }
};

inline int Red(DWORD p) { return (p >> 16) & 0xFF; }
inline int Green(DWORD p) { return (p >> 8) & 0xFF; }
inline int Blue(DWORD p) { return p & 0xFF; }
inline DWORD Rgb(int r, int g, int b) { return (DWORD)((r << 16) | (g << 8) | b); }

// Largest channel difference.
inline int Distance(DWORD a, DWORD b) {
  int d = abs(Red(a) - Red(b));
  d = std::max(d, abs(Green(a) - Green(b)));
  return std::max(d, abs(Blue(a) - Blue(b)));
}

inline void Describe32(BITMAPINFO& info, int width, int height) {
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
}

// A bitmap compatible with the screen whose pixel (x, y) is colour(x, y).
inline HBITMAP MakeBitmap(int width, int height, const std::function<DWORD(int, int)>& colour) {
  std::vector<DWORD> data((size_t)width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) data[(size_t)y * width + x] = colour(x, y);
  HDC screen = GetDC(NULL);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  BITMAPINFO info;
  Describe32(info, width, height);
  SetDIBits(screen, bitmap, 0, height, &data[0], &info, DIB_RGB_COLORS);
  ReleaseDC(NULL, screen);
  return bitmap;
}

inline CPixels ReadPixels(HBITMAP bitmap) {
  CPixels pixels;
  BITMAP object;
  if (bitmap == NULL || !GetObjectA(bitmap, sizeof(object), &object)) return pixels;
  pixels.width = object.bmWidth;
  pixels.height = abs(object.bmHeight);
  pixels.data.resize((size_t)pixels.width * pixels.height);
  BITMAPINFO info;
  Describe32(info, pixels.width, pixels.height);
  HDC screen = GetDC(NULL);
  GetDIBits(screen, bitmap, 0, pixels.height, &pixels.data[0], &info, DIB_RGB_COLORS);
  ReleaseDC(NULL, screen);
  for (DWORD& p : pixels.data) p &= 0xFFFFFF;
  return pixels;
}

// The Unix path of a Windows path, through Wine's own mapping.
inline std::string UnixPath(const std::string& windowsPath) {
  typedef char*(CDECL * ToUnix)(const WCHAR*);
  ToUnix toUnix = (ToUnix)(void*)GetProcAddress(GetModuleHandleA("kernel32"),
                                                "wine_get_unix_file_name");
  if (toUnix == NULL) return std::string();
  WCHAR wide[MAX_PATH * 2];
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2);
  char* unix = toUnix(wide);
  if (unix == NULL) return std::string();
  std::string result(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, count);
  fclose(file);
  return bytes;
}

// Runs a shell command on the Unix side and returns what it printed. Wine
// starts Unix programs without waiting for them, so the command writes its
// output to a file that appears whole (renamed) when it has ended.
// outputFolder is a Windows path of a writable folder.
inline std::string RunUnixShell(const std::string& command, const std::string& outputFolder) {
  static int counter = 0;
  char name[64];
  snprintf(name, sizeof(name), "unix_out_%lu_%d.txt", GetCurrentProcessId(), ++counter);
  std::string outWindows = outputFolder + "\\" + name;
  std::string outUnix = UnixPath(outWindows);
  if (outUnix.empty()) return std::string();
  std::string script = "(" + command + ") > '" + outUnix + ".part' 2>&1; mv '" + outUnix +
                       ".part' '" + outUnix + "'";
  std::string line = "start.exe /unix /bin/sh -c \"" + script + "\"";
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, &buffer[0], NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup,
                      &process))
    return std::string();
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  for (int waited = 0; waited < 30000; waited += 50) {
    if (GetFileAttributesA(outWindows.c_str()) != INVALID_FILE_ATTRIBUTES) {
      std::string output = ReadWholeFile(outWindows);
      DeleteFileA(outWindows.c_str());
      return output;
    }
    Sleep(50);
  }
  return std::string();
}

}  // namespace gdi_test

#endif  // TESTS_SUPPORT_GDITESTIMAGES_H
