// A small program for the translation tests: translates count texts that
// no language file holds, so that they are appended to the main file of
// folder and base name. Several copies run at once to show that their
// lines do not overwrite each other.
#include <stdio.h>
#include <stdlib.h>

#include "classlib/Core.h"
#include "support/Translation.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int count = atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    CString text;
    text.Format("Probe text %d", i);
    TranslateTextFrom(text, NULL, argv[1], argv[2]);
  }
  return 0;
}
