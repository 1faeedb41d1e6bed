// Layered windows: switching a window to layered mode and setting its
// opacity or colour key. SetLayeredWindowAttributes is missing on older
// Windows, so it is bound at run time; without it nothing happens.
#include "classlib/Core.h"

#ifndef SUPPORT_LAYEREDWINDOW_H
#define SUPPORT_LAYEREDWINDOW_H

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND window, COLORREF key, BYTE alpha,
                                                   DWORD flags);

// "User32.dll" and its SetLayeredWindowAttributes, loaded on first use and
// freed at process exit. Missing entries are null.
struct CUser32Binding {
  HMODULE module;
  SetLayeredWindowAttributesFn setLayeredWindowAttributes;
};
const CUser32Binding& GetUser32Binding();

// Sets (on) or clears WS_EX_LAYERED; 0 when User32 could not be loaded,
// else 1.
int SetLayeredStyle(HWND window, int on);

// byPercent: value is an opacity in percent (0..100, the low byte is
// used); otherwise value is a colour key made transparent. The system's
// answer, or 0 when the call is not available.
int SetLayeredAttributes(HWND window, DWORD value, int byPercent);

#endif  // SUPPORT_LAYEREDWINDOW_H
