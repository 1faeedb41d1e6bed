// GDI wrappers: objects (bitmap, font, brush, pen, region), device
// contexts, and the wait cursor.
//
// A wrapper owns its handle: the destructor deletes the GDI object or the
// DC it created. FromHandle gives a temporary wrapper (deleted when the
// thread's message loop is idle, never owning the handle); SelectObject
// returns the previously selected object that way.
#include "classlib/Core.h"
#include "classlib/Object.h"

#ifndef CLASSLIB_GDI_H
#define CLASSLIB_GDI_H

class CWnd;
class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() : m_hObject(NULL) {}
  ~CGdiObject() override { DeleteObject(); }
  // Copying is barred because two wrappers with one handle would each delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  static CGdiObject* FromHandle(HGDIOBJ handle);

  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // The structure to pass depends on the kind of object; the bitmap, font, brush and pen classes
  // offer typed versions. Returns the number of bytes written, or 0 on failure.
  int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  BOOL CreateStockObject(int index);
};

// Select a bitmap out of its DC before this wrapper replaces or deletes it, because GDI does not
// delete a bitmap that is still selected. A bitmap can also be selected into only one DC at a
// time.
class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  operator HBITMAP() const { return (HBITMAP)m_hObject; }
  static CBitmap* FromHandle(HBITMAP handle);

  // From the resources (AfxGetResourceHandle).
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCSTR name);
  // A null module handle selects the system's predefined bitmaps instead of the program's
  // resources.
  BOOL LoadOEMBitmap(UINT id) { return Attach(::LoadBitmapA(NULL, MAKEINTRESOURCEA(id))); }
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL CreateBitmapIndirect(LPBITMAP bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
  // The bitmap takes its colour format from dc. A new memory DC holds a monochrome bitmap, so pass
  // the window's DC, or null for the screen, when colour is wanted.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* info) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), info); }
  DWORD SetBitmapBits(DWORD count, const void* bits) {
    return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, count, bits);
  }
  DWORD GetBitmapBits(DWORD count, LPVOID bits) const {
    return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, count, bits);
  }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  operator HFONT() const { return (HFONT)m_hObject; }
  static CFont* FromHandle(HFONT handle);

  // GDI picks the closest font it has when the font is selected, so TRUE does not prove that the
  // named face exists.
  BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                strikeOut, charSet, outPrecision, clipPrecision, quality,
                                pitchAndFamily, faceName));
  }
  // A font of pointSize tenths of a point on dc (the screen when null).
  BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = NULL);
  int GetLogFont(LOGFONTA* font) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), font); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() {}
  // A constructor cannot return failure: if the brush was not created, GetSafeHandle gives null.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  operator HBRUSH() const { return (HBRUSH)m_hObject; }
  static CBrush* FromHandle(HBRUSH handle);

  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
  BOOL CreatePatternBrush(CBitmap* bitmap) {
    return Attach(::CreatePatternBrush((HBITMAP)bitmap->m_hObject));
  }
  BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
  int GetLogBrush(LOGBRUSH* brush) const { return ::GetObjectA(m_hObject, sizeof(LOGBRUSH), brush); }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() {}
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  operator HPEN() const { return (HPEN)m_hObject; }
  static CPen* FromHandle(HPEN handle);

  // Width 0 gives a one-pixel pen at any scaling. Dashed and dotted styles hold only up to a width
  // of one; a wider pen of those styles draws solid.
  BOOL CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
  }
  BOOL CreatePenIndirect(LPLOGPEN pen) { return Attach(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) const { return ::GetObjectA(m_hObject, sizeof(LOGPEN), pen); }
};

// The create methods make a new region, while SetRectRgn, CombineRgn, CopyRgn and OffsetRgn change
// the one already held. Those four therefore need a wrapper that is not empty; a region created as
// (0, 0, 0, 0) is enough to receive a result.
class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  operator HRGN() const { return (HRGN)m_hObject; }
  static CRgn* FromHandle(HRGN handle);

  // The right and bottom edges lie outside the region: (0, 0, 10, 10) covers pixels 0 to 9 each
  // way.
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
  }
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
  }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
  void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
  // This region receives the result and loses its earlier shape; it may also be one of the
  // sources. a must be given, while b may be null only for RGN_COPY, which ignores it. The return
  // value is the kind of region produced (NULLREGION, SIMPLEREGION or COMPLEXREGION), or ERROR.
  int CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)a->m_hObject, b == NULL ? NULL : (HRGN)b->m_hObject,
                        mode);
  }
  int CopyRgn(CRgn* source) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)source->m_hObject, NULL, RGN_COPY);
  }
  BOOL EqualRgn(CRgn* other) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)other->m_hObject); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
  int GetRgnBox(LPRECT rect) const { return ::GetRgnBox((HRGN)m_hObject, rect); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
  BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion((HRGN)m_hObject, rect); }
};

// Most methods pass m_hDC straight to GDI, so drawing depends on the pen, brush, font, colours and
// modes set in the DC beforehand. The destructor calls DeleteDC, which suits DCs from CreateDC or
// CreateCompatibleDC; the subclasses for borrowed DCs detach theirs first. Put the original
// objects back before deleting the ones that were selected.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() : m_hDC(NULL) {}
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hdc);

  BOOL Attach(HDC hdc);
  HDC Detach();
  // Compatible with dc, or with the screen when dc is null.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
    return Attach(::CreateDCA(driver, device, output, init));
  }
  BOOL DeleteDC();

  // Selection: the previous object, as a temporary wrapper.
  CGdiObject* SelectObject(CGdiObject* object);
  // The bitmap, font, brush and pen overloads differ from the general one in the class of the
  // wrapper they return. They read the argument's handle without a test, so it must not be null.
  CBitmap* SelectObject(CBitmap* bitmap);
  CFont* SelectObject(CFont* font);
  CBrush* SelectObject(CBrush* brush);
  CPen* SelectObject(CPen* pen);
  // Selecting a region sets the clipping, so the result is the kind of region and not a previous
  // object. GDI works with a copy, so the CRgn may be changed or deleted afterwards. Null removes
  // the clipping region.
  int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region == NULL ? NULL : (HRGN)region->m_hObject); }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  CGdiObject* SelectStockObject(int index);
  CBitmap* GetCurrentBitmap() const;
  CFont* GetCurrentFont() const;
  // Returns a level to hand to RestoreDC, or 0 on failure. Selections, colours, modes, origins and
  // clipping are saved together, and saves can be nested.
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the level from SaveDC, or -1 for the latest save. Levels saved after the one restored
  // are dropped.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // The colour, mode and alignment setters here return the former value; keep it to undo the
  // change.
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetWindowOrg(int x, int y);
  // Converts in place under the current mapping mode and origins. A RECT is laid out as two
  // points, so it can be cast and passed with a count of 2.
  BOOL DPtoLP(LPPOINT points, int count = 1) const { return ::DPtoLP(m_hDC, points, count); }
  BOOL LPtoDP(LPPOINT points, int count = 1) const { return ::LPtoDP(m_hDC, points, count); }

  // The region is in device units, unlike the logical coordinates of IntersectClipRect and
  // ExcludeClipRect.
  int SelectClipRgn(CRgn* region) { return SelectObject(region); }
  // This can only narrow the clipping. To widen it again, use RestoreDC or select a null region.
  int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
  int IntersectClipRect(LPCRECT rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
  int ExcludeClipRect(LPCRECT rect) {
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

  BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, LPINT widths) {
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, length, widths);
  }
  // A length of -1 means null-terminated text. rect is not const because DT_CALCRECT writes the
  // measured size into it instead of drawing.
  int DrawText(LPCSTR text, int length, LPRECT rect, UINT format) {
    return ::DrawTextA(m_hDC, text, length, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, (HBRUSH)brush->m_hObject); }
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, (HBRUSH)brush->m_hObject); }
  void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  // A one-pixel frame: top and left in one colour, bottom and right in
  // the other.
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    return ::DrawFrameControl(m_hDC, rect, type, state);
  }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL FillRgn(CRgn* region, CBrush* brush) {
    return ::FillRgn(m_hDC, (HRGN)region->m_hObject, (HBRUSH)brush->m_hObject);
  }
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    return ::FrameRgn(m_hDC, (HRGN)region->m_hObject, (HBRUSH)brush->m_hObject, width, height);
  }

  // source may be null for raster operations that use no source, such as BLACKNESS or PATCOPY.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source == NULL ? NULL : source->m_hDC, xSrc, ySrc, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source == NULL ? NULL : source->m_hDC, xSrc, ySrc,
                        srcWidth, srcHeight, rop);
  }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
  }
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  CPoint MoveTo(int x, int y);
  // Draws from the current position up to but not including (x, y), then makes that point the
  // current position. MoveTo sets the start.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  // The outline uses the selected pen and the inside the selected brush; select NULL_PEN or
  // NULL_BRUSH to leave one out.
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
  }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
};

// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the
// destructor.
class CPaintDC : public CDC {
 public:
  // Create one only while handling WM_PAINT. BeginPaint clears the update region, without which
  // WM_PAINT would keep coming. wnd must not be null.
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint and needed again by EndPaint; rcPaint tells which area needs drawing.
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

// The client-area DC of a window (GetDC / ReleaseDC).
class CClientDC : public CDC {
 public:
  // If the window handle is null, GetDC gives the DC of the whole screen.
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// The whole-window DC of a window (GetWindowDC / ReleaseDC).
class CWindowDC : public CDC {
 public:
  // The origin is the window's top-left corner and not the client area's, so the frame and title
  // bar can be drawn.
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

// Shows the hourglass for the object's lifetime and restores the cursor
// that was shown before.
class CWaitCursor {
 public:
  // Give the object a name: an unnamed temporary is destroyed at the end of its statement and the
  // hourglass goes with it. Objects can be nested, since the inner one saves and puts back the
  // outer one's hourglass.
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the hourglass again (after something changed the cursor).
  void Restore();

 private:
  // Restore leaves this unchanged, so the destructor still brings back the cursor found at
  // construction.
  HCURSOR m_previous;
};

#endif  // CLASSLIB_GDI_H
