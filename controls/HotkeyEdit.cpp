#include "controls/HotkeyEdit.h"

int& CHotkeyEdit::GetSimpleModeFlag() {
  static int simpleMode = 0;
  return simpleMode;
}
