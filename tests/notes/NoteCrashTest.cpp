#include "notes/DesktopNote.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProbeProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A child saving the same note in a loop, killed at random moments: the
// file always holds one whole save.
TEST(NoteCrashTest, AKilledSaveLeavesTheOldOrTheNewNoteWhole) {
  CScratchFolder scratch;
  const std::string path = scratch.Path("note_0001.xml");
  const std::string command = "\"" + TestProgramFolder() + "dk_note_saver.exe\" \"" + path + "\"";
  srand(12345);
  int checked = 0;
  for (int kill = 0; kill < 20; ++kill) {
    std::string line = command;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                               &process));
    // Wait for a first save, then let it run a little longer.
    for (int i = 0; i < 200 && !CScratchFolder::Exists(path); ++i) Sleep(20);
    Sleep(20 + rand() % 300);
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    CDesktopNote note;
    ASSERT_EQ(1, note.Load(path.c_str())) << "kill " << kill;
    ASSERT_EQ(1 << 20, note.m_text.GetLength()) << "kill " << kill;
    const char letter = note.m_text[0];
    EXPECT_EQ(std::string(1 << 20, letter), std::string((const char*)note.m_text));
    EXPECT_EQ(0, strncmp(note.m_title, "round ", 6));
    ++checked;
  }
  EXPECT_EQ(20, checked);
}

}  // namespace
