// The layout manager on a resizable test dialog: anchoring rules, the
// minimum size, hiding overlapping controls, jump and bounded rules,
// snapping to the work area and to another window, and the placement in
// the registry (read back with Wine's reg.exe).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/LayoutManager.h"
#include "resources/tests/controls/LayoutTestIds.h"
#include "tests/controls/GuiHelpers.h"

namespace {

const char kKey[] = "SOFTWARE\\Quillbeam\\Dekorama";
const char kValue[] = "Wnd_LayoutTest";
const char kPath[] = "SOFTWARE\\Quillbeam\\Dekorama\\Wnd_LayoutTest";

// The test dialog: its layout manager sees every message first, as every
// resizable window of the program does.
class LayoutDialog : public CDialog {
 public:
  typedef std::function<void(CLayoutManager&)> Rules;
  LayoutDialog(const char* path, Rules rules) : CDialog(IDD_LAYOUT_TEST), m_path(path), m_rules(rules) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_layout.Attach(this, 10, HKEY_CURRENT_USER, m_path);
    m_layout.SetFlags(kLayoutSizeChecks | kLayoutRules);
    m_layout.SetMinSize(CRect(0, 0, 300, 200));
    m_rules(m_layout);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (m_layout.HandleMessage(message, wParam, lParam, &result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
  }

  CRect Item(int id) const {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(m_hWnd, id), &rect);
    ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rect, 2);
    return rect;
  }
  CRect Client() const {
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    return rect;
  }
  CRect Window() const {
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
  }
  void Place(int x, int y, int width, int height) {
    SetWindowPos(NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(50);
  }

  CLayoutManager m_layout;

 private:
  const char* m_path;
  Rules m_rules;
};

// Buttons at the bottom right, the edit and the list stretched to the
// right edge, the list down to the buttons, the hint at the bottom left
// (hidden while it overlaps the buttons), the label lined up with the mark
// that no rule moves.
void StandardRules(CLayoutManager& layout) {
  layout.AddControl(IDOK, kLayoutKeepWidth | kLayoutKeepHeight, 0);
  layout.AddControl(IDCANCEL, kLayoutKeepWidth | kLayoutKeepHeight, 0);
  layout.AddControl(IDC_LAYOUT_EDIT, 0, 0);
  layout.AddControl(IDC_LAYOUT_LIST, 0, 0);
  layout.AddControl(IDC_LAYOUT_HINT, kLayoutKeepHeight | kLayoutHideOverlap, 0);
  layout.AddControl(IDC_LAYOUT_LABEL, kLayoutKeepWidth, 0);
  layout.AddControl(IDC_LAYOUT_MARK, 0, 0);
  layout.AlignRight(IDCANCEL, 0, -8);
  layout.AlignBottom(IDCANCEL, 0, -8);
  layout.AttachRight(IDOK, IDCANCEL, kEdgeLeft, -6);
  layout.AlignBottom(IDOK, 0, -8);
  layout.AlignRight(IDC_LAYOUT_EDIT, 0, -8);
  layout.AlignRight(IDC_LAYOUT_LIST, 0, -60);
  layout.AttachBottom(IDC_LAYOUT_LIST, IDOK, kEdgeTop, -6);
  layout.AlignBottom(IDC_LAYOUT_HINT, 0, -10);
  layout.AttachRight(IDC_LAYOUT_HINT, 0, kEdgeLeft, 240);
  layout.AlignLeft(IDC_LAYOUT_LABEL, IDC_LAYOUT_MARK, 0);
}

void DeletePlacement() {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kValue);
    RegCloseKey(key);
  }
}

void WritePlacement(const char* text) {
  HKEY key = NULL;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_SET_VALUE,
                                           NULL, &key, NULL));
  RegSetValueExA(key, kValue, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
  RegCloseKey(key);
}

TEST(LayoutManager, AnchorsControlsKeepsTheMinimumSizeAndHidesOverlaps) {
  LayoutDialog dialog("", StandardRules);
  ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
  dialog.ShowWindow(SW_SHOWNA);
  PumpFor(100);

  dialog.Place(100, 100, 520, 400);
  CRect client = dialog.Client();
  CRect cancel = dialog.Item(IDCANCEL);
  CRect ok = dialog.Item(IDOK);
  const CSize buttonSize = cancel.Size();
  EXPECT_EQ(client.right - 8, cancel.right);
  EXPECT_EQ(client.bottom - 8, cancel.bottom);
  EXPECT_EQ(cancel.left - 6, ok.right);
  EXPECT_EQ(cancel.top, ok.top);
  EXPECT_EQ(buttonSize, ok.Size());
  EXPECT_EQ(client.right - 8, dialog.Item(IDC_LAYOUT_EDIT).right);
  EXPECT_EQ(client.right - 60, dialog.Item(IDC_LAYOUT_LIST).right);
  EXPECT_EQ(ok.top - 6, dialog.Item(IDC_LAYOUT_LIST).bottom);
  EXPECT_EQ(dialog.Item(IDC_LAYOUT_MARK).left, dialog.Item(IDC_LAYOUT_LABEL).left);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LAYOUT_HINT)));
  EXPECT_EQ(240, dialog.Item(IDC_LAYOUT_HINT).right);

  // Growing moves the anchored edges by the same amount.
  dialog.Place(100, 100, 620, 450);
  EXPECT_EQ(cancel.right + 100, dialog.Item(IDCANCEL).right);
  EXPECT_EQ(cancel.bottom + 50, dialog.Item(IDCANCEL).bottom);
  EXPECT_EQ(buttonSize, dialog.Item(IDCANCEL).Size());

  // Below the minimum size the window stays at it; the hint now overlaps
  // the buttons and disappears.
  dialog.Place(100, 100, 120, 80);
  const CRect small = dialog.Window();
  EXPECT_EQ(300, small.Width());
  EXPECT_EQ(200, small.Height());
  EXPECT_EQ(dialog.Client().right - 8, dialog.Item(IDCANCEL).right);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LAYOUT_HINT)));

  // It comes back when the window grows again.
  dialog.Place(100, 100, 520, 400);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LAYOUT_HINT)));
  dialog.DestroyWindow();
}

TEST(LayoutManager, JumpRulesSwitchAndBoundedRulesApplyOnlyBeyondTheirBound) {
  int jump = -1;
  LayoutDialog dialog("", [&jump](CLayoutManager& layout) {
    layout.AddControl(IDC_LAYOUT_MARK, kLayoutKeepHeight, 0);
    layout.AddControl(IDC_LAYOUT_LABEL, kLayoutKeepWidth, 0);
    jump = layout.AddJumpRule(0);
    layout.SetJumpTarget(0);
    layout.AlignTop(IDC_LAYOUT_MARK, 0, 30);
    layout.AddJumpRule(100);
    layout.SetJumpTarget(1);
    layout.AlignTop(IDC_LAYOUT_MARK, 0, 60);
    layout.SetJumpTarget(100);
    // The label's left edge is held at 20 at most.
    layout.AttachLeft(IDC_LAYOUT_LABEL, 0, kEdgeLeft | kLayoutUpperBound, 20);
  });
  ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
  dialog.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  const int height = dialog.Item(IDC_LAYOUT_MARK).Height();
  EXPECT_EQ(30, dialog.Item(IDC_LAYOUT_MARK).top);
  EXPECT_EQ(1, dialog.m_layout.SetJumpRule(jump, 1));
  EXPECT_EQ(60, dialog.Item(IDC_LAYOUT_MARK).top);
  EXPECT_EQ(height, dialog.Item(IDC_LAYOUT_MARK).Height());
  // A label that was never defined: the jump is ignored and the walk goes
  // on with the next rule.
  dialog.m_layout.SetJumpRule(jump, 7);
  EXPECT_EQ(30, dialog.Item(IDC_LAYOUT_MARK).top);
  EXPECT_EQ(0, dialog.m_layout.SetJumpRule(99, 1));

  // Left of its bound the label stays; right of it the rule applies, but
  // only in a pass with constraints.
  const CRect label = dialog.Item(IDC_LAYOUT_LABEL);
  ASSERT_LT(label.left, 20);
  dialog.m_layout.ApplyLayout(1, 1);
  EXPECT_EQ(label.left, dialog.Item(IDC_LAYOUT_LABEL).left);
  ::MoveWindow(::GetDlgItem(dialog, IDC_LAYOUT_LABEL), 50, label.top, label.Width(),
               label.Height(), TRUE);
  dialog.m_layout.ApplyLayout(1, 0);
  EXPECT_EQ(50, dialog.Item(IDC_LAYOUT_LABEL).left);
  dialog.m_layout.ApplyLayout(1, 1);
  EXPECT_EQ(20, dialog.Item(IDC_LAYOUT_LABEL).left);
  EXPECT_EQ(label.Width(), dialog.Item(IDC_LAYOUT_LABEL).Width());
  dialog.DestroyWindow();
}

TEST(LayoutManager, SnapsToTheWorkAreaEdges) {
  const RECT work = GetMonitorWorkArea(NULL, NULL);
  const int width = 200, height = 100;
  struct Case {
    int keepInside;
    int gap;       // distance of the right edge from the work area's right edge
    int expected;  // expected gap afterwards
  };
  const Case cases[] = {
      {0, 6, 0}, {0, 10, 10}, {0, -6, 0},   // snap mode: both sides of the edge
      {1, 6, 0}, {1, 10, 10}, {1, -40, 0},  // keep-inside mode: never beyond it
  };
  const int saved = GetKeepInsideWorkAreaFlag();
  for (const Case& c : cases) {
    GetKeepInsideWorkAreaFlag() = c.keepInside;
    RECT rect = {work.right - c.gap - width, 300, work.right - c.gap, 300 + height};
    const int moved = SnapRectToWorkArea(rect, 10);
    EXPECT_EQ(c.expected, work.right - rect.right) << c.keepInside << " " << c.gap;
    EXPECT_EQ(width, rect.right - rect.left);
    EXPECT_EQ(c.expected != c.gap, moved == 1);
  }
  GetKeepInsideWorkAreaFlag() = saved;

  // A real window moved 6 pixels from the right edge lands flush on it.
  LayoutDialog dialog("", StandardRules);
  ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
  dialog.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  dialog.Place(work.right - 6 - 400, 150, 400, 300);
  EXPECT_EQ(work.right, dialog.Window().right);
  EXPECT_EQ(400, dialog.Window().Width());
  dialog.Place(work.right - 30 - 400, 150, 400, 300);
  EXPECT_EQ(work.right - 30, dialog.Window().right);
  dialog.DestroyWindow();
}

TEST(LayoutManager, SnapsToAnotherManagedWindow) {
  LayoutDialog first("", StandardRules);
  LayoutDialog second("", StandardRules);
  ASSERT_TRUE(first.Create(IDD_LAYOUT_TEST));
  ASSERT_TRUE(second.Create(IDD_LAYOUT_TEST));
  first.ShowWindow(SW_SHOWNA);
  second.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  first.Place(100, 100, 300, 250);
  // 7 pixels right of the first window's right edge, and its top 4 pixels
  // lower: both edges stick.
  second.Place(407, 104, 300, 250);
  EXPECT_EQ(first.Window().right, second.Window().left);
  EXPECT_EQ(first.Window().top, second.Window().top);
  EXPECT_EQ(300, second.Window().Width());
  // Farther away it stays where it was put.
  second.Place(430, 130, 300, 250);
  EXPECT_EQ(430, second.Window().left);
  EXPECT_EQ(130, second.Window().top);
  second.DestroyWindow();
  first.DestroyWindow();
}

// A box kept on the screen (Preferences beside the themes window) snaps to
// another window's edge only as far as it stays whole on the work area.
TEST(LayoutManager, AKeptBoxSnapsOnlyWhereItStaysOnTheScreen) {
  const int keepInside = GetKeepInsideWorkAreaFlag();
  GetKeepInsideWorkAreaFlag() = 0;  // as the program runs
  const RECT work = GetMonitorWorkArea(NULL, NULL);
  LayoutDialog other("", StandardRules);
  LayoutDialog box("", [](CLayoutManager& layout) {
    layout.SetFlags(kLayoutSizeChecks | kLayoutRules | kLayoutKeepOnScreen);
    StandardRules(layout);
  });
  ASSERT_TRUE(other.Create(IDD_LAYOUT_TEST));
  ASSERT_TRUE(box.Create(IDD_LAYOUT_TEST));
  other.ShowWindow(SW_SHOWNA);
  box.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  other.Place(work.right - 495, 100, 300, 250);
  // Flush with the right edge; its left edge 5 pixels left of the other
  // window's, which would pull it off the screen.
  box.Place(work.right - 500, 200, 500, 250);
  EXPECT_EQ(work.right, box.Window().right);
  EXPECT_EQ(500, box.Window().Width());
  // Where the screen allows it, it still snaps.
  box.Place(work.right - 500, 200, 400, 250);
  EXPECT_EQ(work.right - 495, box.Window().left);
  box.DestroyWindow();
  other.DestroyWindow();
  GetKeepInsideWorkAreaFlag() = keepInside;
}

void HoldKeys(const std::vector<WORD>& keys, bool down) {
  for (WORD key : keys) {
    INPUT input;
    ZeroMemory(&input, sizeof(input));
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
  }
  PumpFor(50);
}

TEST(LayoutManager, ShiftSuppressesSnappingAndCtrlAltMovesTouchingWindows) {
  LayoutDialog first("", StandardRules);
  LayoutDialog second("", StandardRules);
  LayoutDialog distant("", StandardRules);
  ASSERT_TRUE(first.Create(IDD_LAYOUT_TEST));
  ASSERT_TRUE(second.Create(IDD_LAYOUT_TEST));
  ASSERT_TRUE(distant.Create(IDD_LAYOUT_TEST));
  first.ShowWindow(SW_SHOWNA);
  second.ShowWindow(SW_SHOWNA);
  distant.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  first.Place(100, 100, 300, 250);
  distant.Place(600, 400, 300, 250);

  // A move with Shift held does not snap.
  second.Place(700, 100, 300, 250);
  HoldKeys({VK_SHIFT}, true);
  second.Place(405, 130, 300, 250);
  HoldKeys({VK_SHIFT}, false);
  EXPECT_EQ(405, second.Window().left);

  // Touching the first window's right edge, the second moves with it; the
  // far one stays.
  second.Place(400, 130, 300, 250);
  ASSERT_EQ(400, second.Window().left);
  HoldKeys({VK_CONTROL, VK_MENU}, true);
  first.Place(130, 90, 300, 250);
  HoldKeys({VK_MENU, VK_CONTROL}, false);
  EXPECT_EQ(CPoint(130, 90), first.Window().TopLeft());
  EXPECT_EQ(CPoint(430, 120), second.Window().TopLeft());
  EXPECT_EQ(CPoint(600, 400), distant.Window().TopLeft());
  distant.DestroyWindow();
  second.DestroyWindow();
  first.DestroyWindow();
}

TEST(LayoutManager, ControlEdgesDragLikeSplitters) {
  LayoutDialog dialog("", [](CLayoutManager& layout) {
    layout.AddControl(IDC_LAYOUT_LIST, kLayoutDragRight, 0);
  });
  ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
  dialog.ShowWindow(SW_SHOWNA);
  PumpFor(100);
  const CRect list = dialog.Item(IDC_LAYOUT_LIST);
  const int y = (list.top + list.bottom) / 2;
  auto mouse = [&](UINT message, int x) {
    dialog.SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  };
  mouse(WM_MOUSEMOVE, list.right + 2);  // within the grab distance of the edge
  mouse(WM_LBUTTONDOWN, list.right + 2);
  mouse(WM_MOUSEMOVE, list.right + 32);
  mouse(WM_LBUTTONUP, list.right + 32);
  EXPECT_EQ(list.right + 30, dialog.Item(IDC_LAYOUT_LIST).right);
  EXPECT_EQ(list.left, dialog.Item(IDC_LAYOUT_LIST).left);
  // Away from the edge the mouse drags nothing.
  mouse(WM_MOUSEMOVE, list.left + 40);
  mouse(WM_LBUTTONDOWN, list.left + 40);
  mouse(WM_MOUSEMOVE, list.left + 80);
  mouse(WM_LBUTTONUP, list.left + 80);
  EXPECT_EQ(list.right + 30, dialog.Item(IDC_LAYOUT_LIST).right);
  dialog.DestroyWindow();
}

TEST(LayoutManager, PlacementRoundTripsThroughTheRegistry) {
  DeletePlacement();
  {
    LayoutDialog dialog(kPath, StandardRules);
    ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
    dialog.ShowWindow(SW_SHOWNA);
    PumpFor(100);
    dialog.Place(100, 120, 400, 300);
    dialog.DestroyWindow();
  }
  const std::string stored = RunAndCapture(std::string("reg.exe query \"HKCU\\") + kKey +
                                           "\" /v " + kValue);
  EXPECT_NE(std::string::npos, stored.find("REG_SZ")) << stored;
  EXPECT_NE(std::string::npos, stored.find("x={100};y={120};x1={500};y1={420}")) << stored;

  {
    LayoutDialog dialog(kPath, StandardRules);
    ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
    dialog.ShowWindow(SW_SHOWNA);
    PumpFor(100);
    EXPECT_EQ(CRect(100, 120, 500, 420), dialog.Window());
    EXPECT_EQ(dialog.Client().right - 8, dialog.Item(IDCANCEL).right);
    dialog.DestroyWindow();
  }

  // A maximised placement opens maximised and is stored maximised again.
  WritePlacement("x={10};y={20};x1={410};y1={320}{MAX}");
  {
    LayoutDialog dialog(kPath, StandardRules);
    ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
    dialog.ShowWindow(SW_SHOWNA);
    PumpFor(100);
    EXPECT_TRUE(dialog.IsZoomed());
    EXPECT_EQ(dialog.Client().right - 8, dialog.Item(IDCANCEL).right);
    dialog.DestroyWindow();
  }
  const std::string maximised = RunAndCapture(std::string("reg.exe query \"HKCU\\") + kKey +
                                              "\" /v " + kValue);
  EXPECT_NE(std::string::npos, maximised.find("}{MAX}")) << maximised;

  // A value without four numbers leaves the window where it was made.
  WritePlacement("x={10};y={20}");
  {
    LayoutDialog dialog(kPath, StandardRules);
    ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
    const CRect made = dialog.Window();
    dialog.ShowWindow(SW_SHOWNA);
    PumpFor(100);
    EXPECT_EQ(made.TopLeft(), dialog.Window().TopLeft());
    dialog.DestroyWindow();
  }
  DeletePlacement();
}

}  // namespace
