// The settings backup, the restart that restores it and the unpacking at
// start, with stand-ins for the file dialog, the message boxes, the shell
// and the tray window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "classlib/CommonDialogs.h"
#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "shell/BackupList.h"
#include "shell/BackupSettings.h"
#include "shell/FileDialogs.h"
#include "shell/MessageBoxes.h"
#include "shell/TrayWindow.h"
#include "support/UserData.h"
#include "support/ZipReader.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"
#include "tests/support/ZipTestArchive.h"

namespace {

// Runs the backup, restart and unpack functions against a real scratch folder, with the user's
// side scripted. A test queues paths in g_dialogAnswers, calls the function, then reads the box
// texts from g_boxes, the tray messages from g_posted and the files left on disk. BackupTest
// points objSettings at a data folder inside the scratch folder, resets the shared globals and
// installs the hooks before a test and takes them out after it. ImageListBackupTest adds a window
// that gathers notices. Nothing empties the globals between two calls in one test, so a test that
// counts boxes has to clear them itself.
std::vector<std::string> g_dialogAnswers;  // per dialog; empty: cancel
std::vector<std::string> g_boxes;          // texts of the boxes shown
int g_boxAnswer = IDYES;
std::vector<std::pair<UINT, WPARAM>> g_posted;

// Takes the answers in order, one per dialog. A used-up queue and an empty string both return
// FALSE with an error of 0, the pair the common dialogs give for a cancel rather than a failure.
BOOL AnswerDialog(CFileDialog& dialog, DWORD* error) {
  *error = 0;
  if (g_dialogAnswers.empty()) return FALSE;
  const std::string answer = g_dialogAnswers.front();
  g_dialogAnswers.erase(g_dialogAnswers.begin());
  if (answer.empty()) return FALSE;
  // The path goes into the buffer the real dialog would fill. lstrcpynA copies at most nMaxFile -
  // 1 characters and ends the text with a null, so an overlong answer is cut instead of running
  // past the buffer.
  lstrcpynA(dialog.m_ofn.lpstrFile, answer.c_str(), dialog.m_ofn.nMaxFile);
  return TRUE;
}

// The same answer goes back for questions and for plain messages, so a test sets g_boxAnswer
// before the call and cannot answer two boxes of one call differently.
int RecordBox(const MSGBOXPARAMSA& params) {
  g_boxes.push_back(params.lpszText);
  return g_boxAnswer;
}

BOOL RecordPost(UINT message, WPARAM wParam, LPARAM) {
  g_posted.push_back(std::make_pair(message, wParam));
  return TRUE;
}

// Lists an archive through the program's own reader, so the names come back with backslashes even
// where the archive stores slashes. An archive that does not open gives an empty set; comparing
// with a filled set therefore also proves that it opened. The set hides order and duplicates.
std::set<std::string> MemberNames(const std::string& archive) {
  std::set<std::string> names;
  CZipReader reader;
  if (!reader.Open(archive.c_str())) return names;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  // FindFirst has already filled the record when the body first runs, and FindNext refills it
  // after the insert. A failed search skips the loop.
  for (BOOL found = search != INVALID_HANDLE_VALUE; found; found = reader.FindNext(search, record))
    names.insert(record.m_name);
  reader.FindClose(search);
  return names;
}

// A position of 0 makes this a test for the prefix: "~dk1f_3.tmp" counts, "my~dk.tmp" does not.
// Folders are checked as well as files, at any depth.
bool AnyTemporaryIn(const std::string& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find("~dk") == 0) return true;
  return false;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dialogAnswers.clear();
    g_boxes.clear();
    g_boxAnswer = IDYES;
    g_posted.clear();
    SetFileDialogRunner(AnswerDialog);
    SetMessageBoxRunner(RecordBox);
    // Must come before the path is replaced below: objSettings outlives the test, and TearDown
    // puts this value back.
    m_savedConfig = objSettings.m_configPath;
    // The closing backslash is part of the value, since the tests append names to it directly, as
    // in m_data + "backup".
    m_data = m_scratch.Path("data") + "\\";
    CreateDirectoryA(m_data.c_str(), NULL);
    objSettings.m_configPath = (m_data + "shell_Dekorama.conf").c_str();
    objSettings.m_exitFlag = 0;
  }
  // Runs even when an ASSERT has ended the test early, so the hooks and settings do not reach the
  // next test. The tray handlers are reset here although one test alone installs them.
  void TearDown() override {
    SetFileDialogRunner(NULL);
    SetMessageBoxRunner(NULL);
    SetTrayWindowHandlers(NULL);
    objSettings.m_configPath = m_savedConfig;
    objSettings.m_exitFlag = 0;
  }
  // Creates the one folder that directly holds the file: for "Notes\n1.txt" that is Notes. Folders
  // further up must exist already. CreateDirectoryA failing because the folder is there is
  // ignored, so several files can go into one folder.
  void Write(const std::string& name, const std::string& bytes) {
    const size_t slash = name.rfind('\\');
    if (slash != std::string::npos) CreateDirectoryA((m_data + name.substr(0, slash)).c_str(), NULL);
    CScratchFolder::WriteFile(m_data + name, bytes);
  }

  CScratchFolder m_scratch;
  std::string m_data;
  CString m_savedConfig;
};

// The expected set pins the bitmap rule: a lower-case ".bmp" leaves an entry out whether it stands
// in the file name (a.bmp) or in a folder above it (x.bmp\y.conf), while b.BMP in capitals is
// kept.
TEST_F(BackupTest, ArchiveHoldsTheDataFilesByRelativeNameButNoBitmaps) {
  Write("a.bmp", "generated");
  Write("b.BMP", "kept in capitals");
  Write("x.bmp\\y.conf", "in a folder named like a bitmap");
  Write("Notes\\n1.txt", "note one");
  Write("backup.dkb", "an earlier archive");
  // Left by saves that never finished.
  Write("~dk1f_3.tmp", "half a save");
  Write("Notes\\~dk1f_4=n2.txt.tmp", "a whole save");
  // Typed without the extension: the archive in the data folder is meant.
  g_dialogAnswers = {m_data + "backup"};
  BackupSettings();

  // The first box is the overwrite question, answered by the IDYES from SetUp, the second the
  // result. ASSERT is needed because both are indexed below.
  ASSERT_EQ(2u, g_boxes.size());
  EXPECT_NE(std::string::npos, g_boxes[0].find("Overwrite existing backup ('"));
  EXPECT_EQ("Backup created successfully!", g_boxes[1]);
  const std::string archive = m_data + "backup.dkb";
  // The settings are saved into the folder first and travel with it; the
  // archive itself, its temporary file and those of unfinished saves do
  // not.
  EXPECT_EQ((std::set<std::string>{"Notes\\n1.txt", "b.BMP", "shell_Dekorama.conf"}),
            MemberNames(archive));
  // Every member reads back whole (sizes and CRC checked by the reader).
  CZipReader reader;
  ASSERT_TRUE(reader.Open(archive.c_str()));
  for (const char* name : {"Notes\\n1.txt", "b.BMP"}) {
    CZipEntryBuffer buffer;
    ASSERT_TRUE(reader.ExtractExactName(name, buffer)) << name;
    EXPECT_EQ(CScratchFolder::ReadFile(m_data + name), std::string((const char*)buffer.m_data, buffer.m_size));
  }
  reader.Close();
  const std::string bytes = CScratchFolder::ReadFile(archive);
  // In the raw bytes the separator is the slash of the ZIP format, although the reader hands the
  // same name out with a backslash.
  EXPECT_NE(std::string::npos, bytes.find("Notes/n1.txt"));
  // substr(3) drops the drive, its colon and the backslash, so a root of C:\Temp\t is searched for
  // as Temp\t. Not finding it shows that no full path was stored.
  EXPECT_EQ(std::string::npos, bytes.find(m_scratch.Root().substr(3)));
}

TEST_F(BackupTest, ExtensionIsAddedOnceAndDeclinedOverwriteKeepsTheFile) {
  Write("n.txt", "x");
  const std::string elsewhere = m_scratch.Path("");
  // "b" gains the extension and "B.DKB" keeps its own, so the check for it ignores case. Windows
  // file names ignore case too: the second run meets the archive of the first and is asked about
  // overwriting, which is why the loop does not count boxes.
  struct Case {
    std::string typed, expected;
  } cases[] = {{elsewhere + "b", elsewhere + "b.dkb"}, {elsewhere + "B.DKB", elsewhere + "B.DKB"}};
  for (const Case& one : cases) {
    g_boxes.clear();
    g_dialogAnswers = {one.typed};
    BackupSettings();
    EXPECT_EQ(1u, MemberNames(one.expected).count("n.txt")) << one.typed;
  }
  EXPECT_FALSE(CScratchFolder::Exists(elsewhere + "B.DKB.dkb"));

  // later.txt is added after this copy is taken, so an archive written again would hold one more
  // member and differ from it.
  const std::string before = CScratchFolder::ReadFile(elsewhere + "b.dkb");
  Write("later.txt", "added since");
  g_boxAnswer = IDNO;
  g_boxes.clear();
  g_dialogAnswers = {elsewhere + "b.dkb"};
  BackupSettings();
  EXPECT_EQ(1u, g_boxes.size());
  EXPECT_EQ(before, CScratchFolder::ReadFile(elsewhere + "b.dkb"));

  // Cancelled: nothing asked, nothing written.
  g_boxes.clear();
  // The call above took the last queued answer, so AnswerDialog now reports a cancel.
  BackupSettings();
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(BackupTest, UnreadableFilesAndUnwritableArchivesAreReported) {
  Write("open.txt", "readable");
  Write("locked.txt", "held without sharing");
  // A share mode of 0 makes other attempts to open the file fail while this handle lives, so it
  // must stay open until BackupSettings has returned.
  HANDLE held = CreateFileA((m_data + "locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL,
                            OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  // A name that the ANSI code page cannot hold: the scan gives it with
  // "?" marks, a name no file has.
  CreateDirectoryA((m_data + "Notes").c_str(), NULL);
  // Widens char by char, which gives the right path as long as the scratch folder's path is plain
  // ASCII.
  const std::wstring wideData(m_data.begin(), m_data.end());
  HANDLE wide = CreateFileW((wideData + L"Notes\\\u65E5\u672C.txt").c_str(), GENERIC_WRITE, 0,
                            NULL, CREATE_NEW, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, wide);
  CloseHandle(wide);
  g_dialogAnswers = {m_scratch.Path("part.dkb")};
  BackupSettings();
  CloseHandle(held);
  ASSERT_EQ(1u, g_boxes.size());
  // Each one named, as the scan gives it.
  EXPECT_EQ("Backup created, but files could not be read: Notes\\??.txt, locked.txt",
            g_boxes[0]);
  // Unreadable files do not spoil the rest: the archive is still made and holds what could be
  // read.
  EXPECT_EQ(1u, MemberNames(m_scratch.Path("part.dkb")).count("open.txt"));

  g_boxes.clear();
  g_dialogAnswers = {m_scratch.Path("no such folder\\deeper\\x.dkb")};
  BackupSettings();
  EXPECT_EQ((std::vector<std::string>{"Can`t create backup file"}), g_boxes);
}

// Files named like devices exist under Wine (made from the Unix side) and
// on Windows through "\\?\" paths; their plain paths open the device,
// which reads as empty or never answers.
TEST_F(BackupTest, FilesNamedLikeDevicesAreLeftOutAndNamed) {
  Write("plain.txt", "kept");
  CreateDirectoryA((m_data + "Notes").c_str(), NULL);
  // The prefix switches off the usual Win32 name parsing, so "nul" means a file in this folder.
  // Such paths are taken literally and must be absolute with backslashes. The deletes at the end
  // need the same prefix.
  const std::string verbatim = "\\\\?\\" + m_data;
  const char* const devices[] = {"nul", "con", "com1", "Notes\\aux.txt"};
  for (const char* name : devices) {
    HANDLE file = CreateFileA((verbatim + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << name;
    DWORD written = 0;
    WriteFile(file, "fifteen bytes..", 15, &written, NULL);
    CloseHandle(file);
  }
  const std::string archive = m_scratch.Path("devices.dkb");
  g_dialogAnswers = {archive};
  BackupSettings();

  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(0u, g_boxes[0].find("Backup created, but files named like devices were left out: "))
      << g_boxes[0];
  for (const char* name : devices) EXPECT_NE(std::string::npos, g_boxes[0].find(name)) << name;
  // Nothing stored empty in their place, no temporary left beside the archive.
  EXPECT_EQ((std::set<std::string>{"plain.txt", "shell_Dekorama.conf"}), MemberNames(archive));
  EXPECT_FALSE(AnyTemporaryIn(m_scratch.Root()));
  // The scratch folder's clean-up would name the devices too.
  for (const char* name : devices) EXPECT_TRUE(DeleteFileA((verbatim + name).c_str())) << name;
}

// Only the part below the data folder tells a generated bitmap.
TEST_F(BackupTest, ParentsNamedLikeBitmapsDoNotEmptyTheArchive) {
  const std::string data = m_scratch.Path("x-parent.bmp") + "\\data\\";
  CreateDirectoryA(m_scratch.Path("x-parent.bmp").c_str(), NULL);
  CreateDirectoryA(data.c_str(), NULL);
  CScratchFolder::WriteFile(data + "note.txt", "a note");
  CScratchFolder::WriteFile(data + "wallpaper.bmp", "generated");
  // Replacing the settings path is enough to move the folder that BackupSettings reads; TearDown
  // restores the path saved in SetUp.
  objSettings.m_configPath = (data + "shell_Dekorama.conf").c_str();
  const std::string archive = m_scratch.Path("parent.dkb");
  g_dialogAnswers = {archive};
  BackupSettings();
  EXPECT_EQ((std::vector<std::string>{"Backup created successfully!"}), g_boxes);
  EXPECT_EQ((std::set<std::string>{"note.txt", "shell_Dekorama.conf"}), MemberNames(archive));
}

TEST_F(BackupTest, RestoreStartsTheProgramAgainAndEndsThisOne) {
  // Static, because the pointer stays registered until TearDown, which runs after this function's
  // locals are gone.
  static const CTrayWindowHandlers handlers = {RecordPost};
  SetTrayWindowHandlers(&handlers);
  const std::string archive = m_scratch.Path("my backup.dkb");
  // Two bytes are enough, since this instance just passes the path on and the recorder stands in
  // for the launch.
  CScratchFolder::WriteFile(archive, "PK");
  CShellLaunchRecorder launches;

  // No such file exists, with or without the extension: nothing is launched or posted, and the
  // exit flag stays 0.
  g_dialogAnswers = {m_scratch.Path("missing")};
  RestoreSettings();
  EXPECT_TRUE(launches.Requests().empty());
  EXPECT_TRUE(g_posted.empty());
  EXPECT_EQ(0, objSettings.m_exitFlag);

  // The typed name lacks the extension, yet the parameters below carry the full "my backup.dkb".
  // The blank in it is why the path has to be quoted there.
  g_dialogAnswers = {m_scratch.Path("my backup")};
  RestoreSettings();
  ASSERT_EQ(1u, launches.Requests().size());
  const CShellLaunchRequest request = launches.Requests()[0];
  EXPECT_EQ("open", std::string(request.verb));
  EXPECT_EQ(CString(GetProgramFolder()) + GetProgramName() + ".exe", request.file);
  EXPECT_EQ("-wait=yes -restore=\"" + archive + "\"", std::string(request.parameters));
  EXPECT_EQ(SW_SHOWNORMAL, request.show);
  ASSERT_EQ(1u, g_posted.size());
  EXPECT_EQ((UINT)WM_COMMAND, g_posted[0].first);
  EXPECT_EQ((WPARAM)32772, g_posted[0].second);
  EXPECT_EQ(1, objSettings.m_exitFlag);

  // A shell that starts nothing: this instance stays.
  objSettings.m_exitFlag = 0;
  g_posted.clear();
  // ShellExecute reports success with values above 32, so 2 counts as a failed start. Ending this
  // instance then would leave no program running.
  launches.AnswerWith(2);
  g_dialogAnswers = {archive};
  RestoreSettings();
  EXPECT_TRUE(g_posted.empty());
  EXPECT_EQ(0, objSettings.m_exitFlag);
  // g_boxes is not cleared in this test, so the single entry also shows that the missing archive
  // and the successful restart raised no box.
  EXPECT_EQ((std::vector<std::string>{"Can`t restore settings"}), g_boxes);
}

// The second argument is the running instance's own command line. Without a ul switch nothing is
// added; with one, its value is passed on in quotes. Both "/ul" and "-ul" are understood, and the
// result is written with "/ul".
TEST_F(BackupTest, RestartPassesTheDataFolderOn) {
  EXPECT_EQ("-wait=yes -restore=\"C:\\t\\my backup.dkb\"",
            std::string(BuildRestartParameters("C:\\t\\my backup.dkb", "Dekorama.exe")));
  EXPECT_EQ("-wait=yes -restore=\"C:\\a.dkb\" /ul=\"D:\\My Data\\\"",
            std::string(BuildRestartParameters("C:\\a.dkb", "Dekorama.exe /ul=\"D:\\My Data\\\"")));
  // A switch without a value is still passed on, as an empty quoted one, so that the new instance
  // sees the switch too.
  EXPECT_EQ("-wait=yes -restore=\"C:\\a.dkb\" /ul=\"\"",
            std::string(BuildRestartParameters("C:\\a.dkb", "\"C:\\p\\Dekorama.exe\" -ul")));
}

TEST_F(BackupTest, UnpackTakesUtf8NamesAndRefusesThoseTheCodePageLacks) {
  // The expectations hold for this code page alone: it has the accented letter as the byte E9 and
  // lacks the other character.
  if (GetACP() != 1252) GTEST_SKIP() << "written for code page 1252";
  const std::vector<CTestMember> members = {{"Notes/caf\xC3\xA9.txt", "accented"},
                                            {"Notes/\xE6\x97\xA5.txt", "cjk"}};
  std::string bytes = BuildArchive(m_scratch, members);
  for (int index : {0, 1}) {
    // Offset 8 in a central directory entry is the flag word, and its bit 0x0800 marks the name as
    // UTF-8. It is added with OR so that the other flags stay as built.
    const size_t flags = CentralHeaderOffset(bytes, index) + 8;
    PatchWord(bytes, flags, (WORD)(ReadZipWord((const BYTE*)bytes.data() + flags) | 0x0800));
  }
  const std::string archive = m_scratch.Path("utf8.dkb");
  CScratchFolder::WriteFile(archive, bytes);

  const CRestoreReport report = UnpackSettingsArchive(archive.c_str(), m_data.c_str());
  EXPECT_EQ(1, report.written);
  EXPECT_EQ(1, report.refused);
  EXPECT_EQ("accented", CScratchFolder::ReadFile(m_data + "Notes\\caf\xE9.txt"));
  std::vector<std::string> notes;
  for (const auto& entry : std::filesystem::directory_iterator(m_data + "Notes"))
    notes.push_back(entry.path().filename().string());
  // One entry proves that the refused member was not written under a substitute name either.
  EXPECT_EQ(1u, notes.size());
}

// Three members have plain relative names. The other six climb out with either separator, name a
// drive or the root, climb out from inside a folder, or name a stream of a file. They count as
// refused, for their names, and not as failed.
TEST_F(BackupTest, UnpackWritesGoodMembersWholeAndNothingOutside) {
  const std::vector<CTestMember> members = {
      {"good.conf", "settings text"},  {"Notes/n1.txt", "note"},
      {"Skins/deep/skin.def", "skin"}, {"../evil.txt", "e1"},
      {"..\\x", "e2"},                 {"C:\\x", "e3"},
      {"\\x", "e4"},                   {"a/../../x", "e5"},
      {"a.txt:s", "e6"}};
  const std::string archive = m_scratch.Path("evil.dkb");
  CScratchFolder::WriteFile(archive, BuildArchive(m_scratch, members));
  Write("good.conf", "old settings");

  const CRestoreReport report = UnpackSettingsArchive(archive.c_str(), m_data.c_str());
  EXPECT_EQ(3, report.written);
  EXPECT_EQ(6, report.refused);
  EXPECT_EQ(0, report.failed);
  EXPECT_EQ("settings text", CScratchFolder::ReadFile(m_data + "good.conf"));
  EXPECT_EQ("note", CScratchFolder::ReadFile(m_data + "Notes\\n1.txt"));
  EXPECT_EQ("skin", CScratchFolder::ReadFile(m_data + "Skins\\deep\\skin.def"));
  // The scratch folder is the parent of the data folder, so "../evil.txt", "..\x" and "a/../../x"
  // would land here. The last enters a, returns, and goes up once more.
  for (const char* outside : {"evil.txt", "x"}) {
    EXPECT_FALSE(CScratchFolder::Exists(m_scratch.Path(outside))) << outside;
  }
  // Writing the stream "a.txt:s" would create a.txt itself, so its absence shows the stream was
  // not opened.
  EXPECT_FALSE(CScratchFolder::Exists(m_data + "a.txt"));
  // "C:\x" and "\x" would end up here if their root were merely cut off instead of the member
  // being refused.
  EXPECT_FALSE(CScratchFolder::Exists(m_data + "x"));
  EXPECT_EQ(kRestoreUnreadable,
            UnpackSettingsArchive(m_scratch.Path("none.dkb").c_str(), m_data.c_str()).refusal);
  EXPECT_FALSE(AnyTemporaryIn(m_data));
}

TEST_F(BackupTest, ManySmallMembersAreRestoredWithoutTemporaries) {
  std::vector<CTestMember> members;
  for (int i = 0; i < 10000; ++i) {
    // Spreads the members over 100 folders with 100 files each; i = 9999 gives
    // "Notes99/n9999.txt", the file read back below.
    const std::string name = "Notes" + std::to_string(i % 100) + "/n" + std::to_string(i) + ".txt";
    members.push_back({name, "note " + std::to_string(i)});
  }
  const std::string archive = m_scratch.Path("many.dkb");
  CScratchFolder::WriteFile(archive, BuildArchive(m_scratch, members));
  const DWORD start = GetTickCount();
  const CRestoreReport report = UnpackSettingsArchive(archive.c_str(), m_data.c_str());
  // The time is printed and not checked, so a slow machine cannot fail the test.
  printf("10000 members restored in %lu ms\n", (unsigned long)(GetTickCount() - start));
  EXPECT_FALSE(CScratchFolder::Exists(m_data + "~dkrestore"));
  EXPECT_EQ(10000, report.written);
  EXPECT_EQ(0, report.failed);
  EXPECT_EQ("note 9999", CScratchFolder::ReadFile(m_data + "Notes99\\n9999.txt"));
  EXPECT_FALSE(AnyTemporaryIn(m_data));
}

TEST_F(BackupTest, DamagedMembersLeaveTheOldFilesAndNoTemporary) {
  // The second member's CRC fails once its data has been read halfway and
  // more: the temporary is dropped, the user's file stays.
  const std::string big = SampleNoise(3 * kZipStreamPiece, 5);
  std::string bytes =
      BuildArchive(m_scratch, {{"a.conf", "new a"}, {"big.dat", big}, {"c.conf", "new c"}});
  // Offset 14 here and 16 in the central entry hold the CRC-32. The same bit is flipped in both,
  // so the headers still agree and the mismatch shows up against the data itself.
  bytes[LocalHeaderOffset(bytes, 1) + 14] ^= 1;
  bytes[CentralHeaderOffset(bytes, 1) + 16] ^= 1;
  const std::string archive = m_scratch.Path("damaged.dkb");
  CScratchFolder::WriteFile(archive, bytes);
  Write("big.dat", "old big");
  const CRestoreReport report = UnpackSettingsArchive(archive.c_str(), m_data.c_str());
  // The members before and after the damaged one are still written: one failure does not stop the
  // rest.
  EXPECT_EQ(2, report.written);
  EXPECT_EQ(1, report.failed);
  EXPECT_EQ("old big", CScratchFolder::ReadFile(m_data + "big.dat"));
  EXPECT_EQ("new c", CScratchFolder::ReadFile(m_data + "c.conf"));
  EXPECT_FALSE(AnyTemporaryIn(m_data));
}

ULONGLONG g_freeSpace = 0;
// Ignores the path and returns what the current case has set. With kUnknownFreeSpace the disk
// gives no reason to refuse, so the other checks decide.
ULONGLONG FakeFreeSpace(const char*) { return g_freeSpace; }

TEST_F(BackupTest, ArchivesThatCannotFitWriteNothing) {
  Write("a.conf", "old a");
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    ULONGLONG free;
    int refusal;
  } cases[] = {
      {"a member that claims 1.5 GB",
       [](std::string& b) {
         // Offset 24 in the central entry and 22 in the local header hold the unpacked size. Both
         // get 1536 * 1048576 = 1610612736 bytes, so that they agree; the real data stays small.
         PatchDword(b, CentralHeaderOffset(b, 1) + 24, 1536u << 20);
         PatchDword(b, LocalHeaderOffset(b, 1) + 22, 1536u << 20);
       },
       kUnknownFreeSpace, kRestoreTooLarge},
      {"two members that claim 600 MB each",
       [](std::string& b) {
         for (int i = 0; i < 2; ++i) {
           // Each claims 629145600 bytes, together 1258291200. That is less than the single claim
           // in the case above and is refused all the same.
           PatchDword(b, CentralHeaderOffset(b, i) + 24, 600u << 20);
           PatchDword(b, LocalHeaderOffset(b, i) + 22, 600u << 20);
         }
       },
       kUnknownFreeSpace, kRestoreTooLarge},
      {"more than the disk holds", [](std::string&) {}, 10, kRestoreNoSpace},
      {"two entries at one member's data",
       [](std::string& b) {
         // Offset 42 holds the position of the member's local header. Entry 1 now points at entry
         // 0's, so two names share one piece of data.
         PatchDword(b, CentralHeaderOffset(b, 1) + 42, (DWORD)LocalHeaderOffset(b, 0));
       },
       kUnknownFreeSpace, kRestoreUnreadable},
  };
  // TearDown does not undo this probe; the last line of the test does. The checks in between must
  // stay EXPECT, as an ASSERT would return early and leave the fake in place.
  const RestoreFreeSpaceFn previous = SetRestoreFreeSpaceProbe(FakeFreeSpace);
  for (const Case& c : cases) {
    // Built anew for each case because damage edits the bytes in place. The contents are 5 and 100
    // bytes, 105 in all, which exceeds the 10 bytes free in the disk case.
    std::string bytes = BuildArchive(m_scratch, {{"a.conf", "new a"}, {"b.conf", SampleText(100)}});
    c.damage(bytes);
    const std::string archive = m_scratch.Path("large.dkb");
    CScratchFolder::WriteFile(archive, bytes);
    g_freeSpace = c.free;
    const CRestoreReport report = UnpackSettingsArchive(archive.c_str(), m_data.c_str());
    EXPECT_EQ(c.refusal, report.refusal) << c.what;
    EXPECT_EQ(0, report.written) << c.what;
    // a.conf is the first member, so its old text shows that the archive is judged as a whole
    // before anything is written.
    EXPECT_EQ("old a", CScratchFolder::ReadFile(m_data + "a.conf")) << c.what;
    EXPECT_FALSE(CScratchFolder::Exists(m_data + "b.conf")) << c.what;
  }
  SetRestoreFreeSpaceProbe(previous);
}

// Stands in for the tray window as the host of the message windows: keeps
// the texts of the notices instead of showing them.
class NoticeRecorder : public CWnd {
 public:
  // The message hands over ownership of the parameters: the text is copied first, then the object
  // is deleted here. Messages with another wParam or a null lParam go on to CWnd.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO && wParam == 0 && lParam != 0) {
      CInfoWindowParams* params = (CInfoWindowParams*)lParam;
      notices.push_back((const char*)params->text);
      delete params;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> notices;
};

class ImageListBackupTest : public BackupTest {
 protected:
  // The notices are sent to a window handle, so a real window is needed. It is created without
  // WS_VISIBLE and does not appear on screen.
  void SetUp() override {
    BackupTest::SetUp();
    m_host.CreateEx(0, AfxRegisterWndClass(0), "notices", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    SetInfoHostWindow(m_host.m_hWnd);
  }
  void TearDown() override {
    // Unregistered before the window is destroyed, so that no notice can be sent to a dead handle.
    SetInfoHostWindow(NULL);
    m_host.DestroyWindow();
    objSettings.m_pThemes->LoadThemes(m_scratch.Path("none.xml").c_str());
    BackupTest::TearDown();
  }
  // Builds a list with one theme whose pictures are full paths in the data folder, one per line.
  // The pictures are not created; the count of 2 below comes from the entries alone.
  std::string ThemesFile(const std::vector<std::string>& pictures) {
    std::string text = "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n<theme0><title>Colours</title>"
                       "<use value=\"1\"/><f-sync value=\"0\"/><f-sync-folder></f-sync-folder>"
                       "<resampling-style value=\"2\"/><weight value=\"100\"/><files>\n";
    for (const std::string& picture : pictures) text += m_data + picture + "\n";
    return text + "</files></theme0>\n</d-korama>\n";
  }
  NoticeRecorder m_host;
};

TEST_F(ImageListBackupTest, ListIsSavedAfterTheQuestionAndRestoredFromAThemesFile) {
  ASSERT_NE(nullptr, objSettings.m_pThemes);
  Write("start.xml", ThemesFile({"red.bmp", "green.bmp"}));
  objSettings.m_pThemes->LoadThemes((m_data + "start.xml").c_str());
  ASSERT_EQ(2, objSettings.m_pThemes->GetImageCount());

  const std::string saved = m_scratch.Path("list.txt");
  // The file has to exist beforehand, or there would be no overwrite question to decline.
  CScratchFolder::WriteFile(saved, "earlier");
  g_boxAnswer = IDNO;
  g_dialogAnswers = {saved};
  BackupImageList(NULL);
  EXPECT_EQ(1u, g_boxes.size());
  EXPECT_EQ("earlier", CScratchFolder::ReadFile(saved));
  EXPECT_TRUE(m_host.notices.empty());

  g_boxAnswer = IDYES;
  g_dialogAnswers = {saved};
  BackupImageList(NULL);
  const std::string text = CScratchFolder::ReadFile(saved);
  EXPECT_NE(std::string::npos, text.find("<d-korama>"));
  EXPECT_NE(std::string::npos, text.find(m_data + "green.bmp"));
  EXPECT_EQ((std::vector<std::string>{"Image list saved successfully!"}), m_host.notices);

  // Another list comes back; a file that is no list leaves the list alone.
  CTrayWindow tray;
  m_host.notices.clear();
  Write("other.xml", ThemesFile({"blue.bmp"}));
  g_dialogAnswers = {m_data + "other.xml"};
  RestoreImageList(&tray);
  // The count drops from 2 to 1: the restored list replaces the old one and is not added to it.
  EXPECT_EQ(1, objSettings.m_pThemes->GetImageCount());
  Write("plain.txt", "not a list");
  g_dialogAnswers = {m_data + "plain.txt"};
  RestoreImageList(&tray);
  EXPECT_EQ(1, objSettings.m_pThemes->GetImageCount());
  EXPECT_EQ((std::vector<std::string>{"Image list restored successfully!", "This file is not an image list!"}),
            m_host.notices);
}

}  // namespace
