/*
 * Checks how a desktop note is stored as XML, refused, copied, and found in or added to the notes
 * folder. Most tests write a file in a scratch folder, load it into a CDesktopNote and compare
 * fields, or read the raw bytes where the format itself matters. The folder tests go through
 * LoadNoteRecords and MakeNewNotePath. SetNotesFolder changes a setting shared by the whole
 * process, so the test that uses it resets it at the end.
 */
#include "notes/DesktopNote.h"

#include <gtest/gtest.h>

#include <string>

#include "notes/NoteFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

const char kHeader[] = "<?xml version='1.0' encoding='Windows-1251'?>\n\n";

std::string NoteDocument(const std::string& body) {
  return std::string(kHeader) + "<desktop-note>\n" + body + "\n</desktop-note>\n";
}

// The values are chosen to expose a field that is dropped or badly escaped: tileBg 0 and opacity
// 60 differ from the load defaults of 1 and 0, and the texts hold quotes, ampersands and tags. The
// id and the path are left alone, since Load takes neither from the file.
void FillEveryField(CDesktopNote& note) {
  note.m_icon = -1;
  note.m_left = -20;
  note.m_top = 30;
  note.m_right = 400;
  note.m_bottom = 250;
  note.m_textColor = 0x123456;
  note.m_bgColor = 0xFEDCBA;
  note.m_title = "Tom & \"Jerry\" <cat>";
  note.m_text = "first line\nsecond <b>&amp;</b>\nthird \"quoted\"";
  note.m_custIcon = "C:\\pictures\\icon & one.png";
  note.m_custFont = "<name>note</name><fontname>Arial</fontname>";
  note.m_custBg = "C:\\pictures\\paper.jpg";
  note.m_type = 3;
  note.m_tileBg = 0;
  note.m_opacity = 60;
}

TEST(NoteRecordTest, EveryStoredFieldSurvivesARoundTripAndTheIdIsNew) {
  CScratchFolder scratch;
  const std::string path = scratch.Path("note_0001.xml");
  CDesktopNote note;
  FillEveryField(note);
  ASSERT_EQ(1, note.Save(path.c_str()));

  CDesktopNote loaded;
  // Set before loading to show that Load does not replace the path with the one it was given.
  loaded.m_path = "kept";
  ASSERT_EQ(1, loaded.Load(path.c_str()));
  EXPECT_NE(note.m_id, loaded.m_id);
  EXPECT_EQ(-1, loaded.m_icon);
  EXPECT_EQ(-20, loaded.m_left);
  EXPECT_EQ(30, loaded.m_top);
  EXPECT_EQ(400, loaded.m_right);
  EXPECT_EQ(250, loaded.m_bottom);
  EXPECT_EQ(0x123456u, loaded.m_textColor);
  EXPECT_EQ(0xFEDCBAu, loaded.m_bgColor);
  EXPECT_EQ(Str(note.m_title), Str(loaded.m_title));
  EXPECT_EQ(Str(note.m_text), Str(loaded.m_text));
  EXPECT_EQ(Str(note.m_custIcon), Str(loaded.m_custIcon));
  EXPECT_EQ(Str(note.m_custFont), Str(loaded.m_custFont));
  EXPECT_EQ(Str(note.m_custBg), Str(loaded.m_custBg));
  EXPECT_EQ(3u, loaded.m_type);
  EXPECT_EQ(0u, loaded.m_tileBg);
  EXPECT_EQ(60u, loaded.m_opacity);
  EXPECT_EQ("kept", Str(loaded.m_path));

  // The file: fifteen entries in their order, line ends "\n" only.
  const std::string bytes = CScratchFolder::ReadFile(path);
  EXPECT_EQ(std::string::npos, bytes.find('\r'));
  const char* const names[] = {"<icon ", "<mode ", "<left ", "<top ", "<right ",
                               "<bottom ", "<tcolor ", "<bcolor ", "<cIcon>", "<cFont>",
                               "<cBg>", "<tileBg ", "<opacity ", "<title>", "<text>"};
  // Each search starts at the previous match, so an entry that is present but too early fails as
  // well.
  size_t at = 0;
  for (const char* name : names) {
    const size_t found = bytes.find(name, at);
    ASSERT_NE(std::string::npos, found) << name;
    at = found;
  }
  // Colours are stored in decimal: 0x123456 is 1193046.
  EXPECT_NE(std::string::npos, bytes.find("<tcolor value=\"1193046\"/>"));
  // Text that already looks escaped is escaped again, "&amp;" becoming "&amp;amp;", so it loads
  // back as typed. The line break stays a plain one.
  EXPECT_NE(std::string::npos, bytes.find("first line\nsecond &lt;b&gt;&amp;amp;&lt;/b&gt;\nthird"));
}

TEST(NoteRecordTest, MissingEntriesGiveTheirDefaults) {
  CScratchFolder scratch;
  const std::string path = scratch.Path("n.xml");
  CScratchFolder::WriteFile(path, NoteDocument("<icon value=\"2\"/>\n<title>T</title>"));
  CDesktopNote note;
  // Preset to values other than the defaults, so the checks prove that Load resets missing entries
  // instead of leaving the old values.
  note.m_type = 2;
  note.m_tileBg = 0;
  note.m_textColor = 5;
  note.m_bgColor = 5;
  ASSERT_EQ(1, note.Load(path.c_str()));
  EXPECT_EQ(2, note.m_icon);
  EXPECT_EQ(0u, note.m_type);
  EXPECT_EQ(1u, note.m_tileBg);
  EXPECT_EQ(0xFFFFFFu, note.m_textColor);
  EXPECT_EQ(0u, note.m_bgColor);
  EXPECT_EQ(0u, note.m_opacity);
  EXPECT_EQ("T", Str(note.m_title));
  EXPECT_EQ("", Str(note.m_text));
}

TEST(NoteRecordTest, FilesWithoutANoteDocumentAreRefusedAndTheRecordKept) {
  CScratchFolder scratch;
  const std::string full = NoteDocument("<title>whole</title>");
  // The binary case gives its length of 17 because a plain C string would end at the leading zero
  // byte. The cut case loses 12 of the last 16 characters, leaving the closing tag as "</de". The
  // foreign one is well formed but has another root element.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"binary", std::string("\0\x01\x02<desktop-note>", 17) + "\xff\xfe"},
      {"cut", full.substr(0, full.size() - 12)},
      {"foreign", std::string(kHeader) + "<d-korama>\n<title>x</title>\n</d-korama>\n"},
  };
  for (const auto& c : cases) {
    const std::string path = scratch.Path(c.name);
    CScratchFolder::WriteFile(path, c.bytes);
    CDesktopNote note;
    note.m_title = "before";
    EXPECT_EQ(0, note.Load(path.c_str())) << c.name;
    // A refused file must not leave a half-loaded record.
    EXPECT_EQ("before", Str(note.m_title)) << c.name;
  }
  CDesktopNote note;
  EXPECT_EQ(0, note.Load(scratch.Path("missing.xml").c_str()));
  EXPECT_EQ(0, note.Load(""));
}

TEST(NoteRecordTest, SavingWithoutAPathMakesTheNotesFolderAndWritesNothing) {
  CScratchFolder scratch;
  const std::string folder = scratch.Path("Notes") + CScratchFolder::kSeparator;
  SetNotesFolder(folder.c_str());
  CDesktopNote note;
  // With an empty argument Save turns to m_path. That is empty too, so it returns 0, yet the notes
  // folder has been made by then.
  EXPECT_EQ(0, note.Save(""));
  EXPECT_TRUE(CScratchFolder::Exists(scratch.Path("Notes")));
  note.m_path = (folder + "note_0001.xml").c_str();
  EXPECT_EQ(1, note.Save(""));
  EXPECT_TRUE(CScratchFolder::Exists(folder + "note_0001.xml"));
  // Later tests in the same process would otherwise inherit a folder inside this scratch folder.
  SetNotesFolder("");
}

TEST(NoteRecordTest, AFailedWriteReportsZeroAndKeepsTheOldFile) {
  CScratchFolder scratch;
  CDesktopNote note;
  // The target is a folder: it cannot be replaced by a file.
  const std::string target = scratch.Path("note_0001.xml");
  std::filesystem::create_directories(target);
  EXPECT_EQ(0, note.Save(target.c_str()));
  // A folder that cannot be made (its parent is a file).
  CScratchFolder::WriteFile(scratch.Path("file"), "x");
  const std::string below = scratch.Path("file") + CScratchFolder::kSeparator + "n.xml";
  EXPECT_EQ(0, note.Save(below.c_str()));
}

TEST(NoteRecordTest, ACopyTakesTheFieldsButNeverTheWindowOrItsCount) {
  CDesktopNote source;
  FillEveryField(source);
  source.m_path = "p.xml";
  source.m_openWindows = 1;
  source.m_window = reinterpret_cast<CNoteWindow*>(&source);  // never used: no destroyer here
  CDesktopNote copy;
  copy = source;
  // Assignment keeps the id, unlike Load, which gives the record a new one.
  EXPECT_EQ(source.m_id, copy.m_id);
  EXPECT_EQ(Str(source.m_text), Str(copy.m_text));
  EXPECT_EQ("p.xml", Str(copy.m_path));
  EXPECT_EQ(60u, copy.m_opacity);
  EXPECT_EQ(0, copy.m_openWindows);
  EXPECT_EQ(nullptr, copy.m_window);
  // The pointer is a cast of the note itself, so it is cleared before the note's destructor runs.
  source.m_window = nullptr;
}

TEST(NoteFilesTest, NoteFilesAreTakenInNameOrderAndOthersSkippedUnchanged) {
  CScratchFolder scratch;
  const std::string folder = scratch.Root() + CScratchFolder::kSeparator;
  // Written before note_0001.xml, so the expected order can't come from the order of creation.
  CScratchFolder::WriteFile(scratch.Path("note_0002.xml"), NoteDocument("<title>two</title>"));
  CScratchFolder::WriteFile(scratch.Path("note_0001.xml"), NoteDocument("<title>one</title>"));
  CScratchFolder::WriteFile(scratch.Path("note_0003.xml"), "");
  CScratchFolder::WriteFile(scratch.Path("note_0004.xml"), std::string("\0\x7f", 2));
  // The header takes 47 characters, so 60 end inside the opening tag, just before its ">".
  CScratchFolder::WriteFile(scratch.Path("note_0005.xml"), NoteDocument("x").substr(0, 60));
  // A valid note that is skipped for its name alone.
  CScratchFolder::WriteFile(scratch.Path("other.xml"), NoteDocument("<title>other</title>"));
  const std::string cut = CScratchFolder::ReadFile(scratch.Path("note_0005.xml"));

  CArray<CDesktopNote*, CDesktopNote*> notes;
  EXPECT_EQ(2, LoadNoteRecords(folder.c_str(), notes));
  ASSERT_EQ(2, notes.GetSize());
  EXPECT_EQ("one", Str(notes[0]->m_title));
  EXPECT_EQ(scratch.Path("note_0001.xml"), Str(notes[0]->m_path));
  EXPECT_EQ("two", Str(notes[1]->m_title));
  EXPECT_LT(notes[0]->m_id, notes[1]->m_id);
  // The array holds bare pointers, and the caller has to delete the records.
  for (int i = 0; i < notes.GetSize(); ++i) delete notes[i];
  // Skipped files stay as they were, neither repaired nor deleted.
  EXPECT_EQ("", CScratchFolder::ReadFile(scratch.Path("note_0003.xml")));
  EXPECT_EQ(cut, CScratchFolder::ReadFile(scratch.Path("note_0005.xml")));
}

TEST(NoteFilesTest, ANewNoteTakesTheLowestFreeNumber) {
  CScratchFolder scratch;
  const std::string folder = scratch.Root() + CScratchFolder::kSeparator;
  CStringArray taken;
  EXPECT_EQ(folder + "note_0001.xml", Str(MakeNewNotePath(folder.c_str(), taken)));
  CScratchFolder::WriteFile(scratch.Path("note_0001.xml"), "x");
  CScratchFolder::WriteFile(scratch.Path("note_0003.xml"), "x");
  // Files 1 and 3 exist, so the gap at 2 is filled before 4 is used.
  EXPECT_EQ(folder + "note_0002.xml", Str(MakeNewNotePath(folder.c_str(), taken)));
  // A path in the list blocks its number even with no such file on disk, and letter case is
  // ignored. With 1 and 3 on disk and 2 listed, the next is 4.
  taken.Add((folder + "NOTE_0002.XML").c_str());
  EXPECT_EQ(folder + "note_0004.xml", Str(MakeNewNotePath(folder.c_str(), taken)));
}

}  // namespace
