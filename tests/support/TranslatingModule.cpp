// A module that the tests load and free again and again, as the program
// does its renderer: each call translates a text, as the renderer's
// calendar does for its zones.
#include "classlib/Core.h"
#include "support/Translation.h"

extern "C" __declspec(dllexport) int WINAPI TranslateOnce() {
  return TranslateText("A text of the translating test module").GetLength();
}
