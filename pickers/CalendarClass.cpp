#include "pickers/CalendarClass.h"

#include <commctrl.h>
#include <string.h>

#include <algorithm>

namespace {

// The scope whose class is registered (one at a time, on the dialog's
// thread) and the system calendar's procedure.
CCalendarClassScope* g_scope = NULL;
WNDPROC g_systemProc = NULL;

// The fonts that a bare handle-table index names. Under Wine that is every
// live font of the process; Windows checks the rest of a handle, so there
// none are found.
std::vector<HGDIOBJ> IndexedFonts() {
  std::vector<HGDIOBJ> fonts;
  for (ULONG_PTR index = 1; index < 0x10000; ++index) {
    if (GetObjectType((HGDIOBJ)index) == OBJ_FONT) fonts.push_back((HGDIOBJ)index);
  }
  return fonts;
}

// The whole handle of the object at a table index, or null. Under Wine the
// high word changes each time the entry is used anew, and a handle of an
// earlier use names nothing: a copy that someone else deleted, its entry
// since reused, is never taken for the object now there.
HGDIOBJ WholeHandle(HGDIOBJ index) {
  for (ULONG_PTR high = 1; high <= 0xFFFF; ++high) {
    const HGDIOBJ handle = (HGDIOBJ)((high << 16) | (ULONG_PTR)index);
    if (GetObjectType(handle) != 0) return handle;
  }
  return NULL;
}

BOOL IsBoldCopy(HGDIOBJ candidate, HGDIOBJ font) {
  LOGFONTA original, copy;
  if (GetObjectA(font, sizeof(original), &original) != sizeof(original)) return FALSE;
  if (GetObjectA(candidate, sizeof(copy), &copy) != sizeof(copy)) return FALSE;
  return copy.lfWeight == FW_BOLD && copy.lfHeight == original.lfHeight &&
         copy.lfWidth == original.lfWidth && copy.lfItalic == original.lfItalic &&
         copy.lfCharSet == original.lfCharSet &&
         strcmp(copy.lfFaceName, original.lfFaceName) == 0;
}

}  // namespace

CCalendarClassScope::CCalendarClassScope(HINSTANCE instance)
    : m_instance(instance), m_registered(FALSE) {
  WNDCLASSEXA calendar;
  ZeroMemory(&calendar, sizeof(calendar));
  calendar.cbSize = sizeof(calendar);
  if (g_scope != NULL || !GetClassInfoExA(instance, MONTHCAL_CLASSA, &calendar)) return;
  g_systemProc = calendar.lpfnWndProc;
  calendar.lpfnWndProc = CalendarProc;
  calendar.hInstance = instance;
  calendar.style &= ~CS_GLOBALCLASS;
  calendar.lpszClassName = MONTHCAL_CLASSA;
  m_registered = RegisterClassExA(&calendar) != 0;
  if (m_registered) g_scope = this;
}

CCalendarClassScope::~CCalendarClassScope() {
  if (!m_registered) return;
  UnregisterClassA(MONTHCAL_CLASSA, m_instance);
  g_scope = NULL;
  for (HGDIOBJ copy : m_boldCopies) {
    if (GetObjectType(copy) == OBJ_FONT) DeleteObject(copy);
  }
}

LRESULT CALLBACK CCalendarClassScope::CalendarProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  CCalendarClassScope* scope = g_scope;
  if (message != WM_SETFONT || wParam == 0 || scope == NULL)
    return CallWindowProcA(g_systemProc, hwnd, message, wParam, lParam);
  const std::vector<HGDIOBJ> before = IndexedFonts();
  const LRESULT result = CallWindowProcA(g_systemProc, hwnd, message, wParam, lParam);
  for (HGDIOBJ font : IndexedFonts()) {
    const bool old = std::find(before.begin(), before.end(), font) != before.end();
    if (old || !IsBoldCopy(font, (HGDIOBJ)wParam)) continue;
    const HGDIOBJ copy = WholeHandle(font);
    if (copy != NULL) scope->m_boldCopies.push_back(copy);
  }
  return result;
}
