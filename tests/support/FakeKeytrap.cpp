// A stand-in for the keyboard-hook library Keytrap, loaded by the tests to
// check how the program reads Keytrap's key state. The test sets the state
// and how many calls answer "not ready" before it is delivered.
#include "classlib/Core.h"

namespace {
BYTE g_state[512];
int g_notReadyCalls = 0;  // negative: never ready
int g_calls = 0;
}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI GetKBBufferState(BYTE* state) {
  ++g_calls;
  if (g_notReadyCalls < 0 || g_calls <= g_notReadyCalls) return FALSE;
  memcpy(state, g_state, sizeof(g_state));
  return TRUE;
}

extern "C" __declspec(dllexport) void WINAPI SetFakeKeyState(const BYTE* state,
                                                             int notReadyCalls) {
  memcpy(g_state, state, sizeof(g_state));
  g_notReadyCalls = notReadyCalls;
  g_calls = 0;
}

extern "C" __declspec(dllexport) int WINAPI GetFakeCallCount() { return g_calls; }
