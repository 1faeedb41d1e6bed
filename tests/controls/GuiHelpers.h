// Small helpers of the window tests: message pumping, waiting for a
// condition while pumping, and running a program to read what it prints.
#ifndef TESTS_CONTROLS_GUIHELPERS_H
#define TESTS_CONTROLS_GUIHELPERS_H

#include <functional>
#include <string>

#include "classlib/Win.h"

// Dispatches the calling thread's messages (through the class layer's
// pre-translation, as the program's loops do) for about ms milliseconds.
inline void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (AfxPreTranslateMessage(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// Pumps messages until done() holds or timeoutMs passes; done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    PumpFor(10);
  }
  return true;
}

// Puts the cursor at the screen point and pumps until the system reports
// it there twice in a row (an X display may hand in an older pointer
// position meanwhile, which moves it back); false after timeoutMs.
inline bool PlaceCursor(POINT at, DWORD timeoutMs = 3000) {
  int steady = 0;
  return PumpUntil([&] {
    POINT now;
    const bool there = ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    if (!there) ::SetCursorPos(at.x, at.y);
    steady = there ? steady + 1 : 0;
    return steady >= 2;
  }, timeoutMs);
}

// Runs a command line (a Windows program of the prefix, such as reg.exe)
// and returns what it wrote to its standard output.
inline std::string RunAndCapture(const std::string& commandLine) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), NULL, TRUE};
  HANDLE readEnd = NULL, writeEnd = NULL;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "";
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof(startup));
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof(process));
  std::string command = commandLine;
  const BOOL started = CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, CREATE_NO_WINDOW,
                                      NULL, NULL, &startup, &process);
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, NULL) && read > 0) {
      output.append(buffer, read);
    }
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return output;
}

// TRUE when the top-level window front lies above behind in the Z order.
inline BOOL IsInFrontOf(HWND front, HWND behind) {
  for (HWND w = ::GetWindow(behind, GW_HWNDPREV); w != NULL; w = ::GetWindow(w, GW_HWNDPREV)) {
    if (w == front) return TRUE;
  }
  return FALSE;
}

// TRUE when the window's rectangle lies whole on the work area.
inline BOOL IsWholeOnWorkArea(HWND window) {
  RECT rect, work, common;
  ::GetWindowRect(window, &rect);
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return ::IntersectRect(&common, &rect, &work) && ::EqualRect(&common, &rect);
}

#endif  // TESTS_CONTROLS_GUIHELPERS_H
