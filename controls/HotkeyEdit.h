// CHotkeyEdit: the hotkey entry control. Of it this build holds only the
// class-wide switch that puts every hotkey entry control of the program
// into its simple mode (no click zones, no context menu, short prompt),
// which the application sets once at start-up.
#ifndef CONTROLS_HOTKEYEDIT_H
#define CONTROLS_HOTKEYEDIT_H

class CHotkeyEdit {
 public:
  // The switch, 0 until the application sets it.
  static int& GetSimpleModeFlag();
};

#endif  // CONTROLS_HOTKEYEDIT_H
