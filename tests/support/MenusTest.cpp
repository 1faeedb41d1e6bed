/*
 * Exercises the menu, combo box, text measuring, shell menu, sound and registry helpers on real
 * Windows objects, then reads the result back through the plain API. The menu tests also settle
 * who owns a handle after a call, since a submenu passes to its parent while bitmaps stay with the
 * caller. The combo box tests share a fixture that creates a fresh control for each test, and the
 * registry test works under a key of its own that it removes at the end.
 */
#include "support/Menus.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace {

// Looks up by position, because an item that opens a submenu need not have a known command id.
std::string MenuText(HMENU menu, UINT position) {
  char text[128] = {0};
  GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
  return text;
}

HBITMAP SmallBitmap() { return CreateBitmap(13, 13, 1, 1, NULL); }

TEST(Menus, ItemsCarryTheirFlagsAndPictures) {
  HMENU menu = CreatePopupMenu();
  HBITMAP off = SmallBitmap(), on = SmallBitmap();
  AddMenuItem(menu, 101, "Checked and grayed", NULL, TRUE, NULL, TRUE, FALSE, FALSE);
  // The 7 counts as set just as the 1 does: this item must come out both disabled and starting a
  // new column.
  AddMenuItem(menu, 102, "Disabled, new column", off, FALSE, on, FALSE, 7, 1);
  ASSERT_EQ(2, GetMenuItemCount(menu));
  const UINT first = GetMenuState(menu, 101, MF_BYCOMMAND);
  EXPECT_TRUE(first & MF_CHECKED);
  EXPECT_TRUE(first & MF_GRAYED);
  const UINT second = GetMenuState(menu, 102, MF_BYCOMMAND);
  EXPECT_FALSE(second & MF_CHECKED);
  EXPECT_TRUE(second & MF_DISABLED);
  EXPECT_TRUE(second & MF_MENUBARBREAK);
  EXPECT_EQ("Disabled, new column", MenuText(menu, 1));

  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_CHECKMARKS;
  // FALSE makes 102 a command id; TRUE would make it a position.
  ASSERT_TRUE(GetMenuItemInfoA(menu, 102, FALSE, &info));
  EXPECT_EQ(off, info.hbmpUnchecked);
  EXPECT_EQ(on, info.hbmpChecked);
  // Destroying a menu does not delete its check mark bitmaps, so both are deleted separately
  // afterwards.
  DestroyMenu(menu);
  DeleteObject(off);
  DeleteObject(on);
}

TEST(Menus, SubmenusAreAppendedOrReplaceAnItem) {
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 3; ++id) AddMenuItem(menu, id, "item", NULL, 0, NULL, 0, 0, 0);

  HMENU empty = CreatePopupMenu();
  // An empty submenu is refused with -1. The parent keeps its three items and the handle is not
  // cleared, so the caller must still destroy it.
  EXPECT_EQ(-1, AddSubmenu(menu, empty, "Empty", NULL, 0, -1));
  EXPECT_EQ(3, GetMenuItemCount(menu));
  EXPECT_TRUE(empty != NULL);  // still the caller's
  DestroyMenu(empty);
  HMENU none = NULL;
  EXPECT_EQ(-1, AddSubmenu(menu, none, "None", NULL, 0, -1));

  HMENU sub = CreatePopupMenu();
  AddMenuItem(sub, 10, "inner", NULL, 0, NULL, 0, 0, 0);
  // AddSubmenu sets the caller's variable to NULL once the parent has taken the submenu over, so a
  // copy is needed to compare with GetSubMenu.
  HMENU kept = sub;
  // Position -1 appends, and the result is the new item's position: 3, behind items 0 to 2.
  EXPECT_EQ(3, AddSubmenu(menu, sub, "Appended", NULL, 0, -1));
  EXPECT_TRUE(sub == NULL);
  EXPECT_EQ(kept, GetSubMenu(menu, 3));
  EXPECT_EQ("Appended", MenuText(menu, 3));

  HMENU other = CreatePopupMenu();
  AddMenuItem(other, 20, "inner", NULL, 0, NULL, 0, 0, 0);
  HBITMAP picture = SmallBitmap();
  // Position 1 replaces the item there, so the count stays at 4 and the result is 1 again.
  EXPECT_EQ(1, AddSubmenu(menu, other, "In place", picture, 555, 1));
  EXPECT_EQ(4, GetMenuItemCount(menu));
  EXPECT_EQ("In place", MenuText(menu, 1));
  EXPECT_TRUE(GetSubMenu(menu, 1) != NULL);
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_CHECKMARKS;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
  EXPECT_EQ(555u, info.wID);
  EXPECT_EQ(picture, info.hbmpUnchecked);
  // This also destroys the submenus attached to the menu, so sub and other need no call of their
  // own; the bitmap does.
  DestroyMenu(menu);
  DeleteObject(picture);
}

// A hidden ComboBoxEx control.
class ComboEx : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ComboBoxEx class must be registered before CreateWindowExA can find it.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_USEREX_CLASSES};
    InitCommonControlsEx(&init);
    combo = CreateWindowExA(0, WC_COMBOBOXEXA, "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200,
                            NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(combo != NULL);
  }
  void TearDown() override { DestroyWindow(combo); }

  // Also stores the item's picture index in image, so a check of image refers to the item read
  // last.
  std::string ItemText(int index) {
    char text[64] = {0};
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.iItem = index;
    item.pszText = text;
    // The control needs the buffer's size to know how much text it may copy into it.
    item.cchTextMax = sizeof(text);
    SendMessageA(combo, CBEM_GETITEMA, 0, (LPARAM)&item);
    image = item.iImage;
    return text;
  }
  int Count() { return (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); }

  HWND combo = NULL;
  int image = 0;
};

TEST_F(ComboEx, ItemsAreInsertedOrReplaced) {
  EXPECT_EQ(0, SetComboExItem(combo, 0, "zero", 3));
  EXPECT_EQ(1, SetComboExItem(combo, 1, "one", -1));
  ASSERT_EQ(2, Count());
  // An index beyond the end is not kept: with two items present, 5 appends and gives 2.
  EXPECT_EQ(2, SetComboExItem(combo, 5, "new", 2));
  EXPECT_EQ(3, Count());
  EXPECT_EQ("new", ItemText(2));
  // Item 1 exists, so its text and picture are replaced and the count stays at 3.
  EXPECT_NE(-1, SetComboExItem(combo, 1, "second", 4));
  EXPECT_EQ(3, Count());
  EXPECT_EQ("second", ItemText(1));
  EXPECT_EQ(4, image);
  EXPECT_EQ("zero", ItemText(0));
  EXPECT_EQ(3, image);
  EXPECT_EQ(-1, SetComboExItem(NULL, 0, "x", 0));
}

TEST(TextExtent, TheWidestLineAndTheNumberOfLines) {
  HDC dc = CreateCompatibleDC(NULL);
  ASSERT_TRUE(dc != NULL);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE wide = {};
  GetTextExtentPoint32A(dc, "abcd", 4, &wide);
  int lines = 0;
  SIZE size = MeasureMultilineText(dc, "ab\nabcd", lines);
  EXPECT_EQ(2, lines);
  EXPECT_EQ(wide.cx, size.cx);
  // The height returned is that of a single line, not of both; a caller multiplies by lines for
  // the whole block.
  EXPECT_EQ(wide.cy, size.cy);
  // A line break at the end opens another, empty line, so "abcd\n" counts as two. The empty text
  // below still counts as one line of width 0.
  size = MeasureMultilineText(dc, "abcd\n", lines);
  EXPECT_EQ(2, lines);
  EXPECT_EQ(wide.cx, size.cx);
  size = MeasureMultilineText(dc, "", lines);
  EXPECT_EQ(1, lines);
  EXPECT_EQ(0, size.cx);
  DeleteDC(dc);
}

// A menu would wait for the user: each call returns, and no menu window is
// left open.
TEST(ShellContextMenu, APathTheShellCannotParseShowsNothing) {
  CoInitialize(NULL);
  for (const char* path : {"Q:\\no\\such\\drive\\file.jpg", "", (const char*)NULL}) {
    ShowShellContextMenu(NULL, path, 10, 10);
    // "#32768" is the window class that Windows uses for menus.
    HWND menu = FindWindowA("#32768", NULL);
    EXPECT_FALSE(menu != NULL && IsWindowVisible(menu)) << (path ? path : "(null)");
  }
  CoUninitialize();
}

// Without a name nothing is handed to the system. An unknown alias returns
// at once; whether it was played cannot show here, since Wine accepts an
// asynchronous sound before it looks the alias up.
TEST(SystemSound, NoNamePlaysNothing) {
  EXPECT_FALSE(PlaySystemSoundAsync(""));
  EXPECT_FALSE(PlaySystemSoundAsync(NULL));
  // The result is left unchecked on purpose, as it depends on the system; the call just has to
  // return.
  PlaySystemSoundAsync("DekoramaNoSuchSound");
}

TEST(RegistryString, ReadsAndRetries) {
  HKEY key = NULL;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, "Software\\DekoramaTests\\Menus", &key));
  // The size of 7 is the six characters of the path plus the terminating zero.
  RegSetValueExA(key, "Path", 0, REG_SZ, (const BYTE*)"C:\\x\\y", 7);
  EXPECT_EQ("C:\\x\\y", std::string(ReadRegistryString(key, "Path", 779)));
  EXPECT_EQ("C:\\x\\y", std::string(ReadRegistryString(key, "Path", 100000)));
  EXPECT_EQ("", std::string(ReadRegistryString(key, "Missing", 779)));
  // Text longer than the limit gives an empty string instead of a shortened path, which might name
  // something else.
  EXPECT_EQ("", std::string(ReadRegistryString(key, "Path", 3)));  // does not fit
  // A text of exactly maxLength characters fits; one more does not.
  EXPECT_EQ("C:\\x\\y", std::string(ReadRegistryString(key, "Path", 6)));
  EXPECT_EQ("", std::string(ReadRegistryString(key, "Path", 5)));
  // A value stored without its terminator is still cut to maxLength.
  RegSetValueExA(key, "Bare", 0, REG_SZ, (const BYTE*)"abcdefgh", 6);
  // The value holds 6 bytes, "abcdef", with no zero behind them, so the reader has to end the
  // string itself.
  EXPECT_EQ("abcdef", std::string(ReadRegistryString(key, "Bare", 6)));
  RegCloseKey(key);
  // The inner key goes first, since RegDeleteKeyA does not remove a key that still has subkeys.
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\DekoramaTests\\Menus");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\DekoramaTests");
}

}  // namespace
