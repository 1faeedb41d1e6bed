// CBitmapStatic: the owner-drawn button used for picture buttons and
// picture frames. It draws up to four icons (main picture, overlay,
// background picture, spare), optionally a raised edge (sunken while
// pressed) and a small drop-down mark, on a background brush. Bitmaps are
// turned into icons when they are set, so drawing is always DrawIconEx.
//
// Use it on a button with the BS_OWNERDRAW style; the parent's WM_DRAWITEM
// reaches DrawItem through the class layer's reflection.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_BITMAPSTATIC_H
#define CONTROLS_BITMAPSTATIC_H

// Style flags.
enum {
  kBitmapEdge = 0x1,             // raised edge, sunken while pressed; 2-pixel margins
  kBitmapOverlay = 0x2,          // slot 1 stretched over the square, over the main picture
  kBitmapBackground = 0x4,       // slot 2 stretched over the square, under the main picture
  kBitmapNoFill = 0x10,          // no background fill, pictures drawn without a brush
  kBitmapWhiteTransparent = 0x20,  // bitmaps set later: white is transparent
  kBitmapWideMargin = 0x40,      // horizontal margin = width - height + 1
  kBitmapDropDown = 0x100,       // 12 x 12 drop-down mark at the bottom right
  kBitmapSquarePicture = 0x200,  // the main picture's box is made square
  kBitmapWholeClient = 0x800,    // draw in the whole client area, not a square
  kBitmapSmallDropDown = 0x1000  // 8 x 8 drop-down mark
};

class CBitmapStatic : public CButton {
  DECLARE_DYNAMIC(CBitmapStatic)

 public:
  // Looks a picture up by name (the program's image cache); the drop-down
  // mark is the picture "DDOWN". Set once by the program at start-up;
  // without a lookup, or without the picture, no mark is drawn.
  typedef HBITMAP (*PictureLookup)(const char* name);
  static void SetPictureLookup(PictureLookup lookup);

  CBitmapStatic();
  ~CBitmapStatic() override;

  int SetStyle(int flags);
  // Each returns 1. The slot keeps its own copy of the icon; the caller
  // keeps the one given. Replacing a picture repaints the button.
  int SetIcon(HICON icon, int slot);
  // scale: percent of the size the main picture takes (the rest becomes
  // the margins); xPercent / yPercent: offsets as percent of the size
  // (0 keeps the offset). size: null for the bitmap's own size.
  int SetBitmap(HBITMAP bitmap, int slot, int scale = 100, int xPercent = 0, int yPercent = 0,
                const SIZE* size = NULL);
  int SetBitmapResource(UINT id, int slot, int scale = 100, int xPercent = 0, int yPercent = 0);
  void SetBackgroundColor(COLORREF color);

  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int m_offsetX;
  int m_offsetY;
  int m_marginX;
  int m_marginY;
  HBRUSH m_background;  // owned
  HICON m_icons[4];     // owned: 0 main, 1 overlay, 2 background, 3 spare
  int m_style;
  CString m_text;  // not drawn

 protected:
  void DrawDropDownMark(HDC dc, const RECT& square);
};

#endif  // CONTROLS_BITMAPSTATIC_H
