#include "support/BoundedCheck.h"

namespace {

// Shared by the caller and the worker; the last one to let go deletes it.
struct CBoundedCheck {
  BlockingCheck check;
  CString address;
  HMODULE module;
  LONG volatile result;
  LONG volatile references;
};

void Release(CBoundedCheck* state) {
  if (InterlockedDecrement(&state->references) == 0) delete state;
}

DWORD WINAPI BoundedCheckThread(LPVOID parameter) {
  CBoundedCheck* state = static_cast<CBoundedCheck*>(parameter);
  InterlockedExchange(&state->result, state->check(state->address) ? 1 : 0);
  const HMODULE module = state->module;
  Release(state);
  // The caller's library may have been unloaded meanwhile but for this
  // thread's own reference.
  if (module != NULL) FreeLibraryAndExitThread(module, 0);
  return 0;
}

// A reference to the module that holds this code (linked into the
// caller's), so that it stays loaded while the worker runs; null where the
// system cannot give one.
HMODULE PinOwnModule() {
  HMODULE module = NULL;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCSTR>(&BoundedCheckThread), &module)) {
    return NULL;
  }
  return module;
}

}  // namespace

BOOL RunCheckWithin(BlockingCheck check, const char* address, DWORD limitMs) {
  if (check == NULL) return FALSE;
  CBoundedCheck* state = new CBoundedCheck;
  state->check = check;
  state->address = address != NULL ? address : "";
  state->result = 0;
  state->references = 2;
  state->module = PinOwnModule();
  DWORD id = 0;
  HANDLE thread = CreateThread(NULL, 0, BoundedCheckThread, state, 0, &id);
  if (thread == NULL) {
    if (state->module != NULL) FreeLibrary(state->module);
    delete state;
    return FALSE;
  }
  const DWORD waited = WaitForSingleObject(thread, limitMs);
  CloseHandle(thread);
  const BOOL answered = waited == WAIT_OBJECT_0 && state->result != 0;
  Release(state);
  return answered;
}
