// The template and clock options: the real options dialog built for
// fixture templates in a Wine desktop, driven from thread timers inside its
// modal loop, its option records read back; the values written on OK; the
// positioning window moved by the test and closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "controls/OptionsDialog.h"
#include "engine/ElementPositioning.h"
#include "engine/PathChoosers.h"
#include "engine/TemplateOptions.h"
#include "engine/TemplateParams.h"
#include "engine/TrayWindowLink.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/engine/TemplateTestSupport.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/TimerSteps.h"

namespace {

// The tray window's part in the message system.
class StandInHost : public CWnd {
 public:
  // Requests for message windows arrive as WM_DK_SHOWINFO at the handle given to
  // SetInfoHostWindow, so this window has to pass them to HandleShowInfoMessage. Everything else
  // gets the usual CWnd treatment.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO) return HandleShowInfoMessage(this, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// What reaches the tray window.
struct TrayRecord {
  // The lists are function-local statics because the tray handlers are plain function pointers
  // with no context argument. They outlive a single test, so SetUp clears both before a test runs.
  static std::vector<int>& Requests() {
    static std::vector<int> requests;
    return requests;
  }
  static std::vector<WPARAM>& Commands() {
    static std::vector<WPARAM> commands;
    return commands;
  }
  // Notes wParam for WM_COMMAND and drops other messages, but reports TRUE for both, so the caller
  // takes the post as successful.
  static BOOL Post(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) Commands().push_back(wParam);
    return TRUE;
  }
  static void Request(int value) { Requests().push_back(value); }
};

// Answers 0 at once without touching the dialog, so no real file or folder dialog can open and
// block the timer steps.
int __stdcall FakeChooser(int, COptionsDialog*) { return 0; }
const CPathChoosers kChoosers = {FakeChooser, FakeChooser};

struct WindowSearch {
  const char* title;
  HWND found;
};

// EnumWindows callback: FALSE ends the enumeration at the first visible top-level window whose
// title equals the wanted one exactly, TRUE goes on. A hidden window with the same title is passed
// over, so a hit means the window is really on screen.
BOOL CALLBACK MatchTitle(HWND window, LPARAM parameter) {
  WindowSearch* search = (WindowSearch*)parameter;
  char text[256] = {0};
  GetWindowTextA(window, text, sizeof(text));
  if (IsWindowVisible(window) && strcmp(text, search->title) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindShownWindow(const char* title) {
  WindowSearch search = {title, NULL};
  // EnumWindows also returns FALSE when the callback stops it early, so its result says nothing
  // about success; search.found does, and stays NULL when no window matched.
  EnumWindows(MatchTitle, (LPARAM)&search);
  return search.found;
}

// One option record as the test sees it.
struct Shown {
  std::string kind;  // bool, text, number, list, action, color, font, date
  std::string title;
  // Row handle of the section the option sits under. The tests compare it for equality only, which
  // still works after the dialog and its list are gone.
  HTLITEM parent;
};

class TemplateOptionsTest : public TemplateTest {
 protected:
  static void SetUpTestSuite() {
    // gtest runs this once for each suite, so TemplateOptionsTest and the derived PositioningTest
    // each get their own tray window, created here and deleted in TearDownTestSuite.
    g_hostWindow = new StandInHost;
    // WS_POPUP without WS_VISIBLE: the window exists to receive messages and does not appear on
    // the desktop, where it could get in the way of the windows under test.
    ASSERT_TRUE(g_hostWindow->CreateEx(0, AfxRegisterWndClass(0), "stand-in tray", WS_POPUP, 0, 0, 10,
                                 10, NULL, NULL));
  }
  static void TearDownTestSuite() {
    // The handle is withdrawn before the window behind it is deleted, so that no request can be
    // sent to a dead window.
    SetInfoHostWindow(NULL);
    delete g_hostWindow;
    g_hostWindow = NULL;
  }
  void SetUp() override {
    TemplateTest::SetUp();
    // Set again for every test, not once for the suite, because a test may take the host away, as
    // WithoutAMessageWindowHostNothingIsShown does.
    SetInfoHostWindow(g_hostWindow->m_hWnd);
    SetPathChoosers(&kChoosers);
    TrayRecord::Requests().clear();
    TrayRecord::Commands().clear();
    // Start from a fresh record so that nothing carries over, then fill in the two entries whose
    // calls the tests check.
    m_handlers = CTrayWindowHandlers();
    m_handlers.post = &TrayRecord::Post;
    m_handlers.setChangeRequest = &TrayRecord::Request;
    SetTrayWindowHandlers(&m_handlers);
  }
  void TearDown() override {
    // m_handlers is a member of the fixture and is registered by address, so it must be
    // unregistered before the fixture object dies.
    SetTrayWindowHandlers(NULL);
    SetPathChoosers(NULL);
    StopTimerSteps();
    // Removes the extra files a test registered, such as clock configurations and the clock
    // template. A file that was never written just makes DeleteFileA fail, which is ignored.
    for (const std::string& path : m_files) DeleteFileA(path.c_str());
    TemplateTest::TearDown();
  }

  // Writes name.wpt, reloads the template list and remembers its file and
  // configuration for removal.
  void Fixture(const std::string& name, const std::string& text) {
    WriteTemplate(name, text);
    m_configs.push_back(ConfigPath(name));
    LoadTemplateList(CString());
  }
  std::string ConfigPath(const std::string& name) {
    return (const char*)GetTemplateConfigPath((TemplateFolderPath() + name + ".wpt").c_str());
  }
  std::string Config(const std::string& name) { return CScratchFolder::ReadFile(ConfigPath(name)); }

  // Opens the options of name; steps run inside the dialog's loop, and
  // the dialog is cancelled after them unless a step closed it.
  int Open(const std::string& name, std::vector<std::function<void()>> steps) {
    // The closing step goes last and checks for an open dialog first, since an earlier step may
    // have closed it. The command is posted, not sent, so the dialog ends after this step has
    // returned to the modal loop.
    steps.push_back([] {
      if (GetOpenTemplateOptions() != NULL) GetOpenTemplateOptions()->PostMessage(WM_COMMAND, IDCANCEL);
    });
    // The steps must be armed before the call below, which does not return until the modal dialog
    // has closed. StopTimerSteps then drops steps that had no chance to run, for instance when no
    // dialog opened at all.
    RunTimerSteps(steps, 300, 100);
    const int result = OpenTemplateOptionsByName(NULL, name.c_str(), CString());
    StopTimerSteps();
    return result;
  }

  static COptionsDialog* Dialog() { return GetOpenTemplateOptions(); }

  // Walks the dialog's records in their stored order and copies kind and title into plain strings,
  // so the result can be examined after the dialog is destroyed. Call it from a step, while the
  // dialog is open.
  static std::vector<Shown> Options() {
    std::vector<Shown> shown;
    COptionsDialog* dialog = Dialog();
    for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
      COptionItem* option = dialog->GetOption(i);
      if (option == NULL) continue;
      Shown one;
      // The first cast that succeeds decides the kind. A record of a class not listed here becomes
      // "other", which makes a comparison with the expected kinds fail visibly.
      if (dynamic_cast<CBoolOption*>(option)) one.kind = "bool";
      else if (dynamic_cast<CStringOption*>(option)) one.kind = "text";
      else if (dynamic_cast<CNumberOption*>(option)) one.kind = "number";
      else if (dynamic_cast<CListOption*>(option)) one.kind = "list";
      else if (dynamic_cast<CActionOption*>(option)) one.kind = "action";
      else if (dynamic_cast<CColorOption*>(option)) one.kind = "color";
      else if (dynamic_cast<CFontOption*>(option)) one.kind = "font";
      else if (dynamic_cast<CDateOption*>(option)) one.kind = "date";
      else one.kind = "other";
      // The title is read from the list row, not from the record. Two records on one row therefore
      // share a title, as the text option "File" and its chooser button do.
      one.title = (const char*)dialog->m_OptionsList.GetItemText(option->item, 0);
      one.parent = dialog->m_OptionsList.GetParentItem(option->item);
      shown.push_back(one);
    }
    return shown;
  }
  // Returns a pointer into the given vector, valid as long as that vector is neither changed nor
  // destroyed, or NULL when no title matches. With duplicate titles the first one wins.
  static const Shown* Find(const std::vector<Shown>& shown, const std::string& title) {
    for (const Shown& one : shown) {
      if (one.title == title) return &one;
    }
    return NULL;
  }
  static HTLITEM Row(const std::string& title) {
    COptionsDialog* dialog = Dialog();
    for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
      COptionItem* option = dialog->GetOption(i);
      if (option != NULL && title == (const char*)dialog->m_OptionsList.GetItemText(option->item, 0))
        return option->item;
    }
    return TLI_NONE;
  }
  // Both the record's class and its row title must match. The class matters where several records
  // share a row: OptionAt<CStringOption>("File") finds the text option and skips the button's
  // CActionOption.
  template <class T>
  static T* OptionAt(const std::string& title) {
    COptionsDialog* dialog = Dialog();
    for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
      T* option = dynamic_cast<T*>(dialog->GetOption(i));
      if (option != NULL && title == (const char*)dialog->m_OptionsList.GetItemText(option->item, 0))
        return option;
    }
    return NULL;
  }
  // Stands for the user finishing an edit: builds the notification for column 1, the value column,
  // and hands it straight to the dialog's handler. The option must not be NULL and the dialog must
  // be open.
  static void Commit(COptionItem* option, const char* text) {
    CTreeListNotify record;
    record.hdr.hwndFrom = Dialog()->m_OptionsList.m_hWnd;
    record.hdr.code = TLN_VALUECOMMITTED;
    record.item = option->item;
    record.column = 1;
    record.text = text;
    LRESULT result = 0;
    Dialog()->OnValueCommitted(&record, &result);
  }
  // Collects action rows in order. Template parameters of type action or set_position would be
  // included too, so the result equals the copy and remove links only for templates without such
  // parameters.
  static std::vector<std::string> Links(const std::vector<Shown>& shown) {
    std::vector<std::string> links;
    for (const Shown& one : shown) {
      if (one.kind == "action") links.push_back(one.title);
    }
    return links;
  }

  static StandInHost* g_hostWindow;
  CTrayWindowHandlers m_handlers;
  std::vector<std::string> m_files;
};

StandInHost* TemplateOptionsTest::g_hostWindow = NULL;

// What precedes the CUTLINE mark declares parameters, what follows is the template's body. "in",
// "early", "under" and "caption" have no PARTYP and come out as text options. "early" names a
// folder declared further down, and "under" names a hidden parameter, so neither finds a usable
// parent.
const char kEveryType[] =
    "$=<PARDEF:pick=1>$=<PARDSC:pick=Pick>$=<PARTYP:pick=list>$=<PARLST:pick=Red,Green>"
    "$=<PARDEF:secret=x>$=<PARTYP:secret=hidden>"
    "$=<PARDEF:run=>$=<PARDSC:run=Run>$=<PARTYP:run=action>$=<PARACTION:run=Tooltip[hi]/>"
    "$=<PARDEF:place=>$=<PARDSC:place=Place>$=<PARTYP:place=set_position>"
    "$=<PARACTION:place=X:(n)/>"
    "$=<PARDEF:n=5>$=<PARDSC:n=Count>$=<PARDET:n=How many>$=<PARTYP:n=number>"
    "$=<PARMIN:n=1>$=<PARMAX:n=9>"
    "$=<PARDEF:s=50>$=<PARDSC:s=Level>$=<PARTYP:s=slider>"
    "$=<PARDEF:f=[Arial][12]>$=<PARDSC:f=Face>$=<PARTYP:f=font>"
    "$=<PARDEF:c=#FF0010>$=<PARDSC:c=Tint>$=<PARTYP:c=color>"
    "$=<PARDEF:b=1>$=<PARDSC:b=Shown>$=<PARTYP:b=bool>"
    "$=<PARDEF:d=07.12.2005 10:00:00>$=<PARDSC:d=Day>$=<PARTYP:d=date>"
    "$=<PARDEF:t=>$=<PARDSC:t=Advice>$=<PARTYP:t=tip>"
    "$=<PARDEF:box=>$=<PARDSC:box=Box>$=<PARTYP:box=folder>"
    "$=<PARDEF:in=x>$=<PARDSC:in=Inside>$=<PARPAR:in=box>"
    "$=<PARDEF:early=x>$=<PARDSC:early=Early>$=<PARPAR:early=late>"
    "$=<PARDEF:under=x>$=<PARDSC:under=Under hidden>$=<PARPAR:under=secret>"
    "$=<PARDEF:late=>$=<PARDSC:late=Late>$=<PARTYP:late=folder>"
    "$=<PARDEF:file=a.txt>$=<PARDSC:file=File>$=<PARTYP:file=file>"
    "$=<PARDEF:caption=Hello>$=<PARDSC:caption=Caption>"
    "$=<PAR:CUTLINE>LO!";

TEST_F(TemplateOptionsTest, OneOptionPerCountedTypeInTheCurrentSection) {
  Fixture("Every", kEveryType);
  std::vector<Shown> shown;
  ASSERT_EQ(1, Open("Every", {[&] {
                      ASSERT_TRUE(Dialog() != NULL);
                      shown = Options();
                    }}));
  std::vector<std::string> kinds;
  for (const Shown& one : shown) kinds.push_back(one.kind + ":" + one.title);
  // Template order, with the two links at the end. The hidden parameter, the tip and both folders
  // give no record; a slider shows up as a number, a file as text and a set_position as an action.
  const std::vector<std::string> expected = {
      "list:Pick",   "action:Run",   "action:Place", "number:Count", "number:Level",
      "font:Face",   "color:Tint",   "bool:Shown",   "date:Day",     "text:Inside",
      "text:Early",  "text:Under hidden", "text:File", "text:Caption",
      "action:Make a copy of 'Every'", "action:Remove this template: 'Every'"};
  // The chooser button of "File" is an action record on its row.
  std::vector<std::string> withoutButtons;
  int fileButtons = 0;
  for (const std::string& kind : kinds) {
    // The button is counted apart from the others, so the test does not depend on whether its
    // record comes before or after that of the text option.
    if (kind == "action:File") ++fileButtons;
    else withoutButtons.push_back(kind);
  }
  EXPECT_EQ(expected, withoutButtons);
  EXPECT_EQ(1, fileButtons);
  // "PARPAR" naming an earlier folder places the option under it; a later
  // or a hidden parameter leaves it in the current section.
  const HTLITEM root = Find(shown, "Pick")->parent;
  // "Pick" has no PARPAR, so its parent row stands for the current section in these comparisons.
  EXPECT_NE(root, Find(shown, "Inside")->parent);
  EXPECT_EQ(root, Find(shown, "Early")->parent);
  EXPECT_EQ(root, Find(shown, "Under hidden")->parent);
  EXPECT_EQ(root, Find(shown, "Make a copy of 'Every'")->parent);
}

TEST_F(TemplateOptionsTest, ATipAloneGivesTheNoticeAndNoDialog) {
  Fixture("Tip", "$=<PARDEF:t=>$=<PARDSC:t=Advice>$=<PARTYP:t=tip>$=<PAR:CUTLINE>LO!");
  bool ran = false;
  // The result is 1 here as well, although no dialog was shown. No modal loop runs, so the step is
  // still waiting when Open stops the timers, and ran stays false.
  EXPECT_EQ(1, Open("Tip", {[&] { ran = true; }}));
  EXPECT_FALSE(ran);
  EXPECT_EQ(std::vector<std::string>{"No parameters found!"}, CCaughtRequests::Texts());
  EXPECT_TRUE(GetOpenTemplateOptions() == NULL);
}

TEST_F(TemplateOptionsTest, RootSectionsAndTheCopyAndRemoveLinks) {
  // The parameter of type root opens a new section: "Before" stays in the first one, while "After"
  // and both links, which are added last, land in the new one.
  Fixture("Rooted",
          "$=<PARDEF:a=1>$=<PARDSC:a=Before>$=<PARDEF:r=>$=<PARDSC:r=Part>$=<PARTYP:r=root>"
          "$=<PARDEF:b=2>$=<PARDSC:b=After>$=<PAR:CUTLINE>LO!");
  // Two ways to lose the copy link: the mark NO-DUPS among the parameters, and, in the next
  // template, a name of the form "Copy_#2".
  Fixture("NoDups", "$=<PARDEF:a=1>NO-DUPS$=<PAR:CUTLINE>LO!");
  Fixture("Copy_#2", "$=<PARDEF:a=1>$=<PAR:CUTLINE>LO!");
  std::vector<Shown> shown;
  Open("Rooted", {[&] { shown = Options(); }});
  const HTLITEM root = Find(shown, "Before")->parent;
  const HTLITEM section = Find(shown, "After")->parent;
  EXPECT_NE(root, section);
  EXPECT_EQ(section, Find(shown, "Make a copy of 'Rooted'")->parent);
  EXPECT_EQ(section, Find(shown, "Remove this template: 'Rooted'")->parent);

  for (const char* name : {"NoDups", "Copy_#2"}) {
    Open(name, {[&] { shown = Options(); }});
    const std::vector<std::string> links = Links(shown);
    ASSERT_EQ(1u, links.size()) << name;
    EXPECT_EQ(0u, links[0].find(std::string("Remove this template: '") + name)) << links[0];
  }
}

// A dirlist turns files matching a mask, or the subkeys of a registry key, into list choices, and
// OK stores the path of the chosen entry under the parameter's name plus "-PATH".
TEST_F(TemplateOptionsTest, DirlistChoicesFromFilesAndRegistryKeys) {
  CScratchFolder skins;
  // "b" is written before "a", so the expected "Amber, Blue" cannot come from the order of
  // creation. c.def has no ITEM-NAME and is left out; d.txt has one but does not match the mask
  // *.def.
  CScratchFolder::WriteFile(skins.Path("b.def"), "ITEM-NAME:(Blue)");
  CScratchFolder::WriteFile(skins.Path("a.def"), "ITEM-NAME:(Amber) more");
  CScratchFolder::WriteFile(skins.Path("c.def"), "no name");
  CScratchFolder::WriteFile(skins.Path("d.txt"), "ITEM-NAME:(Other mask)");
  HKEY key = NULL;
  const char kKey[] = "Software\\Quillbeam\\DekoramaTests\\Skins";
  for (const char* sub : {"\\Red", "\\Grey"}) {
    // The key is closed again at once because its name alone matters. RegCreateKeyExA also creates
    // the missing parent keys on the way.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kKey) + sub).c_str(),
                                             0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    RegCloseKey(key);
  }
  Fixture("Lists", "$=<PARDEF:files=1>$=<PARDSC:files=Files>$=<PARTYP:files=dirlist>"
                   "$=<PARLST:files=" + skins.Path("*.def") + ">"
                   "$=<PARDEF:keys=0>$=<PARDSC:keys=Keys>$=<PARTYP:keys=dirlist>"
                   "$=<PARLST:keys=HKCU:" + kKey + ">"
                   "$=<PARDEF:none=0>$=<PARDSC:none=None>$=<PARTYP:none=dirlist>"
                   "$=<PARLST:none=" + skins.Path("*.nothing") + ">"
                   "$=<PAR:CUTLINE>LO!");
  std::string files, keys;
  bool none = true;
  Open("Lists", {[&] {
         files = (const char*)OptionAt<CListOption>("Files")->choices;
         keys = (const char*)OptionAt<CListOption>("Keys")->choices;
         // A mask that matches nothing gives no option at all, rather than a list with no choices.
         none = OptionAt<CListOption>("None") != NULL;
         Dialog()->PostMessage(WM_COMMAND, IDOK);
       }});
  // RegDeleteKeyA refuses a key that still has subkeys, so the two children go first. This is done
  // before the expectations, so a failing one cannot leave the keys behind.
  RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kKey) + "\\Red").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kKey) + "\\Grey").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  EXPECT_EQ("Amber\tBlue", files);
  EXPECT_EQ("Grey\tRed", keys);
  EXPECT_FALSE(none);
  const std::string config = Config("Lists");
  // The defaults are zero-based positions: files=1 picks the second choice, Blue, hence b.def, and
  // keys=0 picks the first, Grey. The stored registry path comes without the HKCU: prefix used in
  // the template.
  EXPECT_NE(std::string::npos, config.find("$=<PARVAL:files-PATH=" + skins.Path("b.def") + ">"))
      << config;
  EXPECT_NE(std::string::npos, config.find(std::string("$=<PARVAL:keys-PATH=") + kKey + "\\Grey>"))
      << config;
}

TEST_F(TemplateOptionsTest, OkWritesTheValuesAndAsksForTheWallpaperAgain) {
  Fixture("Values", "$=<PARDEF:caption=Hello>$=<PARDSC:caption=Caption>"
                    "$=<PARDEF:n=5>$=<PARDSC:n=Count>$=<PARTYP:n=number>$=<PAR:CUTLINE>LO!");
  int second = -1;
  ASSERT_EQ(1, Open("Values", {[&] {
                      // The text contains ">", the character that also ends a tag, to show that
                      // such a value comes back whole from the file and in the reopened dialog.
                      Commit(OptionAt<CStringOption>("Caption"), "a>b");
                      Commit(OptionAt<CNumberOption>("Count"), "42");
                      // Asked for while the first dialog is still open, the second call returns 0
                      // without entering a loop of its own, and the step goes on with the first
                      // dialog.
                      second = OpenTemplateOptionsByName(NULL, "Values", CString());
                      Dialog()->PostMessage(WM_COMMAND, IDOK);
                    }}));
  EXPECT_EQ(0, second);
  const std::string config = Config("Values");
  CString text(config.c_str());
  EXPECT_EQ("a>b", Str(GetTextBetween("$=<PARVAL:caption=", ">", text)));
  EXPECT_EQ("42", Str(GetTextBetween("$=<PARVAL:n=", ">", text)));
  // OK leads to exactly one change request and one posted command.
  EXPECT_EQ(std::vector<int>{-2}, TrayRecord::Requests());
  EXPECT_EQ(std::vector<WPARAM>{ID_CHANGE_WALLPAPER}, TrayRecord::Commands());

  std::string shown;
  // This step only changes a value; the closing step that Open appends then cancels the dialog.
  // The whole configuration file is compared afterwards.
  Open("Values", {[&] {
         shown = Str(OptionAt<CStringOption>("Caption")->current);
         Commit(OptionAt<CStringOption>("Caption"), "changed");
       }});
  EXPECT_EQ("a>b", shown);
  EXPECT_EQ(config, Config("Values"));  // Cancel writes nothing
}

TEST_F(TemplateOptionsTest, APlainClockPageIsConvertedOnlyWhenTheClockTemplateExists) {
  CScratchFolder clocks;
  // The page's own title, movie and size, not those its file name suggests.
  const std::string page = clocks.Path("mg_page.html");
  const std::string plain =
      "<html><title>Morning Glory</title><body><object width=\"320\" height=\"240\">"
      "<param name=\"movie\" value=\"glory.swf\"></object></body></html>";
  CScratchFolder::WriteFile(page, plain);
  m_files.push_back((const char*)GetTemplateConfigPath(page.c_str()));
  const std::string clockTemplate = std::string(GetProgramFolder()) + "clocktempl.wpt";
  // A clock template left in the program folder would change the first half of the test, which
  // needs it to be absent.
  DeleteFileA(clockTemplate.c_str());

  // Without the clock template the page stays byte for byte as it was, and having no parameters it
  // produces the notice.
  EXPECT_EQ(1, OpenTemplateOptions(NULL, CString(), "Morning Glory", page.c_str(), -1));
  EXPECT_EQ(plain, CScratchFolder::ReadFile(page));
  EXPECT_EQ(std::vector<std::string>{"No parameters found!"}, CCaughtRequests::Texts());

  CScratchFolder::WriteFile(clockTemplate,
                            "$=<PARDEF:title=%TITLE%>$=<PARDSC:title=Title>$=<PAR:CUTLINE>"
                            "%SWF% %X%x%Y%");
  m_files.push_back(clockTemplate);
  std::vector<Shown> shown;
  // Open works by template name, while a clock page is opened by path, so the steps are armed
  // directly here. Nothing appends a closing step in this case, so this one has to cancel the
  // dialog itself.
  RunTimerSteps({[&] {
    shown = Options();
    Dialog()->PostMessage(WM_COMMAND, IDCANCEL);
  }}, 300, 100);
  EXPECT_EQ(1, OpenTemplateOptions(NULL, CString(), "Morning Glory", page.c_str(), -1));
  const std::string converted = CScratchFolder::ReadFile(page);
  // Position 0 means the page now begins with the template's parameter block. %TITLE%, %SWF%, %X%
  // and %Y% were replaced by the title, movie and size found in the page, giving "glory.swf
  // 320x240".
  EXPECT_EQ(0u, converted.find("$=<PARDEF:title=Morning Glory>")) << converted;
  EXPECT_NE(std::string::npos, converted.find("glory.swf 320x240")) << converted;
  ASSERT_EQ(1u, shown.size());  // a clock gets neither link
  EXPECT_EQ("Title", shown[0].title);
}

// ---- the preferences' links ---------------------------------------------

int g_clockChoice = 0;
// Global because a timer callback gets no context argument; the test empties it before use.
std::vector<std::string> g_captions;

// The list option is bound to g_clockChoice by address. "None" and "Random" take positions 0 and
// 1, so position 2 means the first entry of the clock list, index 0, which is "Blue" in the test.
int __stdcall ClockChoiceBuilder(COptionsDialog* dialog) {
  const HTLITEM section = dialog->AddSection(TLI_ROOT, "Clocks", 1);
  dialog->AddListOption(section, "Active clock", &g_clockChoice, 0, "None\tRandom\tBlue", 13);
  return 1;
}

// Soon after, notes the caption of the template options that opened and
// cancels them.
void CALLBACK CloseTemplateOptions(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(NULL, timer);
  COptionsDialog* options = GetOpenTemplateOptions();
  // With no dialog open nothing is noted, so a missing caption makes the final comparison fail
  // instead of crashing here.
  if (options == NULL) return;
  char caption[256] = {0};
  options->GetWindowText(caption, sizeof(caption));
  g_captions.push_back(caption);
  options->PostMessage(WM_COMMAND, IDCANCEL);
}

TEST_F(TemplateOptionsTest, ThePreferencesOpenTheChosenClockAndATemplate) {
  CScratchFolder clocks;
  const std::string page = clocks.Path("blue.html");
  CScratchFolder::WriteFile(page, "$=<PARDEF:size=1>$=<PARTYP:size=number>$=<PAR:CUTLINE><html/>");
  m_files.push_back((const char*)GetTemplateConfigPath(page.c_str()));
  // The clock lists belong to the settings shared by the whole program. They are saved here,
  // replaced by the single clock "Blue" and put back right after the dialog, before any
  // expectation is checked.
  CStringArray savedFiles, savedTitles;
  savedFiles.Copy(objSettings.m_clockFiles);
  savedTitles.Copy(objSettings.m_clockTitles);
  objSettings.m_clockFiles.RemoveAll();
  objSettings.m_clockTitles.RemoveAll();
  objSettings.m_clockFiles.Add(page.c_str());
  objSettings.m_clockTitles.Add("Blue");
  Fixture("Calendar", "$=<PARDEF:a=1>$=<PAR:CUTLINE>LO!");
  // Looked up after Fixture, since the index is valid only for the template list as just reloaded.
  const int calendar = FindStringInArray("Calendar", objSettings.m_templateNames, FALSE);
  g_captions.clear();
  g_clockChoice = 0;

  COptionsDialogDesc desc;
  desc.builder = ClockChoiceBuilder;
  COptionsDialog preferences(&desc);
  int clockResult = -1, templateResult = -1;
  RunTimerSteps({[&] {
    for (int i = 0; i < preferences.m_Options.GetSize(); ++i) {
      CListOption* list = dynamic_cast<CListOption*>(preferences.GetOption(i));
      // Changes the value held by the dialog's record; g_clockChoice is still 0 at this point.
      // Opening the chosen clock must therefore apply the pending choice before it reads the
      // variable.
      if (list != NULL) list->current = 2;  // "Blue", not applied yet
    }
    ::SetTimer(NULL, 0, 500, CloseTemplateOptions);
    // Blocks in the modal loop of the options it opens. The timer set just before fires inside
    // that loop, notes the caption and cancels, which lets this step continue with the template.
    clockResult = OpenChosenClockOptions(&preferences, &g_clockChoice);
    ::SetTimer(NULL, 0, 500, CloseTemplateOptions);
    templateResult = OpenTemplateSettingsPreference(calendar, &preferences);
    preferences.PostMessage(WM_COMMAND, IDCANCEL);
  }}, 300, 100);
  preferences.DoModal();
  objSettings.m_clockFiles.Copy(savedFiles);
  objSettings.m_clockTitles.Copy(savedTitles);
  EXPECT_EQ(0, clockResult);
  EXPECT_EQ(2, g_clockChoice);  // the clock group was applied first
  EXPECT_EQ(1, templateResult);
  EXPECT_EQ((std::vector<std::string>{"Parameters: 'Blue'", "Parameters: 'Calendar'"}), g_captions);
}

// ---- positioning ----------------------------------------------------------

const char kPositioned[] =
    "$=<PARDEF:X=10>$=<PARTYP:X=number>$=<PAROC:X=5>"
    "$=<PARDEF:Y=20>$=<PARTYP:Y=number>$=<PAROC:Y=5>"
    "$=<PARDEF:W=200>$=<PARTYP:W=number>$=<PAROC:W=5>"
    "$=<PARDEF:H=100>$=<PARTYP:H=number>$=<PAROC:H=5>"
    "$=<PARDEF:where=>$=<PARDSC:where=Place it>$=<PARTYP:where=set_position>"
    "$=<PARACTION:where=OC:(5) X:(X) Y:(Y) W:(W) H:(H)/>"
    "$=<PAR:CUTLINE>LO!";

// Must equal the window's title exactly, as FindShownWindow compares whole strings.
const char kPositionTitle[] = "Select size and position";

// Position carries the common course of the tests and leaves its findings in the members, which
// the tests check after it returns. Each test that calls it must first write the template
// "Positioned".
class PositioningTest : public TemplateOptionsTest {
 protected:
  // Clicks the link, then lets act do something to the positioning window
  // once it shows; records where it first stood, whether the dialog was
  // disabled meanwhile and whether it became usable again. OK then.
  void Position(const std::function<void(HWND)>& act) {
    Open("Positioned", {
        [&] {
          COptionsDialog* dialog = Dialog();
          CActionOption* link = OptionAt<CActionOption>("Place it");
          // An ASSERT inside the lambda leaves only the lambda. The closing step added by Open
          // still cancels the dialog, so a failure does not hang the test.
          ASSERT_TRUE(link != NULL);
          // Runs the link's callback as a click would. The positioning window need not be up when
          // this returns, so the test pumps messages until it can be found.
          ASSERT_EQ(1, link->callback(link->param, dialog));
          HWND window = NULL;
          PumpUntil([&] { return (window = FindShownWindow(kPositionTitle)) != NULL; }, 10000);
          ASSERT_TRUE(window != NULL);
          GetWindowRect(window, &m_opened);
          m_disabled = !IsWindowEnabled(dialog->m_hWnd);
          act(window);
          // The dialog becoming usable again marks the end of positioning. The row must be read
          // after that and before OK is posted, while the list still exists.
          m_enabledAgain =
              PumpUntil([&] { return IsWindowEnabled(dialog->m_hWnd) != FALSE; }, 20000);
          m_shownCount = Str(dialog->m_OptionsList.GetItemText(Row("X"), 1));
          dialog->PostMessage(WM_COMMAND, IDOK);
        }});
  }
  // Reads X, Y, W and H, in this order, from the saved configuration, so it shows what OK wrote
  // and not what the dialog displayed.
  std::vector<std::string> Stored() {
    CString text(Config("Positioned").c_str());
    std::vector<std::string> values;
    for (const char* name : {"X", "Y", "W", "H"})
      values.push_back(Str(GetTextBetween(CString("$=<PARVAL:") + name + "=", ">", text)));
    return values;
  }

  RECT m_opened = {0, 0, 0, 0};
  bool m_disabled = false;
  bool m_enabledAgain = false;
  // Text in the value column of row "X" once positioning has ended.
  std::string m_shownCount;
};

TEST_F(PositioningTest, TheWindowLiesOverTheElementAndItsPlaceIsStored) {
  Fixture("Positioned", kPositioned);
  Position([](HWND window) {
    SetWindowPos(window, NULL, 100, 120, 300, 200, SWP_NOZORDER);
    // Lets the move be processed before the key arrives. Escape closes this window and keeps its
    // place, as the stored values show.
    PumpFor(200);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // The parameters X=10, Y=20, W=200, H=100 give right = 10 + 200 = 210 and bottom = 20 + 100 =
  // 120.
  EXPECT_EQ(10, m_opened.left);
  EXPECT_EQ(20, m_opened.top);
  EXPECT_EQ(210, m_opened.right);
  EXPECT_EQ(120, m_opened.bottom);
  EXPECT_TRUE(m_disabled);
  EXPECT_EQ("100", m_shownCount);  // the dialog shows the new values
  EXPECT_EQ((std::vector<std::string>{"100", "120", "300", "200"}), Stored());
}

TEST_F(PositioningTest, WithWebContentTheWindowIsShiftedByTheWorkArea) {
  RECT saved;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0));
  RECT work = {0, 30, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // This changes a setting of the whole desktop, so the old work area is put back both on the skip
  // path and after positioning.
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0);
  RECT check;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &check, 0);
  // The value is read back because the call may have no effect; without a top edge of 30 there is
  // no shift to observe.
  if (check.top != 30) {
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
    GTEST_SKIP() << "this Wine keeps no work area of its own";
  }
  CStandinShell shell;
  ASSERT_TRUE(shell.Start(true));
  Fixture("Positioned", kPositioned);
  Position([](HWND window) {
    SetWindowPos(window, NULL, 100, 150, 300, 200, SWP_NOZORDER);
    PumpFor(200);
    // "Save and close".
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
  EXPECT_EQ(10, m_opened.left);
  // Y=20 plus the work area's top of 30 gives 50 on screen. On the way back the 30 is taken off
  // again: moved to 150, the window stores 120. The left edge is 0, so X stays as it is.
  EXPECT_EQ(50, m_opened.top);
  EXPECT_EQ((std::vector<std::string>{"100", "120", "300", "200"}), Stored());
}

TEST_F(PositioningTest, AWindowDestroyedWithoutAPlaceLeavesTheValues) {
  Fixture("Positioned", kPositioned);
  Position([](HWND window) {
    SetWindowPos(window, NULL, 100, 120, 300, 200, SWP_NOZORDER);
    // Destroyed directly, without Escape or the button, so the move made just before is not taken
    // over. DestroyWindow works only on the thread that created the window, which these steps rely
    // on.
    DestroyWindow(window);
  });
  EXPECT_TRUE(m_enabledAgain);
  // OK still writes the configuration, but with the template's defaults.
  EXPECT_EQ((std::vector<std::string>{"10", "20", "200", "100"}), Stored());
}

// With no host window the call returns 0 instead of waiting, and the passed values keep their
// contents. SetUp installs the host again for the next test.
TEST_F(PositioningTest, WithoutAMessageWindowHostNothingIsShown) {
  SetInfoHostWindow(NULL);
  int x = 1, y = 2, w = 3, h = 4;
  EXPECT_EQ(0, EditElementPosition(NULL, &x, &y, &w, &h));
  EXPECT_EQ(1, x);
  EXPECT_EQ(4, h);
}

}  // namespace
