// Saves a note of 1 MB at the path given, over and over, its text all one
// letter that changes with every save, until it is killed.
#include <string>

#include "notes/DesktopNote.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  CDesktopNote note;
  for (unsigned round = 0;; ++round) {
    note.m_text = std::string(1 << 20, (char)('a' + round % 26)).c_str();
    note.m_title.Format("round %u", round);
    if (!note.Save(argv[1])) return 1;
  }
}
