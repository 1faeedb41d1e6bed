/*
 * Thin routines over the menu, combo box, shell, sound and registry calls of Windows; they share
 * no state, and each reports failure by its return value or by doing nothing. The longest path is
 * the Explorer menu: ShowShellContextMenu turns a path into an item list, ContextMenuOf cuts off
 * the last item and asks its parent folder for the menu object, and RunContextMenu shows that and
 * invokes the choice. Whoever obtains a shell object or list releases it, except the menu object,
 * which ContextMenuOf hands to its caller.
 */
#include "support/Menus.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shlobj.h>
#include <stddef.h>

namespace {

// The longest text ReadRegistryString returns. It also sizes the stack buffer there, so the clamp
// and the buffer must go on using the same constant.
const int kMaxRegistryText = 779;

// The size of a menu item record that every Windows version understands
// (the picture handle field came with Windows 98 and 2000).
const UINT kMenuItemInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

// An item identifier list of the shell cut into its parent folder's list and
// its last item's list, both allocated through the shell allocator.
struct SplitItemList {
  LPITEMIDLIST parent = NULL;
  LPITEMIDLIST last = NULL;
};

// Adds up the item lengths until the zero length that ends a list, which is not counted: items of
// 20 and 30 bytes give 50, the empty list of the desktop gives 0.
UINT ItemListSize(LPCITEMIDLIST list) {
  UINT size = 0;
  const BYTE* at = reinterpret_cast<const BYTE*>(list);
  for (USHORT cb; (cb = reinterpret_cast<const SHITEMID*>(at + size)->cb) != 0;) size += cb;
  return size;
}

// Copies size bytes of whole items and adds the closing zero length. Size 0 is valid and gives an
// empty list, not NULL; NULL means no memory.
LPITEMIDLIST CopyItems(const BYTE* from, UINT size) {
  BYTE* copy = static_cast<BYTE*>(CoTaskMemAlloc(size + sizeof(USHORT)));
  if (!copy) return NULL;
  memcpy(copy, from, size);
  memset(copy + size, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(copy);
}

// The second walk leaves lastOffset at the start of the last item: with items of 20 and 30 bytes
// it ends at 20, so parent gets the first 20 bytes and last the other 30. When one copy fails the
// other may still be allocated, so the caller frees both whatever the result.
bool SplitItems(LPCITEMIDLIST list, SplitItemList& split) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
  const UINT size = ItemListSize(list);
  if (size == 0) return false;
  UINT lastOffset = 0;
  for (UINT at = 0; at < size; at += reinterpret_cast<const SHITEMID*>(bytes + at)->cb) lastOffset = at;
  split.parent = CopyItems(bytes, lastOffset);
  split.last = CopyItems(bytes + lastOffset, size - lastOffset);
  return split.parent && split.last;
}

template <class T>
void Release(T*& object) {
  if (object) object->Release();
  object = NULL;
}

// The context menu of the last item of list, from its parent folder.
IContextMenu* ContextMenuOf(IShellFolder* desktop, HWND owner, LPCITEMIDLIST list) {
  SplitItemList split;
  IContextMenu* menu = NULL;
  if (SplitItems(list, split)) {
    IShellFolder* parent = NULL;
    // An empty parent list means the item lies directly on the desktop, so the desktop folder
    // itself is the parent. The added reference balances the Release below, which would otherwise
    // use up the caller's.
    if (split.parent->mkid.cb == 0) {
      parent = desktop;
      parent->AddRef();
    } else if (FAILED(desktop->BindToObject(split.parent, NULL, IID_IShellFolder,
                                            reinterpret_cast<void**>(&parent)))) {
      parent = NULL;
    }
    LPCITEMIDLIST item = split.last;
    // GetUIObjectOf takes items relative to the folder it is called on, which is why the last item
    // had to be cut off.
    if (parent &&
        FAILED(parent->GetUIObjectOf(owner, 1, &item, IID_IContextMenu, NULL,
                                     reinterpret_cast<void**>(&menu))))
      menu = NULL;
    Release(parent);
  }
  // CoTaskMemFree ignores NULL, so this also covers a split that failed halfway.
  CoTaskMemFree(split.parent);
  CoTaskMemFree(split.last);
  return menu;
}

void RunContextMenu(IContextMenu* menu, HWND owner, int x, int y) {
  HMENU popup = CreatePopupMenu();
  if (!popup) return;
  // A shell that offers no item (Wine's may not) shows nothing.
  if (SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL)) &&
      GetMenuItemCount(popup) > 0) {
    // With TPM_RETURNCMD the chosen identifier is returned instead of being sent to owner as a
    // command; 0 means the menu was dismissed. TPM_RECURSE lets it open while another menu is
    // showing.
    const int command = (int)TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_RECURSE, x,
                                            y, 0, owner, NULL);
    if (command > 0) {
      CMINVOKECOMMANDINFO invoke;
      memset(&invoke, 0, sizeof(invoke));
      invoke.cbSize = sizeof(invoke);
      invoke.hwnd = owner;
      // Identifiers were handed out from 1 so that 0 could mean no choice, while the handler wants
      // the offset from the first one: item 5 is verb 4.
      invoke.lpVerb = MAKEINTRESOURCEA(command - 1);
      invoke.nShow = SW_SHOWNORMAL;
      menu->InvokeCommand(&invoke);
    }
  }
  DestroyMenu(popup);
}

}  // namespace

CString MakeMenuLabel(const char* text) {
  CString label(text ? text : "");
  label.Replace("&", "&&");
  return label;
}

void AddMenuItem(HMENU menu, UINT id, const char* text, HBITMAP unchecked, BOOL checked,
                 HBITMAP checkedBitmap, BOOL grayed, BOOL disabled, BOOL columnBreak) {
  UINT flags = MF_STRING;
  if (checked) flags |= MF_CHECKED;
  if (grayed) flags |= MF_GRAYED;
  if (disabled) flags |= MF_DISABLED;
  if (columnBreak) flags |= MF_MENUBARBREAK;
  AppendMenuA(menu, flags, id, text ? text : "");
  // Windows does not take ownership of these bitmaps: they must outlive the menu, and the caller
  // deletes them.
  if (unchecked || checkedBitmap) SetMenuItemBitmaps(menu, id, MF_BYCOMMAND, unchecked, checkedBitmap);
}

int AddSubmenu(HMENU menu, HMENU& submenu, const char* text, HBITMAP bitmap, UINT commandId,
               int position) {
  if (!menu || !submenu || GetMenuItemCount(submenu) <= 0) return -1;
  text = text ? text : "";
  if (position == -1) {
    if (!AppendMenuA(menu, MF_STRING | MF_POPUP, (UINT_PTR)submenu, text)) return -1;
    // From here on position is a real index, as the calls below address the item by position.
    position = GetMenuItemCount(menu) - 1;
  } else {
    // DeleteMenu also destroys a submenu that the old item opened, so handles to that one become
    // invalid.
    DeleteMenu(menu, (UINT)position, MF_BYPOSITION);
    if (!InsertMenuA(menu, (UINT)position, MF_BYPOSITION | MF_STRING | MF_POPUP, (UINT_PTR)submenu, text))
      return -1;
  }
  if (bitmap) SetMenuItemBitmaps(menu, (UINT)position, MF_BYPOSITION, bitmap, NULL);
  // For a pop-up item the identifier argument of AppendMenuA and InsertMenuA carries the submenu
  // handle, so a command identifier can only be set afterwards.
  if (commandId) {
    MENUITEMINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_ID;
    info.wID = commandId;
    SetMenuItemInfoA(menu, (UINT)position, TRUE, &info);
  }
  submenu = NULL;  // owned by menu now
  return position;
}

// With 3 items, index 1 replaces the second one, while 3 and 7 both insert at position 3. A
// negative index reaches the control unchanged as an insertion, where -1 means the end.
int SetComboExItem(HWND combo, int index, const char* text, int image) {
  if (!combo) return -1;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  if (count == CB_ERR) return -1;
  COMBOBOXEXITEMA item;
  memset(&item, 0, sizeof(item));
  item.iItem = index;
  // Only fields named in the mask are written, so replacing an item without text or image leaves
  // its old one in place.
  if (text) {
    item.mask |= CBEIF_TEXT;
    item.pszText = const_cast<char*>(text);
    item.cchTextMax = (int)strlen(text);
  }
  if (image != -1) {
    item.mask |= CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY;
    item.iImage = item.iSelectedImage = item.iOverlay = image;
  }
  if (index >= 0 && index < count) return (int)SendMessageA(combo, CBEM_SETITEMA, 0, (LPARAM)&item);
  // The control refuses positions past its end: a new item goes last.
  if (index > count) item.iItem = (int)count;
  return (int)SendMessageA(combo, CBEM_INSERTITEMA, 0, (LPARAM)&item);
}

// The height returned is that of the widest line alone, so a caller needing the full height
// multiplies by lines. "ab\nc\n" counts 3 lines. Without a device context the extent stays 0 but
// the lines are still counted.
SIZE MeasureMultilineText(HDC dc, const char* text, int& lines) {
  SIZE widest = {0, 0};
  lines = 0;
  const char* line = text ? text : "";
  for (;;) {
    const char* end = strchr(line, '\n');
    const int length = end ? (int)(end - line) : (int)strlen(line);
    SIZE extent = {0, 0};
    if (dc) GetTextExtentPoint32A(dc, line, length, &extent);
    if (lines == 0 || extent.cx > widest.cx) widest = extent;
    ++lines;
    if (!end) break;
    line = end + 1;
  }
  return widest;
}

void ShowShellContextMenu(HWND owner, const char* path, int x, int y) {
  if (!path || !*path) return;
  WCHAR wide[MAX_PATH];
  // The length -1 includes the terminator, and a path that does not fit in MAX_PATH makes the
  // conversion fail, so nothing is shown.
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return;
  IShellFolder* desktop = NULL;
  if (FAILED(SHGetDesktopFolder(&desktop))) return;
  LPITEMIDLIST list = NULL;
  if (SUCCEEDED(desktop->ParseDisplayName(owner, NULL, wide, NULL, &list, NULL)) && list) {
    IContextMenu* menu = ContextMenuOf(desktop, owner, list);
    if (menu) RunContextMenu(menu, owner, x, y);
    Release(menu);
    CoTaskMemFree(list);
  }
  Release(desktop);
}

BOOL PlaySystemSoundAsync(const char* name) {
  if (!name || !*name) return FALSE;
  return PlaySoundA(name, NULL, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT) ? TRUE : FALSE;
}

CString ReadRegistryString(HKEY key, const char* valueName, int maxLength) {
  if (maxLength > kMaxRegistryText) maxLength = kMaxRegistryText;
  if (!key || maxLength <= 0) return CString();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Room for maxLength characters and their terminator, plus one byte
    // that stays zero for a value stored without one.
    char buffer[kMaxRegistryText + 2];
    memset(buffer, 0, sizeof(buffer));
    // Set anew for each attempt, because the call overwrites it with the size it found. For
    // maxLength 10, a terminated value of 10 characters takes 11 bytes and fits; one of 11
    // characters fails both times and gives an empty string, not a shortened one.
    DWORD size = (DWORD)maxLength + 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, NULL, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
      buffer[maxLength] = '\0';  // at most maxLength characters
      return CString(buffer);
    }
  }
  return CString();
}
