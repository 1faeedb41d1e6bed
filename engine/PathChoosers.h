// The chooser buttons of path options in the template options. The choosers
// belong to the application shell, above the engine, so the shell installs
// them at start-up; while none are installed an option holding a file or a
// folder gets no chooser button.
#ifndef ENGINE_PATHCHOOSERS_H
#define ENGINE_PATHCHOOSERS_H

class COptionsDialog;

// An action of the options dialog: item is the option's row; 1 when a path
// was chosen and committed, 0 when the choice was cancelled.
typedef int(__stdcall* PathChooserAction)(int item, COptionsDialog* dialog);

struct CPathChoosers {
  PathChooserAction chooseFile;       // any file
  PathChooserAction chooseDirectory;  // a folder, ending in "\"
};

// The installed choosers (null: none). The table must stay alive while it
// is installed.
inline const CPathChoosers*& PathChoosersSlot() {
  static const CPathChoosers* slot = nullptr;
  return slot;
}

inline void SetPathChoosers(const CPathChoosers* choosers) { PathChoosersSlot() = choosers; }
inline const CPathChoosers* GetPathChoosers() { return PathChoosersSlot(); }

#endif  // ENGINE_PATHCHOOSERS_H
