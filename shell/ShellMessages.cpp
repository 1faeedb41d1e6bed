/*
 * Registers each message on its getter's first call and keeps the number in a function static, so
 * later calls return it without registering again.
 */
#include "shell/ShellMessages.h"

#include "support/Instance.h"

UINT GetInstanceMessage() {
  static const UINT message = RegisterInstanceMessage(NULL);
  return message;
}

UINT GetScreensaverOptionsMessage() {
  static const UINT message = RegisterWindowMessageA("DK_SHOWSSAVE_OPTS");
  return message;
}

UINT GetDeskNotesMessage() {
  static const UINT message = RegisterInstanceMessage("Memoleaf");
  return message;
}

void BroadcastInstanceMessage(WPARAM wParam, LPARAM lParam) {
  // Posted, so the call does not wait for recipients to handle it.
  DWORD recipients = BSM_APPLICATIONS;
  BroadcastSystemMessageA(BSF_IGNORECURRENTTASK | BSF_POSTMESSAGE | BSF_FORCEIFHUNG, &recipients,
                          GetInstanceMessage(), wParam, lParam);
}
