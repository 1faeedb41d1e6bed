// A stand-in plug-in for the tests of module loading: it exports the image
// slot and the animated-desktop calls and counts how it was called.
#include <windows.h>

struct IImageSource;

struct ProbeCalls {
  int changeStateResult;  // what ChangeState answers
  int changeStateCalls;
  int lastState;
  int stopCalls;
  int optionsCalls;
  HWND optionsParent;
  int startCalls;
};

static IImageSource* g_imageSource = NULL;
static ProbeCalls g_calls = {1, 0, 0, 0, 0, NULL, 0};

extern "C" {

__declspec(dllexport) IImageSource** WINAPI _bmpX() { return &g_imageSource; }

__declspec(dllexport) ProbeCalls* WINAPI ProbeState() { return &g_calls; }

__declspec(dllexport) int WINAPI ChangeState(int on) {
  ++g_calls.changeStateCalls;
  g_calls.lastState = on;
  return g_calls.changeStateResult;
}

__declspec(dllexport) int WINAPI StartLivenor() {
  ++g_calls.startCalls;
  return 1;
}

__declspec(dllexport) int WINAPI StopLivenor() {
  ++g_calls.stopCalls;
  return 1;
}

__declspec(dllexport) int WINAPI LivenorOptions(HWND parent) {
  ++g_calls.optionsCalls;
  g_calls.optionsParent = parent;
  return 1;
}

}  // extern "C"
