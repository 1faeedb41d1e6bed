/*
 * Turns bitmaps and icons into icons owned by the button's slots, then paints them as layers of an
 * owner-drawn button. The setters do the conversion once; DrawItem only reads the slots, margins,
 * offsets, brush and style, and draws from back to front. SetStyle resets the margins and
 * SetBitmap reads the white-transparency flag while converting, so the style has to be set before
 * the bitmaps. The drop-down picture comes from a lookup shared by all buttons and is converted
 * again whenever the mark is drawn.
 */
#include "controls/BitmapStatic.h"

#include <vector>

#include "support/BitmapUtils.h"

IMPLEMENT_DYNAMIC(CBitmapStatic, CButton)

namespace {

// The bitmaps it returns are only read here, never deleted; they stay with whoever supplies the
// lookup.
CBitmapStatic::PictureLookup s_lookup = NULL;

const int kSlots = 4;

// An icon of cx x cy made from a scaled copy of the bitmap; with
// whiteTransparent the white pixels become transparent, else the icon is
// opaque. Null when the bitmap cannot be copied.
HICON MakeIcon(HBITMAP source, int cx, int cy, BOOL whiteTransparent) {
  if (source == NULL || cx <= 0 || cy <= 0) return NULL;
  HBITMAP copy = (HBITMAP)::CopyImage(source, IMAGE_BITMAP, cx, cy, LR_CREATEDIBSECTION);
  if (copy == NULL) return NULL;
  // Pixel and mask rows share the index y below, and CreateBitmap takes its rows from the top, so
  // the pixel rows have to run top-down too.
  BITMAPINFO info = TopDownInfo32(cx, cy);
  std::vector<DWORD> pixels((size_t)cx * cy);
  HDC screen = ::GetDC(NULL);
  int read = ::GetDIBits(screen, copy, 0, cy, pixels.data(), &info, DIB_RGB_COLORS);
  ::DeleteObject(copy);
  HICON icon = NULL;
  if (read == cy) {
    // Monochrome mask rows are padded to 16 bits; a set bit is transparent.
    int stride = ((cx + 15) / 16) * 2;
    // Starts all zero, that is fully opaque. For cx = 20 the stride is (35 / 16) * 2 = 4 bytes, so
    // 10 rows take 40 bytes.
    std::vector<BYTE> mask((size_t)stride * cy, 0);
    for (int y = 0; y < cy; ++y) {
      for (int x = 0; x < cx; ++x) {
        DWORD& pixel = pixels[(size_t)y * cx + x];
        // Drops the unused top byte, whose content is not guaranteed, so that the comparison with
        // white sees colour only.
        pixel &= 0xFFFFFF;
        // An icon is drawn by ANDing the mask and then XORing the colour: a set mask bit keeps the
        // screen pixel, and a colour of 0 leaves it unchanged.
        if (whiteTransparent && pixel == 0xFFFFFF) {
          // The leftmost pixel is the highest bit of its byte: x = 10 gives byte 1 and 0x80 >> 2 =
          // 0x20.
          mask[(size_t)y * stride + x / 8] |= (BYTE)(0x80 >> (x % 8));
          pixel = 0;  // transparent pixels are black in the colour part
        }
      }
    }
    HBITMAP color = ::CreateCompatibleBitmap(screen, cx, cy);
    HBITMAP maskBitmap = ::CreateBitmap(cx, cy, 1, 1, mask.data());
    if (color != NULL && maskBitmap != NULL &&
        ::SetDIBits(screen, color, 0, cy, pixels.data(), &info, DIB_RGB_COLORS) == cy) {
      ICONINFO parts = {TRUE, 0, 0, maskBitmap, color};
      icon = ::CreateIconIndirect(&parts);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not the icon was
    // made.
    if (color != NULL) ::DeleteObject(color);
    if (maskBitmap != NULL) ::DeleteObject(maskBitmap);
  }
  ::ReleaseDC(NULL, screen);
  return icon;
}

}  // namespace

void CBitmapStatic::SetPictureLookup(PictureLookup lookup) { s_lookup = lookup; }

CBitmapStatic::CBitmapStatic()
    : m_offsetX(0),
      m_offsetY(0),
      m_marginX(2),
      m_marginY(2),
      m_background(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE))),
      m_style(kBitmapEdge) {
  for (int slot = 0; slot < kSlots; ++slot) m_icons[slot] = NULL;
}

CBitmapStatic::~CBitmapStatic() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (m_icons[slot] != NULL) ::DestroyIcon(m_icons[slot]);
  }
  if (m_background != NULL) ::DeleteObject(m_background);
}

// Overwrites margins that SetBitmap derived from a scale. Icons already made keep the transparency
// they were converted with.
int CBitmapStatic::SetStyle(int flags) {
  m_style = flags;
  m_marginX = m_marginY = (flags & kBitmapEdge) ? 2 : 0;
  return 1;
}

int CBitmapStatic::SetIcon(HICON icon, int slot) {
  if (slot < 0 || slot >= kSlots) return 0;
  BOOL had = m_icons[slot] != NULL;
  if (had) ::DestroyIcon(m_icons[slot]);
  m_icons[slot] = icon != NULL ? ::CopyIcon(icon) : NULL;
  if (had && m_hWnd != NULL) Invalidate();
  return 1;
}

int CBitmapStatic::SetBitmap(HBITMAP bitmap, int slot, int scale, int xPercent, int yPercent,
                             const SIZE* size) {
  if (slot < 0 || slot >= kSlots) return 0;
  BOOL had = m_icons[slot] != NULL;
  if (had) ::DestroyIcon(m_icons[slot]);
  m_icons[slot] = NULL;
  BITMAP info;
  // With a null or invalid bitmap the slot stays empty, and the result is 1 all the same.
  if (bitmap != NULL && ::GetObjectA(bitmap, sizeof(info), &info) == sizeof(info)) {
    SIZE box = {info.bmWidth, info.bmHeight};
    if (size != NULL) box = *size;
    // The margins share out what the scale leaves over: a 40 x 20 box at 80 percent gives 32 x 16
    // and margins of 4 and 2. The icon is still made at the full box size; DrawItem shrinks it by
    // the margins. At 100 the margins stay as they are.
    if (scale != 100) {
      int scaledWidth = box.cx * scale / 100;
      int scaledHeight = scale * box.cy / 100;
      m_marginX = (box.cx - scaledWidth) / 2;
      m_marginY = (box.cy - scaledHeight) / 2;
    }
    if (xPercent != 0) m_offsetX = box.cx * xPercent / 100;
    if (yPercent != 0) m_offsetY = box.cy * yPercent / 100;
    m_icons[slot] = MakeIcon(bitmap, box.cx, box.cy, (m_style & kBitmapWhiteTransparent) != 0);
  }
  if (had && m_hWnd != NULL) Invalidate();
  return 1;
}

int CBitmapStatic::SetBitmapResource(UINT id, int slot, int scale, int xPercent, int yPercent) {
  CBitmap bitmap;
  bitmap.LoadBitmap(id);
  // SetBitmap keeps only the icon it makes, so the loaded bitmap need not outlive this call.
  return SetBitmap((HBITMAP)bitmap.m_hObject, slot, scale, xPercent, yPercent, NULL);
}

void CBitmapStatic::SetBackgroundColor(COLORREF color) {
  BOOL had = m_background != NULL;
  if (had) ::DeleteObject(m_background);
  m_background = ::CreateSolidBrush(color);
  if (had && m_hWnd != NULL) Invalidate();
}

void CBitmapStatic::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  CRect square;
  GetClientRect(&square);
  if ((m_style & kBitmapWholeClient) == 0) {
    // The square sits at the top left and takes the shorter side: a 60 x 24 client area gives 24 x
    // 24.
    int side = square.Width() < square.Height() ? square.Width() : square.Height();
    square.right = square.left + side;
    square.bottom = square.top + side;
  }
  HBRUSH brush = NULL;
  if ((m_style & kBitmapNoFill) == 0) {
    ::FillRect(dc, &square, m_background);
    brush = m_background;
  }
  HBRUSH mainBrush = brush;
  if ((m_style & kBitmapBackground) && m_icons[2] != NULL) {
    ::DrawIconEx(dc, square.left, square.top, m_icons[2], square.Width(), square.Height(), 0, brush,
                 DI_NORMAL);
    // The main picture now lies over the background picture; drawn with a brush, its transparent
    // parts would show the brush colour instead.
    mainBrush = NULL;
  }
  if (m_icons[0] != NULL) {
    int mx = (m_style & kBitmapWideMargin) ? square.Width() - square.Height() + 1 : m_marginX;
    int my = m_marginY;
    CRect box = square;
    // Narrows the box of this layer only. With margins of 2, a 24 x 24 box leaves a 20 x 20
    // picture.
    if ((m_style & kBitmapSquarePicture) && box.Width() > box.Height()) box.right = box.left + box.Height();
    ::DrawIconEx(dc, box.left + mx + m_offsetX, box.top + my + m_offsetY, m_icons[0],
                 box.Width() - 2 * mx, box.Height() - 2 * my, 0, mainBrush, DI_NORMAL);
  }
  if ((m_style & kBitmapOverlay) && m_icons[1] != NULL) {
    ::DrawIconEx(dc, square.left, square.top, m_icons[1], square.Width(), square.Height(), 0, NULL,
                 DI_NORMAL);
  }
  if (m_style & (kBitmapDropDown | kBitmapSmallDropDown)) DrawDropDownMark(dc, square);
  if (m_style & kBitmapEdge) {
    ::DrawEdge(dc, &square, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
}

void CBitmapStatic::DrawDropDownMark(HDC dc, const RECT& square) {
  HBITMAP picture = s_lookup != NULL ? s_lookup("DDOWN") : NULL;
  BITMAP info;
  if (picture == NULL || ::GetObjectA(picture, sizeof(info), &info) != sizeof(info)) return;
  BOOL isSmall = (m_style & kBitmapSmallDropDown) != 0;
  int size = isSmall ? 8 : 12;
  // The small mark is scaled to 8 x 8 during conversion; the large one is converted at the
  // bitmap's own size and stretched to 12 x 12 when drawn. White is transparent in both, whatever
  // the style says.
  HICON mark = isSmall ? MakeIcon(picture, 8, 8, TRUE) : MakeIcon(picture, info.bmWidth, info.bmHeight, TRUE);
  if (mark == NULL) return;
  ::DrawIconEx(dc, square.right - size - 1, square.bottom - size - 1, mark, size, size, 0, NULL, DI_NORMAL);
  ::DestroyIcon(mark);
}
