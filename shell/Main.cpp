// The program Dekorama: its application object and entry point.
#include "shell/WallpaperApp.h"

CWallpaperApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
  return AfxWinMain(instance, previous, cmdLine, cmdShow);
}
