// Routines for the program's windows: pop-up menus with pictures, ComboBoxEx
// items, the size of multi-line text, the Explorer context menu of a file,
// a system sound and a registry string. The class layer has no window
// classes, so these take the system's handles.
#include "classlib/Core.h"

#ifndef SUPPORT_MENUS_H
#define SUPPORT_MENUS_H

// Appends a command item; checked, grayed, disabled and columnBreak (any
// non-zero value) give MF_CHECKED, MF_GRAYED, MF_DISABLED and
// MF_MENUBARBREAK. When a bitmap is given, the two become the item's
// unchecked and checked pictures.
void AddMenuItem(HMENU menu, UINT id, const char* text, HBITMAP unchecked, BOOL checked,
                 HBITMAP checkedBitmap, BOOL grayed, BOOL disabled, BOOL columnBreak);

// The label of a menu item that shows text as it stands: every "&" doubled,
// so that a name such as "Sun & sea" keeps its "&" instead of underlining
// the letter after it. For names the user or a file gave, not for the
// program's own texts, whose "&" marks the access key.
CString MakeMenuLabel(const char* text);

// Adds submenu to menu as a pop-up item: appended for position -1,
// otherwise in place of the item at position. The bitmap becomes the item's
// picture; a non-zero commandId its identifier. Returns the item's
// position, or -1 (nothing added) when submenu is null or has no item. The
// parent menu then owns the submenu: submenu is set to null.
int AddSubmenu(HMENU menu, HMENU& submenu, const char* text, HBITMAP bitmap, UINT commandId,
               int position);

// Replaces item index of a ComboBoxEx control (or inserts a new one when
// index is not below the item count; past the end it goes last) with text (when given) and, unless
// image is -1, that image as image, selected image and overlay. The
// control's answer; -1 for no control or when its item count cannot be read.
int SetComboExItem(HWND combo, int index, const char* text, int image);

// The extent of the widest line of text (lines split at line feeds) in the
// device context's font; lines receives the number of lines, a final line
// feed counting one more, empty line.
SIZE MeasureMultilineText(HDC dc, const char* text, int& lines);

// Shows the Explorer context menu of the file at path at the screen point
// and runs the command chosen. Nothing is shown when the shell cannot parse
// the path or offers no item for it. COM must be initialised on the
// calling thread.
void ShowShellContextMenu(HWND owner, const char* path, int x, int y);

// Plays the system sound of a sound alias ("SystemQuestion") without
// waiting: nothing for an unknown alias or a busy sound device. TRUE when
// the sound was started.
BOOL PlaySystemSoundAsync(const char* name);

// The string value of an open key, at most maxLength (at most 779)
// characters; a failed read is tried once more; empty when both fail.
CString ReadRegistryString(HKEY key, const char* valueName, int maxLength);

#endif  // SUPPORT_MENUS_H
