/*
 * Joins the translated window name and a fixed translated text into one line for a brief notice.
 */
#include "shell/SeamNotice.h"

#include "classlib/Core.h"
#include "controls/InfoRequests.h"
#include "support/Translation.h"

void ShowNotInBuildNotice(const char* window) {
  CString text;
  text.Format("%s: %s", (const char*)TranslateText(window),
              (const char*)TranslateText("this window is not in this build"));
  ShowInfoBrief(text);
}
