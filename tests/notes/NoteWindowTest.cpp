/*
 * Opens real note windows as modal dialogs, drives them with messages and synthetic key presses,
 * and checks the dialog's result, the note record and what was drawn. A script runs from a timer
 * inside the modal loop, stores what it sees in locals of the test and ends the window; the checks
 * mostly follow once DoModal has returned. The settings, the skin list and the tray handlers are
 * shared by the process, so tests that change them need to mind the next one. The last tests call
 * the placement, colour and cycling rules directly, without a window.
 */
#include "notes/NoteWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/LayoutManager.h"
#include "engine/AppSettings.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneNoteEditor.h"
#include "notes/DesktopNote.h"
#include "notes/NoteCommands.h"
#include "notes/NoteSkin.h"
#include "notes/NoteWindowRules.h"
#include "resources/dekorama/NotesIds.h"
#include "support/MailPrint.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

// A note window that runs a script once it is shown, and gives up after
// ten seconds.
class CScriptedNoteWindow : public CNoteWindow {
 public:
  // It has to end the window or post something that does; otherwise the ten-second timer closes
  // it.
  std::function<void(CScriptedNoteWindow&)> script;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CNoteWindow::OnInitDialog();
    // The timers start after the base class has set the window up. The 300 ms let the modal loop
    // begin before the script runs.
    SetTimer(1, 300, NULL);
    SetTimer(2, 10000, NULL);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && (wParam == 1 || wParam == 2)) {
      // Killed before the script starts, because a script that pumps messages could otherwise be
      // entered a second time.
      KillTimer(wParam);
      // No test expects -5, so a window that hung shows up as a wrong result where the result is
      // checked.
      if (wParam == 2) EndDialog(-5);
      else if (script) script(*this);
      // The two timer ids are used up here and do not reach the window's own handling.
      return 0;
    }
    return CNoteWindow::WindowProc(message, wParam, lParam);
  }
};

// Changes the key state of the calling thread only; no key is really pressed. The high bit, 0x80,
// means down.
void SetCtrl(bool down) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// Presses Ctrl+key in the window's text edit.
void CtrlKey(CNoteWindow& window, UINT key) {
  SetCtrl(true);
  ::SendMessageA(window.m_hWnd, WM_NULL, 0, 0);
  // The message is not put in the queue but handed straight to PreTranslateMessage, where the
  // window picks out its shortcuts. It names the text edit as its target, as if the focus were
  // there.
  MSG msg = {window.GetTextEdit(), WM_KEYDOWN, key, 0, 0, {0, 0}};
  window.PreTranslateMessage(&msg);
  // Ctrl must be up again, or later keys sent by the script would count as shortcuts too.
  SetCtrl(false);
}

// Searches submenus as well. An item with a submenu is judged by its contents, not by an id of its
// own. An invalid menu has a count of -1, so the loop is skipped and the answer is false.
bool MenuHas(HMENU menu, UINT id) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub ? MenuHas(sub, id) : ::GetMenuItemID(menu, i) == id) return true;
  }
  return false;
}

class NoteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_view = objSettings.m_defNoteView;
    m_autoSave = objSettings.m_autoSaveNote;
    objSettings.m_warnFirstMini = 0;
    objSettings.m_warnFirstTiJE = 0;
    m_note.m_title = "Shopping";
    m_note.m_text = "milk\nbread\neggs";
    // A rectangle of 240 x 180 at (200, 150), in screen coordinates.
    m_note.m_left = 200;
    m_note.m_top = 150;
    m_note.m_right = 440;
    m_note.m_bottom = 330;
    m_window.m_note = &m_note;
  }
  void TearDown() override {
    objSettings.m_defNoteView = m_view;
    objSettings.m_autoSaveNote = m_autoSave;
  }
  // Blocks until the window closes and returns the code it closed with: 1 after saving, 2 after a
  // cancel, 1222 for a delete.
  INT_PTR Run(std::function<void(CScriptedNoteWindow&)> script) {
    m_window.script = script;
    return m_window.DoModal();
  }

  // Declared before the window that points to it, and so destroyed after it.
  CDesktopNote m_note;
  CScriptedNoteWindow m_window;
  DWORD m_view = 0;
  DWORD m_autoSave = 0;
};

// Kept outside the test because the handler is a plain function and has no other place to leave
// what it got. A null text is a request to hide the hint.
std::vector<std::string> g_hints;
void RecordHint(const char* text) { g_hints.push_back(text != NULL ? text : "(hidden)"); }

TEST_F(NoteWindowTest, OpensOnTheRecordsRectangleAndEscapeChangesNothing) {
  objSettings.m_defNoteView = 0;
  RECT client = {0, 0, 0, 0};
  int openCount = 0;
  // The tray window's desktop hint is hidden when the window opens.
  CTrayWindowHandlers tray = CTrayWindowHandlers();
  tray.showDesktopHint = RecordHint;
  g_hints.clear();
  SetTrayWindowHandlers(&tray);
  std::vector<std::string> hintsAtOpen;
  const INT_PTR result = Run([&](CScriptedNoteWindow& w) {
    // Copied while the window is open, so that hints sent during closing do not count.
    hintsAtOpen = g_hints;
    ::GetClientRect(w.m_hWnd, &client);
    ::MapWindowPoints(w.m_hWnd, NULL, (POINT*)&client, 2);
    openCount = m_note.m_openWindows;
    ::SetWindowTextA(w.GetTextEdit(), "changed");
    ::PostMessageA(w.GetTextEdit(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // The handlers live on this test's stack, so they are taken out before the function ends.
  SetTrayWindowHandlers(NULL);
  EXPECT_EQ(std::vector<std::string>{"(hidden)"}, hintsAtOpen);
  // Escape ends the dialog with IDCANCEL, which is 2.
  EXPECT_EQ(2, result);
  // The record's rectangle is compared with the client area in screen coordinates, not with the
  // outer window and its frame.
  EXPECT_EQ(200, client.left);
  EXPECT_EQ(150, client.top);
  EXPECT_EQ(440, client.right);
  EXPECT_EQ(330, client.bottom);
  EXPECT_EQ(1, openCount);
  EXPECT_EQ(0, m_note.m_openWindows);
  EXPECT_EQ("milk\nbread\neggs", Str(m_note.m_text));
}

// The weights add up to 1000, so the result runs from 0 for black to 255 for white. RGB(255, 255,
// 204) gives 249.
int Luminance(COLORREF c) {
  return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
}

// A new note without any skin: its text, as the window draws it, stands
// out from the text area's background (dark text on a light one).
TEST_F(NoteWindowTest, ANewNoteWithoutASkinIsLegible) {
  CDesktopNote fresh;
  PrepareNewNote(fresh);
  m_window.m_note = &fresh;
  m_window.m_newNote = 1;
  COLORREF background = 0, text = 0;
  Run([&](CScriptedNoteWindow& w) {
    HWND edit = w.GetTextEdit();
    ::SetWindowTextA(edit, "WWWW MMMM\r\nWWWW MMMM");
    ::RedrawWindow(edit, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client;
    ::GetClientRect(edit, &client);
    HDC dc = ::GetDC(edit);
    // Counts the pixels of each colour. The most frequent one is taken as the background, and the
    // one farthest from it in brightness as the text, which passes over the blended shades at the
    // edges of letters.
    std::map<COLORREF, int> counts;
    for (int y = client.top; y < client.bottom; ++y) {
      for (int x = client.left; x < client.right; ++x) ++counts[::GetPixel(dc, x, y)];
    }
    ::ReleaseDC(edit, dc);
    int most = 0;
    for (const auto& c : counts) {
      if (c.second > most) most = c.second, background = c.first;
    }
    int farthest = -1;
    for (const auto& c : counts) {
      const int distance = abs(Luminance(c.first) - Luminance(background));
      if (distance > farthest) farthest = distance, text = c.first;
    }
    ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // The difference is signed: light text on a dark background fails even when it is easy to read.
  EXPECT_GT(Luminance(background) - Luminance(text), 100)
      << std::hex << "background " << background << ", text " << text;
}

// "New desktop note" from the tray opens at the pointer, in the screen's
// corner: whole on the screen, whatever the switch that lets notes be
// dragged partly off it.
TEST_F(NoteWindowTest, ANewNoteAtThePointerOpensWholeOnTheScreen) {
  const int savedSwitch = GetKeepInsideWorkAreaFlag();
  // The function returns a reference, so this writes the switch itself.
  GetKeepInsideWorkAreaFlag() = 0;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The right and bottom of the work area are exclusive; one less is the last pixel inside.
  const POINT corners[] = {{work.right - 1, work.bottom - 1}, {work.left, work.top}};
  for (const POINT& at : corners) {
    ASSERT_TRUE(PlaceCursor(at));
    CDesktopNote fresh;
    PrepareNewNote(fresh);
    CScriptedNoteWindow window;
    window.m_note = &fresh;
    window.m_newNote = 1;
    RECT rect = {0, 0, 0, 0};
    BOOL whole = FALSE;
    window.script = [&](CScriptedNoteWindow& w) {
      ::GetWindowRect(w.m_hWnd, &rect);
      // Measured while the window exists, since its handle is gone after DoModal.
      whole = IsWholeOnWorkArea(w.m_hWnd);
      w.EndDialog(IDCANCEL);
    };
    window.DoModal();
    EXPECT_TRUE(whole) << "pointer " << at.x << "," << at.y << ": " << rect.left << ","
                       << rect.top << "-" << rect.right << "," << rect.bottom;
  }
  GetKeepInsideWorkAreaFlag() = savedSwitch;
}

TEST_F(NoteWindowTest, CompactTitleButtonsHoverAndSave) {
  objSettings.m_defNoteView = 1;
  std::string hoverCaption;
  LRESULT systemMenuHit = 0;
  RECT saveButton = {0, 0, 0, 0};
  // Starts as visible, so the check below fails if the script never ran.
  int saveVisible = 1;
  std::vector<int> counts;
  const INT_PTR result = Run([&](CScriptedNoteWindow& w) {
    RECT window;
    ::GetWindowRect(w.m_hWnd, &window);
    // The rectangle is relative to the window's outer corner, not the client area. It therefore
    // fits the window DC used for the pixels below.
    w.GetTitleButtonRect(2, saveButton);
    const int frame = ::GetSystemMetrics(SM_CXFRAME), caption = ::GetSystemMetrics(SM_CYCAPTION);
    const RECT expected = GetTitleButtonRectFor(window.right - window.left, frame, caption, 2);
    EXPECT_EQ(expected.left, saveButton.left);
    // The buttons of the full layout lie out of sight below the client area.
    RECT client, save;
    ::GetClientRect(w.m_hWnd, &client);
    ::GetWindowRect(::GetDlgItem(w.m_hWnd, IDC_NOTE_SAVE), &save);
    ::MapWindowPoints(NULL, w.m_hWnd, (POINT*)&save, 2);
    saveVisible = save.top < client.bottom;
    // The green, red and dark buttons are drawn at their rectangles: each
    // holds pixels of its disc's colour.
    ::RedrawWindow(w.m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetWindowDC(w.m_hWnd);
    // In the order of buttons 2, 3 and 4, hence the index n - 2.
    const COLORREF discs[3] = {RGB(0x4E, 0x9A, 0x06), RGB(0xCC, 0, 0), RGB(0x2E, 0x34, 0x36)};
    for (int n = 2; n <= 4; ++n) {
      RECT r;
      w.GetTitleButtonRect(n, r);
      int count = 0;
      for (int y = r.top; y < r.bottom; ++y) {
        // Adds one for a pixel of exactly the disc's colour; blended edge pixels are not counted.
        for (int x = r.left; x < r.right; ++x) count += ::GetPixel(dc, x, y) == discs[n - 2];
      }
      counts.push_back(count);
    }
    ::ReleaseDC(w.m_hWnd, dc);
    // A point over the icon at the left of the caption, in screen coordinates. The window answers
    // -3 there instead of the standard HTSYSMENU, which is 3.
    const LPARAM icon = MAKELPARAM(window.left + frame + 4, window.top + frame + caption / 2);
    systemMenuHit = ::SendMessageA(w.m_hWnd, WM_NCHITTEST, 0, icon);
    // Mouse messages of the non-client area carry screen coordinates, so the window's corner is
    // added to the middle of the button.
    const LPARAM inSave = MAKELPARAM(window.left + (saveButton.left + saveButton.right) / 2,
                                     window.top + (saveButton.top + saveButton.bottom) / 2);
    ::SendMessageA(w.m_hWnd, WM_NCMOUSEMOVE, HTCAPTION, inSave);
    // The caption is read between the hover and the click, because the button's name shows there
    // only while the window is open.
    char text[64] = "";
    ::GetWindowTextA(w.m_hWnd, text, sizeof(text));
    hoverCaption = text;
    ::SetWindowTextA(w.GetTextEdit(), "one\r\ntwo");
    ::PostMessageA(w.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, inSave);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(-3, (int)systemMenuHit);
  EXPECT_EQ("Save", hoverCaption);
  EXPECT_EQ(0, saveVisible);
  // The edit control holds CR LF; saving turns it into the bare line feeds of the record.
  EXPECT_EQ("one\ntwo", Str(m_note.m_text));
  EXPECT_GT(saveButton.right, saveButton.left);
  ASSERT_EQ(3u, counts.size());
  for (int count : counts) EXPECT_GT(count, 10);
}

TEST_F(NoteWindowTest, ShortcutsDeleteAndSwitchTheLayout) {
  objSettings.m_defNoteView = 0;
  int titleButtons = -1;
  EXPECT_EQ(1222, Run([&](CScriptedNoteWindow& w) {
              // Starting from the full layout, Ctrl+Space switches to the compact one, which has
              // title buttons, and stores the choice in the settings.
              CtrlKey(w, VK_SPACE);
              titleButtons = w.HasTitleButtons();
              CtrlKey(w, 'D');
            }));
  EXPECT_EQ(1u, objSettings.m_defNoteView);
  EXPECT_EQ(1, titleButtons);
  // The window only reports the delete through its result. The record keeps its text.
  EXPECT_EQ("milk\nbread\neggs", Str(m_note.m_text));
}

TEST_F(NoteWindowTest, CtrlUpAndDownCycleTheSkinIconsAndStoreTheNumber) {
  std::vector<int> seen;
  // Without a current skin nothing moves.
  const DWORD savedSkin = objSettings.m_defNoteSkin;
  // A number past the end of the list means there is no current skin, so the icon has to stay at
  // 1.
  objSettings.m_defNoteSkin = 500;
  m_note.m_icon = 1;
  Run([&](CScriptedNoteWindow& w) {
    CtrlKey(w, VK_UP);
    seen.push_back(w.m_iconNumber);
    w.EndDialog(2);
  });
  CNoteSkin* skin = new CNoteSkin;
  // The count alone is enough for cycling; no picture is loaded.
  skin->m_iconCount = 3;
  objSettings.m_noteSkins.Add(skin);
  objSettings.m_defNoteSkin = (DWORD)objSettings.m_noteSkins.GetSize() - 1;
  m_note.m_icon = 2;
  CScriptedNoteWindow second;
  second.m_note = &m_note;
  second.script = [&](CScriptedNoteWindow& w) {
    // With three icons, Up goes from 2 round to 0 and Down from 0 back to 2. Saving then writes
    // that 2 to the record.
    CtrlKey(w, VK_UP);
    seen.push_back(w.m_iconNumber);
    CtrlKey(w, VK_DOWN);
    seen.push_back(w.m_iconNumber);
    w.OnSave();
  };
  EXPECT_EQ(1, second.DoModal());
  // Taken off the shared list before it is deleted, and only after the window that uses it has
  // closed.
  objSettings.m_noteSkins.RemoveAt(objSettings.m_noteSkins.GetSize() - 1);
  delete skin;
  objSettings.m_defNoteSkin = savedSkin;
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(1, seen[0]);
  EXPECT_EQ(0, seen[1]);
  EXPECT_EQ(2, seen[2]);
  EXPECT_EQ(2, m_note.m_icon);
}

TEST_F(NoteWindowTest, SnapSizeFitsTheWindowToItsTextKeepingTheCorner) {
  RECT before = {0, 0, 0, 0}, ten = {0, 0, 0, 0}, fourteen = {0, 0, 0, 0};
  Run([&](CScriptedNoteWindow& w) {
    ::GetWindowRect(w.m_hWnd, &before);
    // Ten and fourteen lines: both above the window's least height.
    std::string text = "a";
    for (int i = 1; i < 10; ++i) text += "\r\nb";
    ::SetWindowTextA(w.GetTextEdit(), text.c_str());
    CtrlKey(w, 'R');
    ::GetWindowRect(w.m_hWnd, &ten);
    for (int i = 0; i < 4; ++i) text += "\r\nc";
    ::SetWindowTextA(w.GetTextEdit(), text.c_str());
    CtrlKey(w, 'R');
    ::GetWindowRect(w.m_hWnd, &fourteen);
    w.EndDialog(2);
  });
  EXPECT_EQ(before.left, ten.left);
  EXPECT_EQ(before.top, fourteen.top);
  EXPECT_EQ(ten.right - ten.left, fourteen.right - fourteen.left);
  // Both heights hold the same fixed part, so their difference is exactly four lines. With
  // 16-pixel lines the windows are 202 and 266 high, and 64 / 4 gives 16 again, whatever the font.
  const int line = ((fourteen.bottom - fourteen.top) - (ten.bottom - ten.top)) / 4;
  EXPECT_GT(line, 5);
  EXPECT_EQ(line * 12 + 10, ten.bottom - ten.top);  // (10 + 2) lines and the frame
}

TEST_F(NoteWindowTest, PrintingTakesTheTitleAndTextAsTheWindowShowsThem) {
  // Has to exist before Ctrl+P is pressed, so that the print request is recorded.
  CShellLaunchRecorder shell;
  EXPECT_EQ(2, Run([](CScriptedNoteWindow& w) {
              ::SetDlgItemTextA(w.m_hWnd, IDC_NOTE_TITLE, "Edited title");
              ::SetWindowTextA(w.GetTextEdit(), "typed\r\nbut not saved");
              CtrlKey(w, 'P');
              w.EndDialog(2);
            }));
  ASSERT_EQ(1u, shell.Requests().size());
  EXPECT_EQ("print", Str(shell.Requests()[0].verb));
  // The printed file holds the title, an empty line and the text, with CR LF throughout.
  EXPECT_EQ("Edited title\r\n\r\ntyped\r\nbut not saved",
            CScratchFolder::ReadFile((const char*)GetPrintedNotePath()));
  // Ending with 2 saves nothing, so printing alone must not have touched the record.
  EXPECT_EQ("milk\nbread\neggs", Str(m_note.m_text));
}

TEST_F(NoteWindowTest, FullWindowEditorStoresOnCloseAndAutoSaveSavesOnDeactivation) {
  // In this mode closing the window stores the text and returns 1, where Escape in the ordinary
  // window discards it.
  m_window.m_mode = 2;
  EXPECT_EQ(1, Run([](CScriptedNoteWindow& w) {
              ::SetWindowTextA(w.GetTextEdit(), "edited");
              ::PostMessageA(w.m_hWnd, WM_CLOSE, 0, 0);
            }));
  EXPECT_EQ("edited", Str(m_note.m_text));

  // With this switch on, losing the activation saves the note and closes the window with 1; the
  // script sends nothing else to end it. TearDown restores the switch.
  objSettings.m_autoSaveNote = 1;
  CScriptedNoteWindow second;
  second.m_note = &m_note;
  second.script = [](CScriptedNoteWindow& w) {
    ::SetWindowTextA(w.GetTextEdit(), "auto");
    ::SendMessageA(w.m_hWnd, WM_ACTIVATEAPP, FALSE, 0);
  };
  EXPECT_EQ(1, second.DoModal());
  EXPECT_EQ("auto", Str(m_note.m_text));
}

// A day's editor, as the calendar's cells open it (full window, neither
// moved nor sized), is widened beyond its small cell: in whichever corner
// the cell lies, the window stays whole on the work area.
TEST(DayEditorPlacementTest, ACellAtAnEdgeOpensAWholeEditor) {
  // This test does not use the fixture, so it saves and restores the settings it changes by
  // itself.
  const int warned = objSettings.m_warnFirstTiJE;
  objSettings.m_warnFirstTiJE = 0;
  // As the program runs: windows snap to the work area's edges, but are
  // not held inside it.
  const int keepInside = GetKeepInsideWorkAreaFlag();
  GetKeepInsideWorkAreaFlag() = 0;
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Each cell is 47 wide and 45 high.
  const RECT cells[] = {
      {work.right - 48, 160, work.right - 1, 205},              // right-hand column
      {work.right - 48, work.bottom - 46, work.right - 1, work.bottom - 1},  // bottom right
      {work.left + 1, work.top + 1, work.left + 48, work.top + 46},          // top left
  };
  for (const RECT& cell : cells) {
    CDesktopNote note;
    note.m_title = "Date: 19.12.2026";
    note.m_left = cell.left;
    note.m_top = cell.top;
    note.m_right = cell.right;
    note.m_bottom = cell.bottom;
    CScriptedNoteWindow window;
    window.m_note = &note;
    window.m_mode = 2;
    window.m_noMove = window.m_noSize = 1;
    RECT shown = {0, 0, 0, 0};
    window.script = [&](CScriptedNoteWindow& w) {
      ::GetWindowRect(w.m_hWnd, &shown);
      ::PostMessageA(w.m_hWnd, WM_CLOSE, 0, 0);
    };
    window.DoModal();
    SCOPED_TRACE(testing::Message() << "cell at " << cell.left << "," << cell.top);
    // Shows that the editor really was widened; a window left at the cell's size would pass the
    // four checks below without any placement.
    EXPECT_GT(shown.right - shown.left, cell.right - cell.left);
    EXPECT_GE(shown.left, work.left);
    EXPECT_GE(shown.top, work.top);
    EXPECT_LE(shown.right, work.right);
    EXPECT_LE(shown.bottom, work.bottom);
  }
  objSettings.m_warnFirstTiJE = warned;
  GetKeepInsideWorkAreaFlag() = keepInside;
}

TEST_F(NoteWindowTest, MenuSectionsFollowTheAnchorAndTheFlags) {
  objSettings.m_defNoteView = 1;
  // One skin without icons is current: the icon items are offered.
  const DWORD savedSkin = objSettings.m_defNoteSkin;
  objSettings.m_noteSkins.Add(new CNoteSkin);
  // The added skin is the last in the list, so its number is the size less one.
  objSettings.m_defNoteSkin = (DWORD)objSettings.m_noteSkins.GetSize() - 1;
  // The first four fields are the input. The six flags say which items the menu should hold, in
  // the same order as the got and want arrays below.
  struct Check {
    int full, anchor, typeFixed, noColor;
    bool cut, chooseIcon, background, textColor, type, print;
  };
  const Check checks[] = {
      {1, 0, 0, 0, true, true, true, true, true, true},          // right click, compact
      {0, IDC_NOTE_ICON, 0, 0, false, true, true, true, true, true},
      {0, IDC_NOTE_TYPE, 0, 0, false, false, true, true, true, true},
      {0, 0, 1, 1, false, true, true, false, false, true},       // type-fixed, no colour
  };
  std::vector<std::string> failures;
  Run([&](CScriptedNoteWindow& w) {
    for (const Check& c : checks) {
      // The flags are changed on the open window, and the menu is built anew for each row, so one
      // window serves all the rows.
      w.m_typeFixed = c.typeFixed;
      w.m_noColor = c.noColor;
      // The caller owns the menu. Destroying it also destroys its submenus.
      HMENU menu = w.BuildNoteMenu(c.full, c.anchor);
      const bool got[] = {MenuHas(menu, kNoteCmdCut), MenuHas(menu, kNoteCmdChooseIcon),
                          MenuHas(menu, kNoteCmdChooseBackground),
                          MenuHas(menu, kNoteCmdTextColor), MenuHas(menu, kNoteCmdTypeFirst),
                          MenuHas(menu, kNoteCmdPrint)};
      const bool want[] = {c.cut, c.chooseIcon, c.background, c.textColor, c.type, c.print};
      for (int i = 0; i < 6; ++i) {
        // Names the anchor and the column: "0/3" is the text colour item of a menu opened without
        // an anchor.
        if (got[i] != want[i]) failures.push_back(std::to_string(c.anchor) + "/" + std::to_string(i));
      }
      ::DestroyMenu(menu);
    }
    // Right click in the full layout: no icon items; the icon button's
    // menu ends after the background.
    objSettings.m_defNoteView = 0;
    HMENU full = w.BuildNoteMenu(1, 0);
    if (MenuHas(full, kNoteCmdChooseIcon)) failures.push_back("full right click has icons");
    ::DestroyMenu(full);
    HMENU icon = w.BuildNoteMenu(0, IDC_NOTE_ICON);
    if (MenuHas(icon, kNoteCmdPrint)) failures.push_back("icon menu goes on");
    ::DestroyMenu(icon);
    w.EndDialog(2);
  });
  // Deleted while the list still holds it, because the list has the only pointer to this skin.
  delete objSettings.m_noteSkins[objSettings.m_noteSkins.GetSize() - 1];
  objSettings.m_noteSkins.RemoveAt(objSettings.m_noteSkins.GetSize() - 1);
  objSettings.m_defNoteSkin = savedSkin;
  EXPECT_TRUE(failures.empty()) << failures.size() << " " << (failures.empty() ? "" : failures[0]);
}

// What the zone editor test sees of the window and does to it.
struct CZoneEditorProbe {
  std::string caption;
  // -1 means the editor was never seen, which is neither hidden (0) nor visible (1).
  int iconVisible = -1;
  UINT_PTR timer = 0;
};
// A timer callback gets no pointer of the caller's, so the probe is reached through this global.
CZoneEditorProbe g_probe;

// Called for each top-level window of the thread. TRUE goes on to the next one; FALSE stops at the
// first visible window, whose handle goes to the caller's variable.
BOOL CALLBACK FindEditor(HWND window, LPARAM found) {
  if (!::IsWindowVisible(window)) return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

// Runs from the editor's own modal loop, which dispatches the thread's timer messages. It comes
// back every 300 ms until a visible window with a note text exists, then stops its timer, notes
// what it sees, changes the text and closes the editor.
void CALLBACK EditZoneText(HWND, UINT, UINT_PTR, DWORD) {
  HWND editor = NULL;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindEditor, (LPARAM)&editor);
  if (!editor || !::GetDlgItem(editor, IDC_NOTE_TEXT)) return;
  ::KillTimer(NULL, g_probe.timer);
  char caption[64] = "";
  ::GetWindowTextA(editor, caption, sizeof(caption));
  g_probe.caption = caption;
  g_probe.iconVisible = ::IsWindowVisible(::GetDlgItem(editor, IDC_NOTE_ICON)) ? 1 : 0;
  ::SetWindowTextA(::GetDlgItem(editor, IDC_NOTE_TEXT), "zone\r\ntext");
  ::PostMessageA(editor, WM_CLOSE, 0, 0);
}

TEST(ZoneNoteEditorTest, AFullWindowEditorGivesTheEditedTextBack) {
  // The editor is reached through an installed function, so it has to be set before the request is
  // run.
  SetZoneNoteEditor(EditZoneTextInNoteWindow);
  CZoneNoteRequest request = {};
  request.icon = 999;
  request.rect = {100, 100, 180, 140};  // smaller than the editor's least size
  request.title = "Zone title";
  request.text = "old";
  request.fullWindow = 1;
  request.noIcon = 1;
  // Cleared before the timer starts; the other way round the timer's id would be lost and the
  // callback could not stop it.
  g_probe = CZoneEditorProbe();
  // Without a window, Windows picks the timer's id itself, so the returned value has to be kept.
  g_probe.timer = ::SetTimer(NULL, 0, 300, EditZoneText);
  // Blocks until the callback has closed the editor. The new text comes back in the request
  // itself.
  EXPECT_EQ(1, RunZoneNoteEditor(request));
  EXPECT_EQ("Zone title", g_probe.caption);
  EXPECT_EQ(0, g_probe.iconVisible);
  EXPECT_EQ("zone\ntext", Str(request.text));
  SetZoneNoteEditor(nullptr);
  // With no editor installed the call returns 0 at once.
  EXPECT_EQ(0, RunZoneNoteEditor(request));
}

// A skin's colours when they read as text on background; else, and
// without a skin, dark text on a light background.
TEST(NoteWindowRulesTest, NewNoteColors) {
  const struct {
    int hasSkin;
    COLORREF skinText, skinBackground, text, background;
  } cases[] = {
      {1, RGB(20, 20, 80), RGB(250, 240, 200), RGB(20, 20, 80), RGB(250, 240, 200)},
      {1, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
      {1, 0xFFFFFF, 0xFFFFFF, RGB(0, 0, 0), RGB(255, 255, 204)},  // the skin defaults
      {1, 0, 0, RGB(0, 0, 0), RGB(255, 255, 204)},  // a skin.def without colours
      {0, 0xFFFFFF, 0x000000, RGB(0, 0, 0), RGB(255, 255, 204)},
  };
  for (const auto& c : cases) {
    // Neither starting value is an expected colour, so a function that left its outputs unset
    // would fail.
    COLORREF text = 1, background = 1;
    ChooseNewNoteColors(c.hasSkin, c.skinText, c.skinBackground, &text, &background);
    const std::string what = std::to_string(c.hasSkin) + " " + std::to_string(c.skinText) + " " +
                             std::to_string(c.skinBackground);
    EXPECT_EQ(c.text, text) << what;
    EXPECT_EQ(c.background, background) << what;
  }
}

TEST(NoteWindowRulesTest, ButtonRectanglesCyclingAndSnapSize) {
  const RECT second = GetTitleButtonRectFor(300, 4, 18, 2);
  EXPECT_EQ(3, second.top);
  EXPECT_EQ(23, second.bottom);
  // The sum gives 259, so the button spans 259 to 279. The third starts 17 further left, at 242.
  EXPECT_EQ(300 - 4 - 36 + 2 - 2 - 1, second.left);
  EXPECT_EQ(second.left + 20, second.right);
  const RECT third = GetTitleButtonRectFor(300, 4, 18, 3);
  EXPECT_EQ(second.left - 17, third.left);

  // The number wraps at both ends. One outside the range, such as 999 or -1, enters at the first
  // icon going up and at the last going down. With no icons at all the number stays as it is.
  EXPECT_EQ(0, CycleIconNumber(2, 1, 3));
  EXPECT_EQ(2, CycleIconNumber(0, -1, 3));
  EXPECT_EQ(0, CycleIconNumber(999, 1, 3));
  EXPECT_EQ(5, CycleIconNumber(5, 1, 0));
  EXPECT_EQ(2, CycleIconNumber(-1, -1, 3));

  // The width is 120 + 10, and the height is three lines plus two spare ones of 16 each, plus 10,
  // which makes 90.
  const SIZE size = SnapSizeFor(120, 16, 3);
  EXPECT_EQ(130, size.cx);
  EXPECT_EQ(16 * 5 + 10, size.cy);
}

}  // namespace
