/*
 * Wraps a menu handle in an owning object: handles enter through Attach, which the load functions
 * also use, and leave through Detach, which DestroyMenu uses before destroying. The remaining
 * methods pass the held handle to the menu API, converting bitmap, string and window objects to
 * what it takes.
 */
#include "classlib/Menu.h"

#include "classlib/Gdi.h"
#include "classlib/TempObjects.h"
#include "classlib/WinApp.h"
#include "classlib/Wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu* CMenu::FromHandle(HMENU menu) {
  return classlib_detail::TempFromHandle<CMenu, HMENU>(menu, [](CMenu* m, HMENU h) { m->m_hMenu = h; });
}

BOOL CMenu::Attach(HMENU menu) {
  // Refuses a null handle, so a failed load comes back as FALSE, and refuses to replace a menu
  // already held.
  if (menu == NULL || m_hMenu != NULL) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = NULL;
  return menu;
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))); }

BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(AfxGetResourceHandle(), name)); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == NULL) return FALSE;
  // Detach clears the member first, so a later call, such as the destructor's, finds nothing to
  // destroy.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CBitmap* bitmap) {
  // With MF_BITMAP the API reads the text argument as a bitmap handle; bitmap must not be null.
  return ::AppendMenuA(m_hMenu, flags | MF_BITMAP, id, (LPCSTR)bitmap->m_hObject);
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  // Without a buffer the call returns the length; the second call adds one for the terminator.
  int length = ::GetMenuStringA(m_hMenu, id, NULL, 0, flags);
  char* buffer = text.GetBuffer(length < 0 ? 0 : length);
  if (buffer == NULL) return 0;
  int copied = ::GetMenuStringA(m_hMenu, id, buffer, length + 1, flags);
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
  return text.GetLength();
}

BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked,
                               const CBitmap* checked) {
  return ::SetMenuItemBitmaps(m_hMenu, position, flags,
                              unchecked == NULL ? NULL : (HBITMAP)unchecked->m_hObject,
                              checked == NULL ? NULL : (HBITMAP)checked->m_hObject);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) const {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, CWnd::SafeHwnd(owner), rect);
}
