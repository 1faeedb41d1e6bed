// A feedback mail and the printing of a text. Both hand their request to the
// Windows shell through the launch seam of ShellLaunch.h, so that a test can
// record it instead of starting a mail client or a printer.
#include "classlib/Core.h"

#ifndef SUPPORT_MAILPRINT_H
#define SUPPORT_MAILPRINT_H

// The domain of the maker's support mailbox.
extern const char kSupportMailDomain[];

// The mailto: link of a feedback mail: to mailbox at the support domain,
// with the subject and a body naming the mailbox, the version label and the
// Windows version.
CString MakeFeedbackMailLink(const char* mailbox, const char* versionLabel, const char* subject);

// Opens the user's mail program on that link (the default verb, owned by
// the application's main window, shown normally).
void OpenFeedbackMail(const char* mailbox, const char* versionLabel, const char* subject);

// The file that printed texts go to, in the user-data folder.
CString GetPrintedNotePath();

// Prints text: writes it to "Printed_note.txt" in the user-data folder
// (replacing an earlier print) and asks the shell to print that file, with
// the wait cursor shown meanwhile. TRUE when the shell accepted the request;
// FALSE without an owner window or when the file cannot be written.
BOOL PrintText(HWND owner, const char* text);

#endif  // SUPPORT_MAILPRINT_H
