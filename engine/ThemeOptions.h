// The options of the settings object that the theme store uses, handed to
// it as pointers to the settings object's own members (numbers are whole
// 32-bit values read and written from any thread) and as functions for
// the text options and the random numbers. A field left null keeps the
// store's built-in value, which is the option's default.
#ifndef ENGINE_THEMEOPTIONS_H
#define ENGINE_THEMEOPTIONS_H

#include "classlib/Core.h"

struct CThemeOptions {
  // "dkrm-lastWallpaperNumber" (default 0): the rotation position of the
  // current wallpaper; read by the choice, written by the rebuild.
  DWORD* lastWallpaperNumber = NULL;
  // "uint-treatUnwthemesRight" (default 1).
  const DWORD* treatUnweightedRight = NULL;
  // "uint-themeSyncCount" (default 0).
  const DWORD* themeSyncCount = NULL;
  // "uint-themeSyncRemoveBroken" (default 1).
  const DWORD* themeSyncRemoveBroken = NULL;
  // "uint-loadDirsRecursively" (default 1).
  const DWORD* loadDirsRecursively = NULL;
  // "uint-appStarts" (default 0), already counting this start.
  const DWORD* appStarts = NULL;

  // "dkrm-SaveTo" (default "dkorama.xml"): the themes file's name.
  CString (*themesFileName)() = NULL;
  // The per-desktop prefix of the data files (default empty).
  CString (*configFilePrefix)() = NULL;
  // Stores "dkrm-lasUsrWall" and "dkrm-lasUsrWallStr" (default: nowhere).
  void (*setLastUserWallpaper)(const char* path, int mode) = NULL;
  // An integer from a to b inclusive (default: the program's generator).
  int (*randomInRange)(int a, int b) = NULL;
};

#endif  // ENGINE_THEMEOPTIONS_H
