// Zone actions with a stand-in extension library ("Template\dk_zone_stub.dll"
// beside the test), a recording shell, a recording tray link and a fake
// note editor.
#include "engine/ZoneActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/TrayWindowLink.h"
#include "engine/ZoneNoteEditor.h"
#include "support/FileOps.h"
#include "support/TextList.h"
#include "support/UserData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"
#include "tests/support/ShellRequestRecorder.h"

namespace {

std::string S(const CString& text) { return std::string((const char*)text); }

// The folder name is appended directly, so GetProgramFolder has to end in a backslash.
std::string TemplateFolder() { return std::string(GetProgramFolder()) + "Template\\"; }
std::string StubLog() { return TemplateFolder() + "zone-stub.log"; }
std::string ReadLog() { return CScratchFolder::ReadFile(StubLog()); }

// What the tray window was asked.
struct TrayRecord {
  std::vector<std::string> hints;
  std::vector<int> requests;
  std::vector<WPARAM> commands;
};
// The handlers are plain function pointers without a context argument, so what they record goes
// into a global. SetUp replaces it before each test.
TrayRecord g_tray;

BOOL RecordPost(UINT message, WPARAM wParam, LPARAM) {
  // Other messages are answered with TRUE as well but leave no trace in the record.
  if (message == WM_COMMAND) g_tray.commands.push_back(wParam);
  return TRUE;
}
void RecordRequest(int request) { g_tray.requests.push_back(request); }
// A std::string must not be built from a null pointer, so a null hint is recorded as visible text.
void RecordHint(const char* text) { g_tray.hints.push_back(text ? text : "(null)"); }

// The note window: records what it was given and answers as told.
struct EditorScript {
  int answer = IDOK;
  std::string newText;  // empty: the text is kept
  COLORREF text = 0, background = 0;
  // A separate flag is needed because 0 is a real colour, black, and cannot mean "leave the
  // colours alone".
  bool setColours = false;
  int calls = 0;
  CZoneNoteRequest seen = {};
};
EditorScript g_editor;

int FakeEdit(CZoneNoteRequest& note) {
  ++g_editor.calls;
  // The copy is taken before the note is changed, so tests see what the editor was given and not
  // what it answered.
  g_editor.seen = note;
  if (!g_editor.newText.empty()) note.text = g_editor.newText.c_str();
  if (g_editor.setColours) {
    note.textColor = g_editor.text;
    note.bgColor = g_editor.background;
  }
  return g_editor.answer;
}

// Installs the fake editor for each test but no tray handlers; a test that expects tray calls runs
// WithTray first. The stub library's log is deleted before and after, so ReadLog returns the calls
// of the current test alone. TearDown takes out the editor and the handlers again, so nothing
// global carries over to the next test.
class ZoneActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFileA(StubLog().c_str());
    g_tray = TrayRecord();
    g_editor = EditorScript();
    SetZoneNoteEditor(&FakeEdit);
  }
  void TearDown() override {
    SetZoneNoteEditor(NULL);
    SetTrayWindowHandlers(NULL);
    for (const std::string& file : m_templateFiles) DeleteFileA((TemplateFolder() + file).c_str());
    DeleteFileA(StubLog().c_str());
  }
  void WithTray() {
    // Static, so the pointer handed to SetTrayWindowHandlers stays valid after this method
    // returns. Zeroing leaves the handlers that are not set here null.
    static CTrayWindowHandlers handlers;
    ZeroMemory(&handlers, sizeof(handlers));
    handlers.post = &RecordPost;
    handlers.setChangeRequest = &RecordRequest;
    handlers.showDesktopHint = &RecordHint;
    SetTrayWindowHandlers(&handlers);
  }
  // A file of the template folder that the test may make; removed after.
  std::string TemplateFile(const std::string& name) {
    m_templateFiles.push_back(name);
    // A file left by an earlier run would spoil the checks on whether an action created it.
    DeleteFileA((TemplateFolder() + name).c_str());
    return TemplateFolder() + name;
  }

  CScratchFolder m_scratch;
  CShellLaunchRecorder m_shell;
  CShellRequestRecorder m_notices;
  std::vector<std::string> m_templateFiles;
};

TEST_F(ZoneActionsTest, ATooltipAloneShowsOnHoverAndDoesNothingOnAClick) {
  WithTray();
  // The second argument tells hover from click: 1 gives the hint, while the same action with 0
  // adds none.
  RunZoneAction("<TOOLTIP>Today's note</TOOLTIP>", 1);
  RunZoneAction("<TOOLTIP>Today's note</TOOLTIP>", 0);
  RunZoneAction("notes.txt", 1);  // no tooltip: no hint
  // The renderers' entities are decoded once.
  RunZoneAction("<TOOLTIP>Mom &amp; Dad &lt;3&gt; &amp;lt; &x</TOOLTIP>", 1);
  // Two hints come from four calls. In the second one "&amp;lt;" becomes "&lt;" and is not decoded
  // again to "<", and the unknown "&x" passes through unchanged.
  EXPECT_EQ(g_tray.hints, (std::vector<std::string>{"Today's note", "Mom & Dad <3> &lt; &x"}));
  EXPECT_TRUE(m_shell.Requests().empty());
  EXPECT_TRUE(m_notices.Notices().empty());
}

TEST_F(ZoneActionsTest, EditItemsCallTheLibraryWithTheirFileOrTheWholeAction) {
  const std::string file = TemplateFile("zone-edit.txt");
  // The name after the semicolon reaches the library as a full path in the template folder.
  // Without a semicolon, as in the next call, the library gets the complete action text, including
  // the trailing " X".
  RunZoneAction("<TOOLTIP>tip</TOOLTIP>Edit[dk_zone_stub.dll:EditFile;zone-edit.txt]", 0);
  EXPECT_TRUE(CScratchFolder::Exists(file));  // created empty for the library
  RunZoneAction("Edit[dk_zone_stub.dll:EditFile] X", 0);
  EXPECT_EQ(ReadLog(), "EditFile|" + file + "|host=0|owner=0\n" +
                           "EditFile|Edit[dk_zone_stub.dll:EditFile] X|host=0|owner=0\n");
  EXPECT_TRUE(m_notices.Notices().empty());
  EXPECT_TRUE(m_shell.Requests().empty());
}

TEST_F(ZoneActionsTest, FailedOrRefusedLibraryCallsAreReported) {
  const std::string file = TemplateFile("zone-refused.txt");
  const char* const actions[] = {
      "Edit[dk_zone_stub.dll:EditFails]",
      "Edit[..\\Template\\dk_zone_stub.dll:EditFile]",
      "Edit[dk_zone_stub.dll:NoSuchFunction]",
      "Edit[missing.dll:EditFile]",
      "Edit[..\\Template\\dk_zone_stub.dll:EditFile;zone-refused.txt]",
      "Edit[dk_zone_stub.dll:NoSuchFunction;zone-refused.txt]",
  };
  for (const char* action : actions) RunZoneAction(action, 0);
  // EditFails is the one action of the six that gets as far as running library code. The path with
  // "..\" is refused although it leads back to the same library.
  EXPECT_EQ(ReadLog(), "EditFails|Edit[dk_zone_stub.dll:EditFails]|host=0|owner=0\n");
  // A library that is refused or lacks the function gets no file made.
  EXPECT_FALSE(CScratchFolder::Exists(file));
  const std::vector<CShellNotice> notices = m_notices.Notices();
  // One notice for each action, so a function that runs and reports failure counts the same as one
  // that cannot be called.
  ASSERT_EQ(notices.size(), 6u);
  // Searching backwards from position 0 can match at the very start only, which makes this a
  // "starts with" check.
  for (const CShellNotice& notice : notices)
    EXPECT_EQ(S(notice.text).rfind("Failed to open '", 0), 0u) << S(notice.text);
}

TEST_F(ZoneActionsTest, PlainFilesOpenThroughTheShellWithAQuotedNotepadFallback) {
  const std::string text = TemplateFile("zone-plain.txt");
  const std::string program = TemplateFile("calc.exe");
  RunZoneAction("zone-plain.txt", 0);
  EXPECT_TRUE(CScratchFolder::Exists(text));
  std::vector<CShellLaunchRequest> requests = m_shell.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(S(requests[0].file), text);
  EXPECT_EQ(requests[0].show, SW_SHOWMAXIMIZED);

  // ShellExecute reports failure with values up to 32, so 2 makes the launch fail and brings on
  // the fallback.
  m_shell.AnswerWith(2);
  RunZoneAction("calc.exe", 0);
  EXPECT_FALSE(CScratchFolder::Exists(program));  // never made up as a file
  requests = m_shell.Requests();
  // The recorder keeps adding up: the text file, the failed try with calc.exe, then Notepad.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(S(requests[2].file), "notepad.exe");
  // The quotes keep a path with spaces together as one argument.
  EXPECT_EQ(S(requests[2].parameters), "\"" + program + "\"");
  ASSERT_EQ(m_notices.Notices().size(), 1u);

  // A web page is handed to the shell as it is.
  m_shell.AnswerWith(42);
  RunZoneAction("http://example.invalid/page.html", 0);
  EXPECT_EQ(S(m_shell.Requests().back().file), "http://example.invalid/page.html");
}

TEST_F(ZoneActionsTest, ATextFileActionEmptiesTheTextListCache) {
  const std::string list = TemplateFile("zone-list.txt");
  CScratchFolder::WriteFile(list, "first\n");
  CStringArray entries;
  // This first read fills the cache with one entry. The file then grows behind its back, so
  // finding two entries after the action shows that the cache was emptied.
  GetTextListCache().GetEntries(list.c_str(), NULL, entries, FALSE);
  ASSERT_EQ(entries.GetSize(), 1);
  CScratchFolder::WriteFile(list, "first\nsecond\n");
  RunZoneAction("zone-list.txt", 0);
  GetTextListCache().GetEntries(list.c_str(), NULL, entries, FALSE);
  EXPECT_EQ(entries.GetSize(), 2);
}

// Builds a note action with a fixed title, place and colours. The key goes in exactly as given, so
// the space in "K " is part of it. Flags in more stand after the bracketed fields.
std::string NoteAction(const std::string& file, const std::string& key,
                       const std::string& more = "") {
  return "USE-NOTE-AS-EDITOR EDIT-FILE:(" + file + ") EDIT-KEY:(" + key +
         ") TITLE:(Day) X:(10) Y:(20) W:(300) H:(200) FG:(#000000) BG:(#FFFFFF) NOMOVE " + more;
}

TEST_F(ZoneActionsTest, ANoteEditsTheKeysLinesAndWritesThemBackAsOneRecord) {
  WithTray();
  const std::string file = m_scratch.Path("days.txt");
  CScratchFolder::WriteFile(file, "A other\r\nK first\r\nB keep\r\nK second\r\n");
  g_editor.setColours = true;
  g_editor.text = 255;
  g_editor.background = 0xFF00;
  RunZoneAction(NoteAction(file, "K ", "REDRAW-AFTER-EDIT").c_str(), 0);
  ASSERT_EQ(g_editor.calls, 1);
  // Both lines that start with the key are joined with a line feed, and the key is cut from each.
  EXPECT_EQ(S(g_editor.seen.text), "first\nsecond");
  EXPECT_EQ(S(g_editor.seen.title), "Day");
  EXPECT_EQ(g_editor.seen.rect.left, 10);
  // The rectangle holds edges, not sizes: Y 20 plus H 200 gives 220.
  EXPECT_EQ(g_editor.seen.rect.bottom, 220);
  EXPECT_EQ(g_editor.seen.textColor, 0u);
  EXPECT_EQ(g_editor.seen.bgColor, 0xFFFFFFu);
  EXPECT_EQ(g_editor.seen.noMove, 1);
  EXPECT_EQ(g_editor.seen.noSize, 0);
  EXPECT_EQ(g_editor.seen.icon, 999);
  // The two old K lines are gone and one record stands at the end of the file, with the line feed
  // stored as <br>. The colours are written in decimal, so 0xFF00 becomes 65280. The other lines
  // keep their order.
  EXPECT_EQ(CScratchFolder::ReadFile(file),
            "A other\r\nB keep\r\nK first<br>second[?CDATA{FG:(255),BG:(65280)}?DATAC:)]\r\n");
  EXPECT_EQ(g_tray.requests, std::vector<int>{-2});
  EXPECT_EQ(g_tray.commands, std::vector<WPARAM>{ID_CHANGE_WALLPAPER});

  // The stored look comes back into the window.
  g_editor = EditorScript();
  RunZoneAction(NoteAction(file, "K ").c_str(), 0);
  // The colours saved in the record win over the FG and BG of the action, which are still black
  // and white.
  EXPECT_EQ(g_editor.seen.textColor, 255u);
  EXPECT_EQ(g_editor.seen.bgColor, 0xFF00u);
  EXPECT_EQ(g_tray.commands.size(), 1u);  // no redraw asked this time

  // Emptied: the day keeps no record, not even its bare key.
  g_editor = EditorScript();
  // Text made of blanks and line ends alone counts as empty. The string itself is not empty, so
  // the fake editor does hand it back.
  g_editor.newText = " \r\n";
  RunZoneAction(NoteAction(file, "K ").c_str(), 0);
  EXPECT_EQ(CScratchFolder::ReadFile(file), "A other\r\nB keep\r\n");
}

TEST_F(ZoneActionsTest, ANoteClosedWithoutOkOrWithoutAnEditorWritesNothing) {
  const std::string file = m_scratch.Path("days.txt");
  const std::string before = "K one\r\nL two\r\n";
  CScratchFolder::WriteFile(file, before);
  g_editor.answer = IDCANCEL;
  // The fake changes the text and still answers IDCANCEL, so the unchanged file shows that the
  // answer decides and not the text.
  g_editor.newText = "changed";
  RunZoneAction(NoteAction(file, "K ").c_str(), 0);
  EXPECT_EQ(g_editor.calls, 1);
  EXPECT_EQ(CScratchFolder::ReadFile(file), before);

  SetZoneNoteEditor(NULL);
  RunZoneAction(NoteAction(file, "K ").c_str(), 0);
  EXPECT_EQ(CScratchFolder::ReadFile(file), before);
}

TEST_F(ZoneActionsTest, ANotesPathWithParenthesesIsEditedWhole) {
  std::filesystem::create_directories(m_scratch.Path("Program Files (x86)"));
  const std::string file = m_scratch.Path("Program Files (x86)\\days.txt");
  CScratchFolder::WriteFile(file, "K first\r\n");
  g_editor.newText = "changed";
  RunZoneAction(NoteAction(file, "K ").c_str(), 0);
  ASSERT_EQ(g_editor.calls, 1);
  EXPECT_EQ(S(g_editor.seen.text), "first");
  EXPECT_NE(CScratchFolder::ReadFile(file).find("K changed"), std::string::npos);
  // A path cut at its first closing parenthesis would end in "(x86", so nothing by that name may
  // turn up.
  EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("Program Files (x86")));
}

TEST_F(ZoneActionsTest, AKeyAskedOfTheLibrary) {
  const std::string file = m_scratch.Path("days.txt");
  CScratchFolder::WriteFile(file, "05/3/2004 met Ann\r\n");
  // The key comes from the library function named in EDIT-KEY. It also supplies the title, which
  // replaces the "Day" of the action, and the date at the start of the line is cut from the text
  // like a fixed key.
  RunZoneAction(NoteAction(file, "Call[dk_zone_stub.dll:PickKey]").c_str(), 0);
  ASSERT_EQ(g_editor.calls, 1);
  EXPECT_EQ(S(g_editor.seen.title), "Picked");
  EXPECT_EQ(S(g_editor.seen.text), "met Ann");
  // The editor answered OK without changing anything, and the file is still the same, with no
  // colour data added.
  EXPECT_EQ(CScratchFolder::ReadFile(file), "05/3/2004 met Ann\r\n");

  // Cancelled: no window, nothing written.
  RunZoneAction(NoteAction(file, "Call[dk_zone_stub.dll:CancelKey]").c_str(), 0);
  // The count stays at 1 from the call before, so no second window was opened.
  EXPECT_EQ(g_editor.calls, 1);
  EXPECT_EQ(CScratchFolder::ReadFile(file), "05/3/2004 met Ann\r\n");

  // Buffers filled to the end are cut before their last byte.
  RunZoneAction(NoteAction(file, "Call[dk_zone_stub.dll:PickFullKey]").c_str(), 0);
  ASSERT_EQ(g_editor.calls, 2);
  // The 1023 characters are what a 1024-byte buffer holds beside its closing zero.
  EXPECT_EQ(g_editor.seen.title.GetLength(), 1023);
  EXPECT_EQ(ReadLog(), "PickKey\nCancelKey\nPickFullKey\n");
}

TEST_F(ZoneActionsTest, WithoutAKeyTheNoteIsTheWholeFile) {
  const std::string file = m_scratch.Path("whole.txt");
  CScratchFolder::WriteFile(file, "line one\r\nline two\r\n");
  g_editor.newText = "replaced\ntext";
  // With no key the file's text goes to the editor with its line ends as they are. What comes back
  // replaces the whole content, and its line feed is stored as it is, not as <br>.
  RunZoneAction(("USE-NOTE-AS-EDITOR EDIT-FILE:(" + file + ")").c_str(), 0);
  EXPECT_EQ(S(g_editor.seen.text), "line one\r\nline two\r\n");
  EXPECT_EQ(CScratchFolder::ReadFile(file), "replaced\ntext");
}

}  // namespace
