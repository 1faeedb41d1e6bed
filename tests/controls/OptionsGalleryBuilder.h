// A fixed option tree with every adder, shared by the options dialog's
// tests and dk_options_gallery: sections with 0, 1 and 2 actions, a
// heading, a child section, and one variable of each kind. The finish
// callback records (closing, code, changed groups).
#ifndef TESTS_CONTROLS_OPTIONSGALLERYBUILDER_H
#define TESTS_CONTROLS_OPTIONSGALLERYBUILDER_H

#include <string>
#include <vector>

#include "controls/OptionsDialog.h"

// Builds one options tree over plain variables and records what comes back from it. GalleryBuilder
// binds each option to a field of the current GalleryState's values, while the action and finish
// callbacks append to that state's vectors. Their signatures carry no user data, so they reach the
// state through the pointer behind GalleryCurrent, which must be set before one of them runs. The
// integer switches in the state pick the shape of the tree and the answers of the callbacks, so
// they take effect only if set before the call.
struct GalleryValues {
  int check = 1;
  CString name = "Anna";
  int minutes = 30;
  int level = 40;
  int mode = 1;  // "Off\tOn"
  CHotkey hotkey = CHotkey('K', HKMOD_CTRL);
  COLORREF color = RGB(255, 255, 255);
  HFONT font = NULL;
  COleDateTime date = COleDateTime(2024, 3, 5, 0, 0, 0);
  CString path = "C:\\old.txt";
  int messy = 5;  // choices "a\t\tb"
  int other = 0;
  int idle = 5;
  CString remark = "Interface options, tray icon and other common stuff of the program";
};

// One record for each call of the finish callback; changed holds group numbers in ascending order
// and is empty when no group changed.
struct GalleryFinish {
  int closing;
  int code;
  std::vector<int> changed;
};

struct GalleryState {
  GalleryValues values;
  std::vector<GalleryFinish> finishes;
  std::vector<std::string> actions;
  int finishAnswer = 0;
  // Zero makes the builder give up before it adds anything.
  int builderAnswer = 1;
  int oneSection = 0;
  int longTexts = 0;  // a long label and a long value on the first page
  int builds = 0;
};

// Returns a reference so that a test can assign the pointer. The static inside an inline function
// is one object for the whole program, and the callbacks dereference it unchecked.
inline GalleryState*& GalleryCurrent() {
  static GalleryState* state = NULL;
  return state;
}

inline int __stdcall GalleryAction(int param, COptionsDialog*) {
  GalleryCurrent()->actions.push_back("action " + std::to_string(param));
  return 0;
}

inline int __stdcall GalleryBuilder(COptionsDialog* dialog) {
  GalleryState& s = *GalleryCurrent();
  GalleryValues& v = s.values;
  // Counted before the refusal below, so a refused build counts too.
  ++s.builds;
  if (!s.builderAnswer) return 0;
  HTLITEM general = dialog->AddSection(TLI_ROOT, "General\tEveryday settings", 1);
  dialog->AddBoolOption(general, "Start with Windows\tRun at log-on", &v.check, 0, 0, 1);
  dialog->AddStringOption(general, "Name\tYour name", &v.name, "Nobody", 1);
  if (s.longTexts) {
    dialog->AddStringOption(general, "Action to perform on 'Close' button of the program's windows", &v.remark,
                            "", 1);
  }
  dialog->AddNumberOption(general, "Minutes", &v.minutes, 10, 1, 60, 2);
  // Leaves one section with three options, or four with longTexts, and no actions.
  if (s.oneSection) return 1;
  dialog->AddSliderOption(general, "Level", &v.level, 50, 0, 100, 2);
  dialog->AddListOption(general, "Mode", &v.mode, 0, "Off\tOn", 3);
  // The doubled tab leaves an empty piece between "a" and "b", and the starting value 5 lies
  // beyond the choices however that piece is counted.
  dialog->AddListOption(general, "Messy", &v.messy, 1, "a\t\tb", 3);
  HTLITEM display = dialog->AddSection(TLI_ROOT, "Display\tScreen settings", 2);
  dialog->AddNumberOption(display, "Idle minutes", &v.idle, 5, 0, 99, 4);
  dialog->AddColorOption(display, "Colour", &v.color, RGB(0, 0, 0), 4);
  dialog->AddFontOption(display, "Font", &v.font, 4);
  dialog->AddDateOption(display, "Day", &v.date, COleDateTime(2024, 1, 1, 0, 0, 0), 0, 5);
  dialog->AddMenuAction("Only action", GalleryAction, 1, display);
  dialog->AddSection(TLI_ROOT, "Heading", 3, 1);
  HTLITEM keys = dialog->AddSection(TLI_ROOT, "Keys\tHotkeys and files", 4);
  dialog->AddHotkeyOption(keys, "Next wallpaper", &v.hotkey, CHotkey(), 6);
  HTLITEM file = dialog->AddStringOption(keys, "File", &v.path, "", 7);
  // Attached to the File option's own item, not to the section, which is why that item is kept.
  dialog->AddActionButton(file, GalleryAction, 2, 7);
  dialog->AddActionLink(keys, "Open the folder", GalleryAction, 3, 8);
  dialog->AddMenuAction("First of two", GalleryAction, 4, keys);
  dialog->AddMenuAction("Second of two", GalleryAction, 5, keys);
  HTLITEM child = dialog->AddSection(keys, "Child\tA section below Keys", 5);
  HTLITEM folder = dialog->AddFolder(child, "Folder\tPlain folder", 6);
  dialog->AddNumberOption(folder, "Other minutes", &v.other, 0, 0, 9, 9);
  dialog->AddMenuAction("Dialog-wide", GalleryAction, 6, TLI_NONE);
  return 1;
}

inline int __stdcall GalleryFinishCallback(int closing, int code, COptionsDialog* dialog) {
  GalleryState& s = *GalleryCurrent();
  GalleryFinish finish = {closing, code, {}};
  // Covers the group numbers the builder passes, 1 to 9; a new group above 9 needs a higher bound
  // here. If groups 2 and 7 report a change, changed becomes {2, 7}.
  for (int group = 1; group <= 9; ++group) {
    if (dialog->IsGroupChanged(group)) finish.changed.push_back(group);
  }
  s.finishes.push_back(finish);
  return s.finishAnswer;
}

#endif  // TESTS_CONTROLS_OPTIONSGALLERYBUILDER_H
