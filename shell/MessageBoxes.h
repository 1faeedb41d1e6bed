// The message boxes of the backup, the restore and the update check. They
// all go through one runner, so that a test can answer them instead of the
// user.
#ifndef SHELL_MESSAGEBOXES_H
#define SHELL_MESSAGEBOXES_H

#include "classlib/Core.h"

// Shows a box described as for MessageBoxIndirectA and returns its answer
// (IDYES, IDOK, ...; 0 when no box could be shown).
typedef int (*MessageBoxRunner)(const MSGBOXPARAMSA& params);

// Installs a runner (null: MessageBoxIndirectA again) and returns the one
// it replaces (null for the system's).
MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner);

// Hands the box to the installed runner.
int RunMessageBox(const MSGBOXPARAMSA& params);

// A plain box: text, caption (null: the program's display name), owner
// and MB_ style bits.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

#endif  // SHELL_MESSAGEBOXES_H
