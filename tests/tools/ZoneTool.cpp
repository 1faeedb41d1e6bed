// dk_zone: runs one zone action the program's way and prints what it asked
// of the tray window, the shell and the note window, one line each:
//   hint: TEXT | request: N | post: COMMAND | launch: FILE|PARAMETERS |
//   note: TITLE|TEXT | notice: TEXT
// Launches are answered as accepted; the note window is answered by
// --note (ok with the new text, or cancel; without it, ok unchanged).
//   dk_zone "action" [--hover] [--note=ok:TEXT|cancel]
// Exit code 0, or 2 on bad arguments.
#include <stdio.h>
#include <string.h>

#include "engine/TrayWindowLink.h"
#include "engine/ZoneActions.h"
#include "engine/ZoneNoteEditor.h"
#include "support/ShellLaunch.h"
#include "support/ShellRequests.h"

namespace {

const char* g_noteAnswer = NULL;  // "ok:TEXT", "cancel" or null

void Print(const char* kind, const char* text) {
  printf("%s: %s\n", kind, text ? text : "");
  fflush(stdout);
}

BOOL Post(UINT message, WPARAM wParam, LPARAM) {
  char line[64];
  snprintf(line, sizeof(line), "%u", message == WM_COMMAND ? (unsigned)wParam : message);
  Print("post", line);
  return TRUE;
}

void Request(int request) {
  char line[32];
  snprintf(line, sizeof(line), "%d", request);
  Print("request", line);
}

void Hint(const char* text) { Print("hint", text); }

INT_PTR Launch(const CShellLaunchRequest& request) {
  Print("launch", request.file + "|" + request.parameters);
  return 42;
}

INT_PTR Notice(const CShellNotice& notice) {
  Print("notice", notice.text);
  return 0;
}

int Ask(const CShellQuestion& question) {
  Print("question", question.text);
  return IDNO;
}

int EditNote(CZoneNoteRequest& note) {
  CString shown = note.title + "|" + note.text;
  shown.Replace("\n", "\\n");
  Print("note", shown);
  if (g_noteAnswer != NULL && strcmp(g_noteAnswer, "cancel") == 0) return IDCANCEL;
  if (g_noteAnswer != NULL && strncmp(g_noteAnswer, "ok:", 3) == 0) {
    CString text = g_noteAnswer + 3;
    text.Replace("\\n", "\n");
    note.text = text;
  }
  return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
  const char* action = NULL;
  int hover = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--hover") == 0) {
      hover = 1;
    } else if (strncmp(argv[i], "--note=", 7) == 0) {
      g_noteAnswer = argv[i] + 7;
    } else if (action == NULL) {
      action = argv[i];
    } else {
      fprintf(stderr, "usage: dk_zone \"action\" [--hover] [--note=ok:TEXT|cancel]\n");
      return 2;
    }
  }
  if (action == NULL) {
    fprintf(stderr, "usage: dk_zone \"action\" [--hover] [--note=ok:TEXT|cancel]\n");
    return 2;
  }
  static CTrayWindowHandlers tray;
  ZeroMemory(&tray, sizeof(tray));
  tray.post = &Post;
  tray.setChangeRequest = &Request;
  tray.showDesktopHint = &Hint;
  SetTrayWindowHandlers(&tray);
  SetShellLaunchHandler(&Launch);
  static const CShellRequestHandlers requests = {&Notice, &Ask};
  SetShellRequestHandlers(&requests);
  SetZoneNoteEditor(&EditNote);
  RunZoneAction(action, hover);
  SetTrayWindowHandlers(NULL);
  return 0;
}
