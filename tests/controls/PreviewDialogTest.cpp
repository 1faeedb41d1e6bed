// The preview file dialog in a Wine desktop: a worker thread clicks into
// the dialog's file list with xdotool and reads the pane's pixels and the
// information line while the test's main thread runs the dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Win.h"
#include "controls/PreviewFileDialog.h"
#include "resources/controls/DialogIds.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/support/XdoKeys.h"

namespace {

// Writes a 24-bit bitmap file of one colour.
bool WriteSolidBitmap(const std::string& path, int width, int height, COLORREF color) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
  // 16, while 200 gives 600 and needs no padding.
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = stride * height;
  file.bfType = 0x4D42;
  // The pixels follow the two headers directly, as a 24-bit bitmap needs no colour table.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<BYTE> pixels(info.biSizeImage, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel is stored blue, green, red, the reverse of the order in the name RGB.
      BYTE* p = &pixels[y * stride + x * 3];
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
  FILE* out = fopen(path.c_str(), "wb");
  if (out == NULL) return false;
  fwrite(&file, sizeof(file), 1, out);
  fwrite(&info, sizeof(info), 1, out);
  fwrite(pixels.data(), 1, pixels.size(), out);
  // Closing flushes the buffered data, so a failure at that point is reported as well.
  return fclose(out) == 0;
}

// A source that records every file it is given.
class RecordingPreview : public CImagePreview {
 public:
  // The base class runs first, so the preview works as usual; the path is then recorded, empty
  // ones included. It must not be null, as a std::string is made from it.
  void SetFile(const char* path) override {
    CImagePreview::SetFile(path);
    paths.push_back(path);
  }
  std::vector<std::string> paths;
};

// What to look for and the result: an id of 0 or a null class name switches that criterion off.
struct Found {
  int id;
  const char* className;
  HWND window;
};

// Returning FALSE ends the enumeration, so the first match wins. With both criteria given, either
// one is enough.
BOOL CALLBACK FindChild(HWND window, LPARAM data) {
  Found* found = (Found*)data;
  char name[64] = {0};
  ::GetClassNameA(window, name, sizeof(name));
  if ((found->id != 0 && ::GetDlgCtrlID(window) == found->id) ||
      (found->className != NULL && strcmp(name, found->className) == 0)) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows also visits nested children, so controls inside child dialogs are found. The
// result is NULL when nothing matches.
HWND FindDescendant(HWND parent, int id, const char* className) {
  Found found = {id, className, NULL};
  ::EnumChildWindows(parent, FindChild, (LPARAM)&found);
  return found.window;
}

std::string TextOf(HWND window) {
  char text[256] = {0};
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

// Checks the condition at least once, then every 50 ms. The unsigned subtraction stays right when
// the tick count wraps. Callers also use the condition to fill in window handles as it polls.
bool WaitFor(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(50);
  }
  return true;
}

class PreviewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test processes running at the same time out of each other's folder.
    folder = std::string(temp) + "dk_preview_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), NULL);
    CreateDirectoryA((folder + "\\sub").c_str(), NULL);
    // Red is 40 to 189, green 200 and blue 17 to 116, so green is always the strongest and the
    // colour can't be mistaken for a grey or white dialog surface.
    color = RGB(40 + GetTickCount() % 150, 200, 17 + GetCurrentProcessId() % 100);
    ASSERT_TRUE(WriteSolidBitmap(folder + "\\pic.bmp", 200, 100, color));
    FILE* text = fopen((folder + "\\note.txt").c_str(), "w");
    ASSERT_TRUE(text != NULL);
    fputs("not a picture", text);
    fclose(text);
  }
  // RemoveDirectory takes only empty folders, so the files and the subfolder go before the folder
  // itself.
  void TearDown() override {
    DeleteFileA((folder + "\\pic.bmp").c_str());
    DeleteFileA((folder + "\\note.txt").c_str());
    RemoveDirectoryA((folder + "\\sub").c_str());
    RemoveDirectoryA(folder.c_str());
  }

  std::string folder;
  COLORREF color;
};

// Screen centre of an item of the file list, or (-1, -1).
POINT ItemCentre(HWND list, const char* name) {
  POINT centre = {-1, -1};
  LVFINDINFOA find = {};
  // A prefix is enough: "pic" finds "pic.bmp" whether or not the list shows extensions.
  find.flags = LVFI_PARTIAL | LVFI_STRING;
  find.psz = name;
  // Starting at -1 searches from the first item.
  const int index = (int)::SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  if (index < 0) return centre;
  RECT rect = {};
  // The message reads the wanted part of the item from rect.left before it overwrites the
  // rectangle.
  rect.left = LVIR_LABEL;
  if (!::SendMessageA(list, LVM_GETITEMRECT, index, (LPARAM)&rect)) return centre;
  centre.x = (rect.left + rect.right) / 2;
  centre.y = (rect.top + rect.bottom) / 2;
  ::ClientToScreen(list, &centre);
  return centre;
}

// Moves the real pointer, so the point must be in screen coordinates. A count of 2, with 80 ms
// between the clicks, makes a double-click.
void Click(POINT at, int count = 1) {
  RunXdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click --repeat " +
             std::to_string(count) + " --delay 80 1");
}

TEST_F(PreviewDialogTest, ShowsTheClickedPictureOnEveryOpening) {
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    RecordingPreview preview;
    // A title of its own for each opening keeps FindWindow from picking up the previous dialog.
    const std::string title = "Preview test " + std::to_string(opening);
    CPreviewFileDialog dialog(&preview, TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                              "All files (*.*)|*.*||");
    std::string start = folder + "\\";
    // The dialog gets bare pointers into start and title, so both strings must outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    dialog.m_ofn.lpstrTitle = title.c_str();

    std::vector<std::string> failures;
    // The worker only collects its failures; the main thread reports them after the join, so the
    // vector needs no lock.
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) failures.push_back(what);
    };
    // Started before DoModal, which holds the main thread until the dialog closes.
    std::thread driver([&] {
      HWND explorer = NULL;
      WaitFor([&] { return (explorer = FindWindowA(NULL, title.c_str())) != NULL; }, 15000);
      if (explorer == NULL) return failures.push_back("no dialog");
      HWND info = NULL, list = NULL;
      // The list is filled some time after the window appears, so the wait also asks for the
      // picture's item to have a position.
      WaitFor([&] {
        info = FindDescendant(explorer, IDC_PREVIEW_INFO, NULL);
        list = FindDescendant(explorer, 0, "SysListView32");
        return info != NULL && list != NULL && ItemCentre(list, "pic").x >= 0;
      }, 10000);
      if (info == NULL || list == NULL) return failures.push_back("no info line or list");
      HWND child = ::GetParent(info);
      HWND check6001 = FindDescendant(explorer, IDC_PREVIEW_CHECK, NULL);
      // The pane is relative to the info line's parent; its two corners are mapped to the screen
      // below, for comparison with the list and for reading pixels.
      CRect pane = dialog.m_pane;
      ::MapWindowPoints(child, NULL, (POINT*)&pane, 2);
      RECT listRect;
      ::GetWindowRect(list, &listRect);
      check(pane.Width() > 20 && pane.Height() > 20, "pane has a size");
      check(pane.left >= listRect.right || pane.top >= listRect.bottom, "pane beside the list");
      POINT centre = pane.CenterPoint();
      HDC screen = ::GetDC(NULL);
      // Reads the screen itself, so the picture must really be visible, not just loaded.
      auto centreIs = [&](COLORREF wanted) { return ::GetPixel(screen, centre.x, centre.y) == wanted; };

      Click(ItemCentre(list, "pic"));
      check(WaitFor([&] { return TextOf(info) == "200 x 100" && centreIs(color); }, 8000),
            "picture shown: " + TextOf(info));
      Click(ItemCentre(list, "note"));
      check(WaitFor([&] { return TextOf(info).empty() && !centreIs(color); }, 8000),
            "text file shows nothing");
      ::SendMessageA(check6001, BM_CLICK, 0, 0);
      Click(ItemCentre(list, "pic"));
      // A fixed pause, since the pane is already empty here: waiting for emptiness would succeed
      // at once and miss a picture that comes up late.
      Sleep(800);
      check(TextOf(info).empty() && !centreIs(color), "unticked shows nothing");
      // Ticked again: the next selection change shows the picture.
      ::SendMessageA(check6001, BM_CLICK, 0, 0);
      // The picture is still the selected item, so another file is clicked first to make the next
      // click a selection change.
      Click(ItemCentre(list, "note"));
      Sleep(500);
      Click(ItemCentre(list, "pic"));
      check(WaitFor([&] { return centreIs(color); }, 8000), "ticked again shows it");
      // Taken before the double-click, so that any later call to the source shows up as growth.
      const size_t before = preview.paths.size();
      Click(ItemCentre(list, "sub"), 2);
      check(WaitFor([&] { return preview.paths.size() > before; }, 8000), "folder change");
      Sleep(800);
      check(TextOf(info).empty() && !centreIs(color), "new folder shows nothing");
      ::ReleaseDC(NULL, screen);
      ::PostMessageA(explorer, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // The worker uses this scope's locals by reference and must end before they are read or
    // destroyed.
    driver.join();
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    // The new folder's first report was not previewed: the last path the
    // source got is the folder change's empty one.
    ASSERT_FALSE(preview.paths.empty());
    EXPECT_EQ("", preview.paths.back());
  }
}

// The dialog's notifications without a window: the path comes from the
// dialog's file buffer.
class CNotifiedDialog : public CPreviewFileDialog {
 public:
  explicit CNotifiedDialog(CPreviewSource* source) : CPreviewFileDialog(source, TRUE) {}
  // Puts a path where the dialog would leave the chosen file; lstrcpynA cuts it to fit and always
  // terminates it.
  void Name(const std::string& path) {
    lstrcpynA(m_ofn.lpstrFile, path.c_str(), (int)m_ofn.nMaxFile);
  }
  // These call the handlers directly, in the order the test picks, with no dialog open.
  void FolderChanged() { OnFolderChange(); }
  void FileNameChanged() { OnFileNameChange(); }
};

// The system reports a folder change as the dialog opens: the first file
// chosen after it is shown all the same; a folder shows nothing.
TEST_F(PreviewDialogTest, TheFirstFileAfterAFolderChangeIsShown) {
  RecordingPreview preview;
  CNotifiedDialog dialog(&preview);
  // The buffer must hold more than a single longest path, and Name relies on its size.
  ASSERT_GT(dialog.m_ofn.nMaxFile, (DWORD)MAX_PATH);
  dialog.FolderChanged();
  dialog.Name(folder + "\\pic.bmp");
  dialog.FileNameChanged();
  // The handler runs on this thread, so the result can be read at once without waiting.
  EXPECT_EQ("200 x 100", std::string(preview.GetInfoText()));
  // Naming a folder after a picture must clear the earlier path and size, not leave them standing.
  dialog.Name(folder + "\\sub");
  dialog.FileNameChanged();
  EXPECT_EQ("", std::string(preview.m_path));
  EXPECT_EQ("", std::string(preview.GetInfoText()));
}

}  // namespace
