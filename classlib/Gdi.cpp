/*
 * Implements handle ownership for the GDI wrappers, the lookup of temporary wrappers, and helpers
 * for fonts, solid fills and 3D frames. Handles from the create and load functions go through
 * Attach, which turns a null handle into FALSE. The paint, client and window DCs attach a borrowed
 * DC in the constructor and detach it in the destructor, because it must go back through EndPaint
 * or ReleaseDC and not through the DeleteDC of the base destructor.
 */
#include "classlib/Gdi.h"

#include "classlib/TempObjects.h"
#include "classlib/WinApp.h"
#include "classlib/Wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

using classlib_detail::TempFromHandle;

namespace {

// The cast to HGDIOBJ lets one helper fill the m_hObject shared by the object classes. T is the
// caller's choice; the handle's real kind is not checked here.
template <class T, class H>
T* TempGdi(H handle) {
  return TempFromHandle<T, H>(handle, [](T* object, H h) { object->m_hObject = (HGDIOBJ)h; });
}

}  // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return TempGdi<CGdiObject>(handle); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return TempGdi<CBitmap>(handle); }
CFont* CFont::FromHandle(HFONT handle) { return TempGdi<CFont>(handle); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return TempGdi<CBrush>(handle); }
CPen* CPen::FromHandle(HPEN handle) { return TempGdi<CPen>(handle); }
CRgn* CRgn::FromHandle(HRGN handle) { return TempGdi<CRgn>(handle); }

// The new handle is tested before the old object is deleted, so a failed create or load returns
// FALSE and leaves the wrapper with the object it had.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (handle == NULL) return FALSE;
  DeleteObject();
  m_hObject = handle;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  m_hObject = NULL;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == NULL) return FALSE;
  // Detach clears m_hObject first, so the wrapper is empty even when the system refuses the
  // deletion.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
  // Stock objects are not deleted, but DeleteObject ignores them safely.
  return Attach(::GetStockObject(index));
}

BOOL CBitmap::LoadBitmap(UINT id) {
  return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  if (dc != NULL) return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
  // Without a DC the screen's serves as the model; it is borrowed for the creation and must be
  // released.
  HDC screen = ::GetDC(NULL);
  BOOL made = Attach(::CreateCompatibleBitmap(screen, width, height));
  ::ReleaseDC(NULL, screen);
  return made;
}

// The divisor 720 is 72 points to the inch times ten. A pointSize of 120 at 96 dpi gives 120 * 96
// / 720 = 16, stored as -16. A face name that does not fit in LF_FACESIZE, with its terminator, is
// cut.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
  LOGFONTA font;
  ZeroMemory(&font, sizeof(font));
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  HDC hdc = dc != NULL ? dc->m_hDC : ::GetDC(NULL);
  // Tenths of a point to pixels, as a character height.
  font.lfHeight = -MulDiv(pointSize, ::GetDeviceCaps(hdc, LOGPIXELSY), 720);
  if (dc == NULL) ::ReleaseDC(NULL, hdc);
  return CreateFontIndirect(&font);
}

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC hdc) {
  return TempFromHandle<CDC, HDC>(hdc, [](CDC* dc, HDC h) { dc->m_hDC = h; });
}

// Unlike CGdiObject::Attach, this refuses to replace a DC already held, so Detach or DeleteDC must
// come first.
BOOL CDC::Attach(HDC hdc) {
  if (hdc == NULL || m_hDC != NULL) return FALSE;
  m_hDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hdc = m_hDC;
  m_hDC = NULL;
  return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  return Attach(::CreateCompatibleDC(dc == NULL ? NULL : dc->m_hDC));
}

BOOL CDC::DeleteDC() {
  if (m_hDC == NULL) return FALSE;
  return ::DeleteDC(Detach());
}

// object must not be null. Pass the returned wrapper back to restore the earlier selection before
// the message loop goes idle, and do not store it for longer.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, bitmap->m_hObject));
}

CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle((HFONT)::SelectObject(m_hDC, font->m_hObject));
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, brush->m_hObject));
}

CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pen->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT));
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old = {0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old = {0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, length, &size);
  return CSize(size);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  // An opaque ExtTextOut with no characters paints just the rectangle in the background colour, so
  // no brush has to be created. The DC's former background colour is put back afterwards.
  COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, NULL, 0, NULL);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT rect = {x, y, x + cx, y + cy};
  FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
             bottomRight);
}

// The top and left strips stop one pixel short, so the top-right and bottom-left corners take
// bottomRight. For a 10 by 5 frame at (0, 0), the top covers x 0 to 8, the left covers y 0 to 3,
// the right column is x = 9 and the bottom row is y = 4.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old = {0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(CWnd::SafeHwnd(wnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(CWnd::SafeHwnd(wnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(::LoadCursor(NULL, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor() { ::SetCursor(m_previous); }

void CWaitCursor::Restore() { ::SetCursor(::LoadCursor(NULL, IDC_WAIT)); }
