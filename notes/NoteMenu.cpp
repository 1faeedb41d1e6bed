// The note window's menu, its buttons' handlers and the commands they run.
#include "notes/NoteWindow.h"

#include "classlib/CommonDialogs.h"
#include "controls/InfoRequests.h"
#include "controls/PreviewFileDialog.h"
#include "engine/AppSettings.h"
#include "notes/DesktopNote.h"
#include "notes/NoteHistory.h"
#include "notes/NoteSkin.h"
#include "notes/NoteSkins.h"
#include "notes/NoteWindowRules.h"
#include "resources/dekorama/NotesIds.h"
#include "support/BitmapUtils.h"
#include "support/FontDescription.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/MailPrint.h"
#include "support/Menus.h"
#include "support/Paths.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"

namespace {

// Each choice is a label and its patterns, separated by a bar; a double bar ends the list.
const char kIconFilter[] =
    "Bitmaps (*.bmp;*.gif;*.jpg;*.jpeg;*.ico;*.png;*.pcx;*.tif;*.tga;*.tiff)|*.bmp;*.gif;*.jpg;"
    "*.jpeg;*.ico;*.png;*.pcx;*.tif;*.tga;*.tiff|Vector graphics (*.wmf)|*.wmf|All Files "
    "(*.*)|*.*||";
const char kBackgroundFilter[] =
    "Bitmaps (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico)|*.bmp;*.gif;*.jpg;"
    "*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico|Vector graphics (*.wmf)|*.wmf|All Files "
    "(*.*)|*.*||";
// Percent values by menu position, used both for the check marks and when a command is run. Entry
// 0 stands for the default opacity; kNoteCmdOpacityFirst + 2 sets 80.
const int kOpacities[] = {0, 100, 80, 60, 40, 20};

// Picture n of the application image list, as the image cache holds it.
HBITMAP ListPicture(int n) {
  // NULL when the cache has no such picture; the menu item is then added without one.
  CBitmap* picture = GetImageCache().FindImage(GetImageListBitmapName(n));
  return picture ? (HBITMAP)*picture : NULL;
}

HBITMAP ResourcePicture(UINT id) {
  CBitmap* picture = GetImageCache().GetResourceImage(id, 0, 0, NULL);
  return picture ? (HBITMAP)*picture : NULL;
}

HBITMAP FilePicture(const CString& path, const char* suffix) {
  CBitmap* picture = GetImageCache().GetFileImage(path, path + suffix, 16, 16);
  return picture ? (HBITMAP)*picture : NULL;
}

void Item(HMENU menu, UINT id, const CString& text, HBITMAP picture = NULL, BOOL checked = FALSE) {
  AddMenuItem(menu, id, text, picture, checked, NULL, FALSE, FALSE, FALSE);
}

CString Tr(const char* text) { return TranslateText(text); }

// Adds the separator only after existing items, so a menu does not begin with one.
void SeparatorIfItems(HMENU menu) {
  if (::GetMenuItemCount(menu) > 0) ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
}

// Appends submenu as a pop-up item even when it has no items.
void AppendPopup(HMENU menu, HMENU submenu, const CString& text, HBITMAP picture) {
  ::AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)submenu, text);
  if (picture) {
    // The item was appended just now, so it is the last one; with 4 items its position is 3.
    const int position = ::GetMenuItemCount(menu) - 1;
    ::SetMenuItemBitmaps(menu, (UINT)position, MF_BYPOSITION, picture, picture);
  }
}

CString PathItemText(const CString& path) { return ShortenForDisplay(path, 30, 3); }

// Replaces a history list of the settings (emptied for null), under the
// lock that guards the settings' texts.
void WriteHistory(CStringArray& option, const CStringArray* list) {
  CSingleLock hold(&objSettings.m_textLock, TRUE);
  // The setting is emptied before list is read, so list must be a separate copy; passing the
  // setting itself would lose its entries.
  option.RemoveAll();
  for (int i = 0; list && i < list->GetSize(); ++i) option.Add(list->GetAt(i));
}

}  // namespace

// Puts the icon choices straight into menu when the icon button opened it, otherwise into a
// submenu. Skin icon n has the command id n + 1, and "No icon" comes after the last one. With 5
// icons, ids 1 to 5 mean icons 0 to 4, and id 6 means no icon; RunNoteCommand subtracts 1 to get
// m_iconNumber back.
void CNoteWindow::AddIconSection(HMENU menu, int anchorId) {
  HMENU target = anchorId == IDC_NOTE_ICON ? menu : ::CreatePopupMenu();
  CNoteSkin* skin = GetCurrentNoteSkin();
  if (skin) {
    const DWORD skinNumber = objSettings.m_defNoteSkin;
    const int count = skin->m_iconCount;
    Item(target, (UINT)(count + 1), Tr("No icon"), ResourcePicture(IDB_NOTE_NO_ICON));
    for (int n = 0; n < count; ++n) {
      // The skin may have fewer titles than icons. A missing or empty title becomes the word for
      // "Icon" and a number counted from 1, so n = 2 gives "Icon 3".
      CString title = n < skin->m_iconTitles.GetSize() ? skin->m_iconTitles[n] : CString();
      if (title.IsEmpty()) title.Format("%s %d", (const char*)Tr("Icon"), n + 1);
      title = TranslateTextFrom(title, NULL, skin->m_folder, "strings");
      CBitmap* thumb = GetImageCache().FindImage(MakeSkinImageId(skinNumber, "ICO_TN", (DWORD)n));
      Item(target, (UINT)(n + 1), ShortenForDisplay(title, 30, 2), thumb ? (HBITMAP)*thumb : NULL);
    }
    CStringArray icons;
    objSettings.ReadTextList(objSettings.m_custIcons, icons);
    // Without a history a single item opens the file dialog; with one, a submenu holds that item,
    // the earlier files and the command to clear them.
    if (icons.GetSize() == 0) {
      Item(target, kNoteCmdChooseIcon, Tr("Choose icon") + "\tCtrl-I", ListPicture(70));
    } else {
      HMENU custom = ::CreatePopupMenu();
      {
        // Held while the history items and their pictures are made; the inner block ends it before
        // the submenu is attached.
        CWaitCursorLock hold(&GetHistoryLock(), TRUE, CWaitCursorLock::kWaitCursor);
        Item(custom, kNoteCmdChooseIcon, Tr("Choose another icon") + "\tCtrl-I", ListPicture(70));
        // The limit keeps the ids inside the range that RunNoteCommand accepts for icons.
        for (int n = 0; n < icons.GetSize() && n < kMaxNoteHistory; ++n) {
          Item(custom, (UINT)(kNoteCmdIconHistoryFirst + n), PathItemText(icons[n]),
               FilePicture(icons[n], "*cIconMini"));
        }
        Item(custom, kNoteCmdClearIcons, Tr("Clear history"), ResourcePicture(IDB_NOTE_CLEAR_HISTORY));
      }
      AddSubmenu(target, custom, Tr("Custom icon"), ListPicture(70), 0, -1);
    }
    // m_iconNumber is -1 after a custom icon was chosen, and then no skin icon is marked.
    // Otherwise the item is found by its id, which is one above the icon number.
    if (m_iconNumber != -1) ::SetMenuDefaultItem(target, (UINT)(m_iconNumber + 1), FALSE);
  }
  // Attached even when there is no skin and target is empty: the submenu then belongs to menu and
  // is destroyed with it.
  if (target != menu) AppendPopup(menu, target, Tr("Note icon"), ListPicture(6));
}

void CNoteWindow::AddBackgroundSection(HMENU menu) {
  HMENU sub = ::CreatePopupMenu();
  CStringArray backgrounds;
  objSettings.ReadTextList(objSettings.m_custBgs, backgrounds);
  {
    CWaitCursorLock hold(&GetHistoryLock(), TRUE, CWaitCursorLock::kWaitCursor);
    Item(sub, kNoteCmdChooseBackground, Tr("Choose background") + "\tCtrl-G", ListPicture(70));
    for (int n = 0; n < backgrounds.GetSize() && n < kMaxNoteHistory; ++n) {
      Item(sub, (UINT)(kNoteCmdBackgroundHistoryFirst + n), PathItemText(backgrounds[n]),
           FilePicture(backgrounds[n], "*cIconBgMini"));
    }
  }
  ::AppendMenuA(sub, MF_SEPARATOR, 0, NULL);
  Item(sub, kNoteCmdOpacityFirst, Tr("Default opacity"), NULL, m_opacity == 0);
  // Suffix i - 1 belongs to kOpacities[i], because entry 0 has its own item above: i = 2 gives "
  // 80%" and the value 80. A change to one table needs the same change in the other.
  static const char* const kSuffixes[] = {" 100%", " 80%", " 60%", " 40%", " 20%"};
  for (int i = 1; i < 6; ++i) {
    Item(sub, (UINT)(kNoteCmdOpacityFirst + i), Tr("Opacity") + kSuffixes[i - 1], NULL,
         m_opacity == kOpacities[i]);
  }
  ::AppendMenuA(sub, MF_SEPARATOR, 0, NULL);
  Item(sub, kNoteCmdTileBackground, Tr("Tile background"), NULL, m_tileBg != 0);
  if (backgrounds.GetSize() > 0) {
    Item(sub, kNoteCmdClearBackgrounds, Tr("Clear history"), ResourcePicture(IDB_NOTE_CLEAR_HISTORY));
  }
  AddSubmenu(menu, sub, Tr("Note background"), ListPicture(70), 0, -1);
}

// Returns NULL when there is no font history, and both callers then offer the font dialog
// directly. Otherwise the menu passes to the caller: AddColourSection attaches it to a larger
// menu, OnFontButton shows and destroys it.
HMENU CNoteWindow::BuildFontHistoryMenu() {
  CStringArray fonts;
  objSettings.ReadTextList(objSettings.m_custFonts, fonts);
  if (fonts.GetSize() == 0) return NULL;
  HMENU sub = ::CreatePopupMenu();
  CWaitCursorLock hold(&GetHistoryLock(), TRUE, CWaitCursorLock::kWaitCursor);
  Item(sub, kNoteCmdChooseFont, Tr("Choose font") + "\tCtrl-F", ListPicture(69));
  for (int n = 0; n < fonts.GetSize() && n < kMaxNoteHistory; ++n) {
    Item(sub, (UINT)(kNoteCmdFontHistoryFirst + n),
         ShortenForDisplay(GetFontDescriptionText(fonts[n]), 30, 1), ListPicture(69));
  }
  Item(sub, kNoteCmdClearFonts, Tr("Clear history"), ResourcePicture(IDB_NOTE_CLEAR_HISTORY));
  return sub;
}

void CNoteWindow::AddColourSection(HMENU menu) {
  Item(menu, kNoteCmdTextColor, Tr("Note text color") + "\tCtrl-T", ListPicture(67));
  Item(menu, kNoteCmdBackgroundColor, Tr("Note background color") + "\tCtrl-B", ListPicture(67));
  // The font items come last in this section, so a window without font choice can stop here.
  if (m_noFont) return;
  HMENU fonts = BuildFontHistoryMenu();
  if (!fonts) {
    Item(menu, kNoteCmdChooseFont, Tr("Choose font") + "\tCtrl-F", ListPicture(69));
    return;
  }
  AddSubmenu(menu, fonts, Tr("Custom font"), ListPicture(69), 0, -1);
}

// Assembles the menu from sections, chosen by the window's flags, by the current view and by the
// button that opened it. full adds the clipboard items at the top. The caller has to destroy the
// menu.
HMENU CNoteWindow::BuildNoteMenu(int full, int anchorId) {
  HMENU menu = ::CreatePopupMenu();
  if (full) {
    Item(menu, kNoteCmdCut, Tr("Cut") + "\tCtrl-X", ListPicture(46));
    Item(menu, kNoteCmdCopy, Tr("Copy") + "\tCtrl-C", ListPicture(43));
    Item(menu, kNoteCmdPaste, Tr("Paste") + "\tCtrl-V", ListPicture(31));
  }
  // True for a full menu in mode 0 or 1 while the view setting is 0. The icon section is then left
  // out, and the background section with it unless the type button is the anchor.
  const int fullLayoutMenu = full && objSettings.m_defNoteView == 0 && (m_mode == 0 || m_mode == 1);
  const int iconCondition = !m_noIcon && anchorId != IDC_NOTE_TYPE && !fullLayoutMenu;
  if (iconCondition) {
    SeparatorIfItems(menu);
    AddIconSection(menu, anchorId);
  }
  // The type button's menu has no icon section but still offers the backgrounds.
  if ((iconCondition || anchorId == IDC_NOTE_TYPE) && !m_noBackground) AddBackgroundSection(menu);
  // In view 0 the icon button's menu ends here, without the colour, type and command items.
  if (anchorId == IDC_NOTE_ICON && objSettings.m_defNoteView == 0) return menu;
  if (!m_noColor) AddColourSection(menu);
  if (!m_typeFixed) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    static const char* const kTypes[] = {"Full view", "Title, Icon", "Only Icon", "Only Text"};
    // The position in kTypes is the value stored in m_type, and the shortcut is one higher: t = 1
    // is "Title, Icon" with Ctrl-2. SetNoteType relies on the same order.
    for (int t = 0; t < 4; ++t) {
      Item(menu, (UINT)(kNoteCmdTypeFirst + t), Tr(kTypes[t]) + FormatString("\tCtrl-%d", t + 1),
           NULL, m_note && m_note->m_type == (DWORD)t);
    }
  }
  SeparatorIfItems(menu);
  if (!m_noLayoutButton) Item(menu, kNoteCmdChangeLayout, Tr("Change layout") + "\tCtrl-Space");
  Item(menu, kNoteCmdSnapSize, Tr("Snap size") + "\tCtrl-R");
  Item(menu, kNoteCmdPrint, Tr("Print note") + "\tCtrl-P", ListPicture(81));
  Item(menu, kNoteCmdDelete, Tr("Delete note") + "\tCtrl-D", ResourcePicture(IDB_NOTE_DELETE_ITEM));
  Item(menu, kNoteCmdSave, Tr("Save to desktop") + "\tCtrl-S", ResourcePicture(IDB_NOTE_SAVE_ITEM));
  return menu;
}

void CNoteWindow::ShowNoteMenu(int atPointer, int full, int anchorId) {
  POINT at = {0, 0};
  // Without an anchor the menu opens at the pointer as well; with one, at the upper right corner
  // of that button.
  if (atPointer || !anchorId) {
    ::GetCursorPos(&at);
  } else {
    RECT anchor = {0, 0, 0, 0};
    ::GetWindowRect(::GetDlgItem(m_hWnd, anchorId), &anchor);
    at.x = anchor.right;
    at.y = anchor.top;
  }
  HMENU menu = BuildNoteMenu(full, anchorId);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu was dismissed. The menu
  // can therefore be destroyed before the command runs, which may open a dialog of its own.
  const UINT id = (UINT)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         at.x, at.y, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  if (id) RunNoteCommand(id);
}

// Handles the single commands in the switch and then tests the id ranges, where subtracting the
// first id gives the index. The skin icons, whose ids start at 1, are tested last. An id that fits
// nowhere is ignored.
void CNoteWindow::RunNoteCommand(UINT id) {
  switch (id) {
    // This and the next three commands are posted, so the button's handler runs from the message
    // loop after the menu code has returned.
    case kNoteCmdTextColor: PostMessage(WM_COMMAND, IDC_NOTE_TEXT_COLOR, 0); return;
    case kNoteCmdBackgroundColor: PostMessage(WM_COMMAND, IDC_NOTE_BG_COLOR, 0); return;
    case kNoteCmdSave: PostMessage(WM_COMMAND, IDC_NOTE_SAVE, 0); return;
    case kNoteCmdDelete: PostMessage(WM_COMMAND, IDC_NOTE_DELETE, 0); return;
    case kNoteCmdChooseIcon: ChooseIcon(-1); return;
    case kNoteCmdChooseFont: ChooseNoteFont(-1); return;
    case kNoteCmdChooseBackground: ChooseBackground(-1); return;
    case kNoteCmdClearIcons: WriteHistory(objSettings.m_custIcons, NULL); return;
    case kNoteCmdClearFonts: WriteHistory(objSettings.m_custFonts, NULL); return;
    case kNoteCmdClearBackgrounds: WriteHistory(objSettings.m_custBgs, NULL); return;
    case kNoteCmdChangeLayout: OnChangeLayout(); return;
    // Any nonzero value counts as on, so the result is exactly 0 or 1.
    case kNoteCmdTileBackground: m_tileBg = 1 - (m_tileBg ? 1 : 0); return;
    case kNoteCmdPrint: PrintNote(); return;
    case kNoteCmdSnapSize: SnapSize(); return;
    case kNoteCmdPaste:
    case kNoteCmdCut:
    case kNoteCmdCopy: {
      // The clipboard commands go to whichever control has the focus, and nothing happens when
      // none has it.
      HWND focus = ::GetFocus();
      const UINT message = id == kNoteCmdPaste ? WM_PASTE : id == kNoteCmdCut ? WM_CUT : WM_COPY;
      if (focus) ::PostMessageA(focus, message, 0, 0);
      return;
    }
    default: break;
  }
  if (id >= kNoteCmdTypeFirst && id < kNoteCmdTypeFirst + 4) {
    SetNoteType((int)(id - kNoteCmdTypeFirst));
  } else if (id >= kNoteCmdOpacityFirst && id < kNoteCmdOpacityFirst + 6) {
    m_opacity = kOpacities[id - kNoteCmdOpacityFirst];
  } else if (id >= kNoteCmdIconHistoryFirst && id < kNoteCmdIconHistoryFirst + kMaxNoteHistory) {
    ChooseIcon((int)(id - kNoteCmdIconHistoryFirst));
  } else if (id >= kNoteCmdFontHistoryFirst && id < kNoteCmdFontHistoryFirst + kMaxNoteHistory) {
    ChooseNoteFont((int)(id - kNoteCmdFontHistoryFirst));
  } else if (id >= kNoteCmdBackgroundHistoryFirst &&
             id < kNoteCmdBackgroundHistoryFirst + kMaxNoteHistory) {
    ChooseBackground((int)(id - kNoteCmdBackgroundHistoryFirst));
  } else if (id > 0 && id <= (UINT)kMaxSkinIcons + 1) {
    // A skin icon replaces a custom one, so the custom path is cleared. Id 3 selects icon 2; the
    // range is one longer than kMaxSkinIcons to leave room for "No icon".
    m_note->m_custIcon.Empty();
    m_iconNumber = (int)id - 1;
    ApplyIcon();
  }
}

void CNoteWindow::SetNoteType(int type) {
  // Keeps m_type within 0 to 3 whatever the caller passes, and leaves it unchanged in a window
  // whose type is fixed.
  if (m_typeFixed || !m_note || type < 0 || type > 3) return;
  m_note->m_type = (DWORD)type;
}

// Asks for a picture file and records it in the given history. After a cancel it returns 0 with
// path, the remembered folder and the history unchanged.
int CNoteWindow::ChoosePictureFile(CString& path, const char* filter, CStringArray& history,
                                   const CString& prefill) {
  CImagePreview preview;
  CPreviewFileDialog dialog(&preview, TRUE, NULL, prefill, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            filter, this);
  // Kept in a local variable because lpstrInitialDir only points to the text, which must live
  // until the dialog has closed.
  const CString folder = objSettings.ReadText(objSettings.m_openDir2);
  dialog.m_ofn.lpstrInitialDir = folder;
  const INT_PTR answer = DoModalCounted(dialog);
  if (answer != IDOK) return 0;
  path = dialog.GetPathName();
  objSettings.WriteText(objSettings.m_openDir2, GetFolderOfPath(path));
  // The history is changed in a copy and then written back as a whole.
  CStringArray list;
  objSettings.ReadTextList(history, list);
  AddToNoteHistory(list, path, objSettings.m_customsLong);
  WriteHistory(history, &list);
  return 1;
}

// An index from 0 takes that history entry; a negative one opens the file dialog. ApplyIcon runs
// and 1 is returned whether or not an icon was chosen.
int CNoteWindow::ChooseIcon(int index) {
  int chosen = 0;
  if (index >= 0) {
    CStringArray icons;
    objSettings.ReadTextList(objSettings.m_custIcons, icons);
    // An index past the end of the list leaves the icon as it was.
    if (index < icons.GetSize()) {
      m_note->m_custIcon = icons[index];
      chosen = 1;
    }
  } else {
    CString prefill = m_note->m_custIcon;
    if (prefill.IsEmpty()) prefill = MakeSkinImageId(objSettings.m_defNoteSkin, "ICO", 0);
    CString path;
    if (ChoosePictureFile(path, kIconFilter, objSettings.m_custIcons, prefill)) {
      m_note->m_custIcon = path;
      chosen = 1;
    }
  }
  // A custom icon is now in use, so -1 keeps the menu from marking a skin icon as the current one.
  if (chosen) m_iconNumber = -1;
  ApplyIcon();
  return 1;
}

// Works like ChooseIcon: an index from 0 takes a history entry without a dialog, and an index past
// the end keeps the old background. A cancelled dialog also changes nothing.
int CNoteWindow::ChooseBackground(int index) {
  if (index >= 0) {
    CStringArray backgrounds;
    objSettings.ReadTextList(objSettings.m_custBgs, backgrounds);
    if (index < backgrounds.GetSize()) m_note->m_custBg = backgrounds[index];
    return 1;
  }
  CString prefill = m_note->m_custBg;
  if (prefill.IsEmpty()) prefill = MakeSkinImageId(objSettings.m_defNoteSkin, "TEXT", 0);
  CString path;
  if (ChoosePictureFile(path, kBackgroundFilter, objSettings.m_custBgs, prefill)) {
    m_note->m_custBg = path;
  }
  return 1;
}

// Rebuilds the window's own font from the note's description and gives it to the text control. It
// has to run after each change of m_custFont. Only m_textFont is deleted here, not the shared font
// of the settings.
void CNoteWindow::ApplyTextFont() {
  SafeDeleteObject(&m_textFont);
  if (m_note && !m_note->m_custFont.IsEmpty()) {
    m_textFont = CreateFontFromDescription(m_note->m_custFont, NULL, NULL, NULL, NULL, NULL);
  }
  // The settings' font is used when the note has no font of its own and also when its description
  // gave none.
  HFONT font = m_textFont ? m_textFont : objSettings.m_noteFont;
  // WM_SETFONT does not hand the font over to the control, so the font must stay alive while the
  // control uses it.
  if (m_textEdit && font) {
    ::SendMessageA(m_textEdit, WM_SETFONT, (WPARAM)font, TRUE);
    ::InvalidateRect(m_textEdit, NULL, TRUE);
  }
}

// Index -1 opens the font dialog, and an index from 0 takes that history entry. The result is 1
// only when m_custFont was set, but ApplyTextFont runs in every case.
int CNoteWindow::ChooseNoteFont(int index) {
  int result = 0;
  if (index == -1) {
    HFONT current = m_textFont ? m_textFont : objSettings.m_noteFont;
    if (current) {
      LOGFONTA logFont = {};
      ::GetObjectA(current, sizeof(logFont), &logFont);
      // CF_INITTOLOGFONTSTRUCT starts the dialog with the font in use, and CF_EFFECTS adds the
      // colour choice that rgbColors presets.
      CFontDialog dialog(&logFont, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT |
                                       CF_FORCEFONTEXIST | CF_NOVERTFONTS,
                         NULL, this);
      dialog.m_cf.rgbColors = m_textColor;
      const INT_PTR answer = DoModalCounted(dialog);
      if (answer == IDOK) {
        const COLORREF colour = dialog.GetColor();
        if (colour != 0 && colour != m_textColor) SetNoteTextColor(colour);
        LOGFONTA chosen;
        dialog.GetCurrentFont(&chosen);
        // This font exists only to derive its description, which the note and the history store.
        // ApplyTextFont creates the font actually shown from that text.
        HFONT made = ::CreateFontIndirectA(&chosen);
        m_note->m_custFont = MakeFontDescription(made, "note", 0, 0, 0, 0, TRUE);
        SafeDeleteObject(&made);
        CStringArray fonts;
        objSettings.ReadTextList(objSettings.m_custFonts, fonts);
        AddToNoteHistory(fonts, m_note->m_custFont, objSettings.m_customsLong);
        WriteHistory(objSettings.m_custFonts, &fonts);
        result = 1;
      }
    }
  } else if (index >= 0) {
    CStringArray fonts;
    objSettings.ReadTextList(objSettings.m_custFonts, fonts);
    if (index < fonts.GetSize()) {
      m_note->m_custFont = fonts[index];
      result = 1;
    }
  }
  ApplyTextFont();
  return result;
}

// Without a history the font dialog opens at once. Otherwise the history menu appears at the
// button's upper right corner, and the choice takes the same way through RunNoteCommand as one
// from the note menu.
void CNoteWindow::OnFontButton() {
  if (m_noFont) return;
  HMENU menu = BuildFontHistoryMenu();
  if (!menu) {
    ChooseNoteFont(-1);
    return;
  }
  RECT anchor = {0, 0, 0, 0};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_FONT), &anchor);
  const UINT id = (UINT)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         anchor.right, anchor.top, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  if (id) RunNoteCommand(id);
}

// Brings the stored colour, its brush and the colour button into step, then repaints. The colour
// stays in the window; m_note is not changed here.
void CNoteWindow::SetNoteTextColor(COLORREF color) {
  m_textColor = color;
  // The old brush is deleted first, so its handle is not lost when the new one is created.
  m_textColorBrush.DeleteObject();
  m_textColorBrush.CreateSolidBrush(color);
  m_textColorButton.SetBackgroundColor(color);
  ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CNoteWindow::OnTextColor() {
  // The menu leaves out the colour items under this flag, but the command can also come from the
  // button, so it is tested here again.
  if (m_noColor) return;
  CColorDialog dialog(m_textColor, CC_FULLOPEN, this);
  const INT_PTR answer = DoModalCounted(dialog);
  if (answer == IDOK) SetNoteTextColor(dialog.GetColor());
}

void CNoteWindow::OnBackgroundColor() {
  if (m_noColor) return;
  CColorDialog dialog(m_bgColor, CC_FULLOPEN, this);
  const INT_PTR answer = DoModalCounted(dialog);
  // A cancel returns before colour, brush or button is touched.
  if (answer != IDOK) return;
  m_bgColor = dialog.GetColor();
  m_bgColorBrush.DeleteObject();
  m_bgColorBrush.CreateSolidBrush(m_bgColor);
  m_bgColorButton.SetBackgroundColor(m_bgColor);
  ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CNoteWindow::OnChangeLayout() {
  // The view is a setting shared by the note windows, not a property of this note.
  objSettings.m_defNoteView = objSettings.m_defNoteView ? 0 : 1;
  ApplyLayoutMode();
}

void CNoteWindow::ApplyLayoutMode() {
  // Values above 1 fall back to view 0 before the setting is used as a jump rule.
  if (objSettings.m_defNoteView > 1) objSettings.m_defNoteView = 0;
  if (m_layoutRule >= 0) m_layout.SetJumpRule(m_layoutRule, (int)objSettings.m_defNoteView);
  ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  // Applied after SWP_FRAMECHANGED has made Windows recalculate the frame, since that can change
  // the size of the client area.
  m_layout.ApplyLayout(1, 0);
  if (objSettings.m_defNoteView == 1 && objSettings.m_warnFirstMini) {
    // Cleared before the hint opens, so a layout change made while it is on screen does not show
    // it again.
    objSettings.m_warnFirstMini = 0;
    ShowInfoTitled(Tr("Dekorama: Hint"),
                   Tr("Use buttons in the title to save and delete note. Green - to save, \nRed "
                      "- to delete, Black - to switch note into full layout") + ".", 0);
  }
}

void CNoteWindow::PrintNote() {
  // What the window shows now, edits included.
  CString title;
  GetDlgItemText(IDC_NOTE_TITLE, title);
  const CString text = ReadTextEdit();
  if (!PrintText(m_hWnd, title + "\r\n\r\n" + text)) {
    ShowInfo(Tr("Failed to print ") + " '" + title + "'!");
  }
}

// Fits the window to its text: the text is measured in the font in use, the extent is converted to
// device units, and SnapSizeFor turns it and the line count into a window size. The upper left
// corner stays in place.
void CNoteWindow::SnapSize() {
  CString text = ReadTextEdit();
  text.Replace("\r\n", "\n");
  // Kept when no device context can be had, so the window then becomes 200 by 100.
  SIZE size = {200, 100};
  HDC dc = ::GetDC(m_textEdit);
  if (dc) {
    // The same choice as in ApplyTextFont. The context does not carry the font set by WM_SETFONT,
    // so without selecting it the text would be measured in another font.
    HFONT font = m_textFont ? m_textFont : objSettings.m_noteFont;
    HGDIOBJ old = font ? ::SelectObject(dc, font) : NULL;
    int lines = 0;
    SIZE measured = MeasureMultilineText(dc, text, lines);
    POINT corner = {measured.cx, measured.cy};
    ::LPtoDP(dc, &corner, 1);
    size = SnapSizeFor(corner.x, corner.y, lines);
    // The previous font goes back before the release, so the note's font is not left selected in
    // the context.
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(m_textEdit, dc);
  }
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  // With left = 300 and cx = 240, right becomes 540.
  window.right = window.left + size.cx;
  window.bottom = window.top + size.cy;
  // The layout's own rectangle is updated along with the window, before ApplyLayout runs.
  m_layout.m_windowRect = window;
  MoveWindow(&window, TRUE);
  m_layout.ApplyLayout(1, 0);
}

// With this anchor the icons stand directly in the menu instead of in a submenu.
void CNoteWindow::OnIconButton() { ShowNoteMenu(0, 0, IDC_NOTE_ICON); }

void CNoteWindow::OnTypeButton() { ShowNoteMenu(0, 0, IDC_NOTE_TYPE); }
