// The program's pictures as the program loads them: the strip of the
// image list (bitmap 188) with white as its mask colour, the bitmaps of
// the menus, buttons and notes, and the icons. The slots that something
// uses (DK_USED_SLOTS, from resources/dekorama/Pictures.md) must each show
// a picture of their own. A gallery of the strip, drawn on a light and on
// a dark ground, is kept in test-screenshots beside the test program.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/dekorama/DekoramaIds.h"
#include "resources/dekorama/NotesIds.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "tests/support/GdiTestImages.h"

namespace {

const int kUsedSlots[] = {DK_USED_SLOTS};
const COLORREF kGrounds[2] = {RGB(255, 0, 255), RGB(0, 255, 0)};

// A 32-bit top-down DIB section to draw into and read back.
class Canvas {
 public:
  Canvas(int width, int height) : m_width(width), m_height(height) {
    m_dc = CreateCompatibleDC(NULL);
    m_bitmap = gdi_test::MakeTopDownSection(width, height, &m_bits);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return m_dc; }
  void Fill(const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
  }
  void Fill(COLORREF colour) {
    const RECT all = {0, 0, m_width, m_height};
    Fill(all, colour);
  }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const DWORD v = m_bits[y * m_width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Writes the canvas as a 24-bit bitmap file.
  bool Save(const std::string& path) const {
    GdiFlush();
    const int stride = (m_width * 3 + 3) & ~3;
    std::vector<BYTE> rows(stride * m_height, 0);
    for (int y = 0; y < m_height; ++y) {
      BYTE* row = &rows[(m_height - 1 - y) * stride];
      for (int x = 0; x < m_width; ++x) memcpy(row + x * 3, &m_bits[y * m_width + x], 3);
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = m_width;
    header.biHeight = m_height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + (DWORD)rows.size();
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof(file), &written, NULL) &&
              WriteFile(out, &header, sizeof(header), &written, NULL) &&
              WriteFile(out, rows.data(), (DWORD)rows.size(), &written, NULL);
    CloseHandle(out);
    return ok;
  }

 private:
  int m_width, m_height;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  DWORD* m_bits = NULL;
};

// The pixels of one picture drawn on two grounds: a pixel that takes the
// ground's colour on both is left out by the mask.
struct Picture {
  std::vector<COLORREF> pixels;  // on the first ground
  int masked = 0;
  int shown = 0;
};

template <typename Draw>
Picture Take(int width, int height, Draw draw) {
  Picture picture;
  Canvas first(width, height), second(width, height);
  first.Fill(kGrounds[0]);
  second.Fill(kGrounds[1]);
  draw(first.dc());
  draw(second.dc());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF a = first.At(x, y), b = second.At(x, y);
      picture.pixels.push_back(a);
      if (a == kGrounds[0] && b == kGrounds[1]) {
        ++picture.masked;
      } else {
        ++picture.shown;
      }
    }
  }
  return picture;
}

// The image list as the program builds it: 16 x 16, 16-bit colour with a
// mask, the strip added with white as the mask colour.
HIMAGELIST LoadProgramImageList() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, 0, 2);
  HBITMAP strip = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_IMAGE_LIST));
  if (list != NULL && strip != NULL) ImageList_AddMasked(list, strip, RGB(255, 255, 255));
  if (strip != NULL) DeleteObject(strip);
  return list;
}

Picture SlotPicture(HIMAGELIST list, int slot) {
  return Take(16, 16, [&](HDC dc) { ImageList_Draw(list, slot, dc, 0, 0, ILD_TRANSPARENT); });
}

// A bitmap resource drawn with white as its mask colour, as the menus'
// and buttons' pictures are shown.
Picture BitmapPicture(UINT id, SIZE* size) {
  HBITMAP bitmap = (HBITMAP)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                       0, 0, LR_CREATEDIBSECTION);
  BITMAP info = {};
  if (bitmap == NULL || !GetObject(bitmap, sizeof(info), &info)) return Picture();
  *size = {info.bmWidth, info.bmHeight};
  Picture picture = Take(info.bmWidth, info.bmHeight, [&](HDC dc) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    TransparentBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth,
                   info.bmHeight, RGB(255, 255, 255));
    SelectObject(source, old);
    DeleteDC(source);
  });
  DeleteObject(bitmap);
  return picture;
}

Picture IconPicture(UINT id, int size) {
  HICON icon =
      (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
  if (icon == NULL) return Picture();
  Picture picture = Take(size, size, [&](HDC dc) {
    DrawIconEx(dc, 0, 0, icon, size, size, 0, NULL, DI_NORMAL);
  });
  DestroyIcon(icon);
  return picture;
}

bool Coloured(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return abs(r - g) > 24 || abs(g - b) > 24 || abs(r - b) > 24;
}
bool Red(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60; }

// Pixels of a 16 x 16 picture in the square at (left, top) of the given
// side that are shown and pass the test.
int CountIn(const Picture& p, int left, int top, int side, bool (*test)(COLORREF)) {
  int n = 0;
  for (int y = top; y < top + side; ++y) {
    for (int x = left; x < left + side; ++x) {
      const COLORREF c = p.pixels[y * 16 + x];
      if (c != kGrounds[0] && test(c)) ++n;
    }
  }
  return n;
}
int CountColoured(const Picture& p, int left, int top, int side) {
  return CountIn(p, left, top, side, Coloured);
}
int CountRed(const Picture& p, int left, int top, int side) { return CountIn(p, left, top, side, Red); }

std::string ScreenshotFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  folder = folder.substr(0, folder.find_last_of('\\') + 1) + "test-screenshots";
  CreateDirectoryA(folder.c_str(), NULL);
  return folder;
}

class PicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    m_list = LoadProgramImageList();
    ASSERT_TRUE(m_list != NULL);
  }
  void TearDown() override { ImageList_Destroy(m_list); }
  HIMAGELIST m_list = NULL;
};

TEST_F(PicturesTest, EveryUsedSlotShowsAPictureOfItsOwn) {
  ASSERT_EQ(DK_SLOT_COUNT, ImageList_GetImageCount(m_list));
  std::vector<Picture> pictures;
  for (int slot : kUsedSlots) {
    pictures.push_back(SlotPicture(m_list, slot));
    // Neither empty nor a full square: the mask leaves the ground round it.
    EXPECT_GT(pictures.back().shown, 0) << "slot " << slot;
    EXPECT_GT(pictures.back().masked, 0) << "slot " << slot;
  }
  const int count = (int)pictures.size();
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      EXPECT_NE(pictures[i].pixels, pictures[j].pixels)
          << "slots " << kUsedSlots[i] << " and " << kUsedSlots[j] << " show the same picture";
    }
  }
  // A disabled image is the image without colour, with a red "no entry"
  // badge in the bottom-right corner; the enabled JPEG has colour there
  // and none of that red.
  const Picture jpeg = SlotPicture(m_list, 19), disabled = SlotPicture(m_list, 78);
  EXPECT_GT(CountColoured(jpeg, 0, 0, 8), 0);
  EXPECT_EQ(0, CountColoured(disabled, 0, 0, 8));
  EXPECT_GT(CountRed(disabled, 8, 8, 8), 8);
  EXPECT_EQ(0, CountRed(jpeg, 0, 0, 16));
}

TEST_F(PicturesTest, MenuButtonAndNotePicturesAreMaskedAndDistinct) {
  struct Bitmap {
    UINT id;
    int size;
    bool opaque;  // drawn on a ground of its own
  };
  const Bitmap bitmaps[] = {
      {IDB_MENU_OPTIONS, 16}, {IDB_MENU_HELP, 16}, {IDB_MENU_ABOUT, 16},
      {IDB_MENU_LIST, 16}, {IDB_MENU_CLOCKS, 16}, {IDB_TW_ADD_TEMPLATE, 16},
      {IDB_TW_REMOVE_IMAGE, 16}, {IDB_TW_SET_WALLPAPER, 16}, {IDB_TW_SORT, 16},
      {IDB_TW_ADD, 16}, {IDB_TW_SYNC, 16}, {IDB_TW_CLEAR, 16},
      {IDB_TW_DELETE_FILE, 16}, {IDB_TW_MORE, 16}, {IDB_TW_NEW_THEME, 32},
      {IDB_TW_ADD_FOLDER, 32}, {IDB_TW_ADD_IMAGES, 32}, {IDB_TW_ARCHIVE, 32},
      {IDB_TW_THEME_MENU, 32}, {IDB_TW_SORT_MENU, 32}, {IDB_TW_SYNC_MENU, 32},
      {IDB_NOTE_CLEAR_HISTORY, 16}, {IDB_NOTE_BG_ROW, 16}, {IDB_NOTE_SAVE_ITEM, 16},
      {IDB_NOTE_DELETE_ITEM, 16}, {IDB_NOTE_TEXT_ROW, 16}, {IDB_NOTE_FONT_ROW, 16},
      {IDB_NOTE_FONT_BUTTON, 16}, {IDB_NOTE_NO_ICON, 48, true}, {IDI_NOTE_DELETE, 16},
      {IDI_NOTE_SAVE, 16}, {IDI_NOTE_LAYOUT, 16}, {IDI_NOTE_LAYOUT_BUTTON, 16},
      {IDI_NOTE_TYPE_BUTTON, 16}};
  std::vector<Picture> pictures;
  for (const Bitmap& b : bitmaps) {
    SIZE size = {0, 0};
    pictures.push_back(BitmapPicture(b.id, &size));
    EXPECT_EQ(b.size, size.cx) << "bitmap " << b.id;
    EXPECT_EQ(b.size, size.cy) << "bitmap " << b.id;
    EXPECT_GT(pictures.back().shown, 0) << "bitmap " << b.id;
    if (!b.opaque) {
      EXPECT_GT(pictures.back().masked, 0) << "bitmap " << b.id;
    }
  }
  const int count = (int)pictures.size();
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      EXPECT_NE(pictures[i].pixels, pictures[j].pixels)
          << "bitmaps " << bitmaps[i].id << " and " << bitmaps[j].id << " are the same picture";
    }
  }
}

TEST_F(PicturesTest, TrayIconsAreTheLandscapeWithADifferentBadgeEach) {
  const UINT icons[] = {IDI_MAIN, IDI_CHANGING, IDI_BUSY, IDI_UPDATE_CHECK};
  for (int size : {16, 32, 48}) {
    std::vector<Picture> pictures;
    for (UINT id : icons) {
      pictures.push_back(IconPicture(id, size));
      EXPECT_GT(pictures.back().shown, size * size / 2) << "icon " << id << " at " << size;
    }
    // The landscape's top left is the same in all four; the bottom right
    // corner, where the badge sits, differs.
    const int same = size * 3 / 8;
    for (size_t i = 1; i < pictures.size(); ++i) {
      for (int y = 0; y < same; ++y) {
        for (int x = 0; x < same; ++x) {
          ASSERT_EQ(pictures[0].pixels[y * size + x], pictures[i].pixels[y * size + x])
              << "icon " << icons[i] << " at " << size << ": " << x << "," << y;
        }
      }
      for (size_t j = 0; j < i; ++j) EXPECT_NE(pictures[i].pixels, pictures[j].pixels);
    }
  }
}

// The gallery: every slot at twice its size on a light and on a dark
// ground (a selected row), 24 a row.
TEST_F(PicturesTest, GalleryOfTheImageListIsKept) {
  const int perRow = 24, cell = 40, rows = (DK_SLOT_COUNT + perRow - 1) / perRow;
  Canvas gallery(perRow * cell, rows * cell * 2);
  gallery.Fill(RGB(255, 255, 255));
  Canvas one(16, 16);
  for (int slot = 0; slot < DK_SLOT_COUNT; ++slot) {
    const int x = (slot % perRow) * cell, y = (slot / perRow) * cell * 2;
    const COLORREF grounds[2] = {RGB(255, 255, 255), RGB(10, 36, 106)};
    for (int g = 0; g < 2; ++g) {
      one.Fill(grounds[g]);
      ImageList_Draw(m_list, slot, one.dc(), 0, 0, ILD_TRANSPARENT);
      const RECT back = {x, y + g * cell, x + cell, y + (g + 1) * cell};
      gallery.Fill(back, grounds[g]);
      StretchBlt(gallery.dc(), x + 4, y + g * cell + 4, 32, 32, one.dc(), 0, 0, 16, 16, SRCCOPY);
    }
  }
  const std::string path = ScreenshotFolder() + "\\imagelist-gallery.bmp";
  EXPECT_TRUE(gallery.Save(path)) << path;
}

}  // namespace
