// CNoteWindow: the modal dialog in which one desktop note (or, for a zone
// action, one text) is edited. It ends with 1 after Save (the window's
// state stored into the record), 1222 when the user asks to delete the
// note, or 2 when it is cancelled; the caller saves or deletes.
#ifndef NOTES_NOTEWINDOW_H
#define NOTES_NOTEWINDOW_H

#include "classlib/Core.h"

#ifdef _WIN32

#include "classlib/Controls.h"
#include "classlib/Dialog.h"
#include "classlib/Gdi.h"
#include "classlib/Sync.h"
#include "controls/BitmapStatic.h"
#include "controls/LayoutManager.h"

class CDesktopNote;

// The note menu's commands (ids 1 .. icon count + 1 are the skin icons
// and "No icon").
enum NoteMenuCommand {
  kNoteCmdTypeFirst = 1025,  // .. 1028
  kNoteCmdSave = 1029,
  kNoteCmdDelete = 1030,
  kNoteCmdChooseIcon = 1031,
  kNoteCmdChooseFont = 1032,
  kNoteCmdClearIcons = 1033,
  kNoteCmdClearFonts = 1034,
  kNoteCmdChooseBackground = 1035,
  kNoteCmdClearBackgrounds = 1036,
  kNoteCmdChangeLayout = 1037,
  kNoteCmdTileBackground = 1038,
  kNoteCmdTextColor = 1039,
  kNoteCmdBackgroundColor = 1040,
  kNoteCmdPaste = 1041,
  kNoteCmdCut = 1042,
  kNoteCmdCopy = 1043,
  kNoteCmdOpacityFirst = 1044,  // .. 1049: default, 100, 80, 60, 40, 20
  kNoteCmdPrint = 1054,
  kNoteCmdSnapSize = 1055,
  kNoteCmdIconHistoryFirst = 1124,
  kNoteCmdFontHistoryFirst = 1224,
  kNoteCmdBackgroundHistoryFirst = 1324
};

// The window's results.
enum { kNoteResultSaved = 1, kNoteResultCancelled = 2, kNoteResultDelete = 1222 };

class CNoteWindow : public CDialog {
  DECLARE_DYNAMIC(CNoteWindow)

 public:
  explicit CNoteWindow(CWnd* parent = NULL);
  ~CNoteWindow() override;

  // Title-bar button n (2 save, 3 delete, 4 layout) in window coordinates.
  void GetTitleButtonRect(int n, RECT& rect) const;
  // 1 when the title-bar buttons are drawn (compact layout or an editor).
  int HasTitleButtons() const;
  // The number of title-bar buttons beside the close button (2 or 3).
  int GetTitleButtonCount() const;
  void DrawTitleButtons(HDC dc);

  // Shows the icon of the icon number: 1, or 0 when no picture at all.
  int ApplyIcon();
  void CycleSkinIcon(int direction);
  // The window's state into the record.
  void StoreToNote();

  // The note menu, built but not shown: the caller destroys it.
  HMENU BuildNoteMenu(int full, int anchorId);
  void ShowNoteMenu(int atPointer, int full, int anchorId);
  // Runs one command of the note menu.
  void RunNoteCommand(UINT id);

  void SetNoteType(int type);
  int ChooseIcon(int index);
  int ChooseBackground(int index);
  int ChooseNoteFont(int index);
  void SetNoteTextColor(COLORREF color);
  void ApplyLayoutMode();
  void PrintNote();
  void SnapSize();

  void OnSave();
  void OnDelete();
  void OnTextColor();
  void OnBackgroundColor();
  void OnFontButton();
  void OnChangeLayout();
  void OnIconButton();
  void OnTypeButton();

  // The keys and mouse messages of the window, before the dialog's own.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The window's text edit.
  HWND GetTextEdit() const { return m_textEdit; }

  // Which title-bar button the pointer is over (0 none, 1 delete, 2 save,
  // 3 layout), one value for all note windows.
  static int nTitleButtonHover;
  // Held while the menus read the history lists.
  static CCriticalSection& GetHistoryLock();

  CString m_caption;
  HFONT m_textFont;          // owned
  int m_noColor;
  int m_typeFixed;
  int m_noIcon;
  HBITMAP m_textBgPicture;   // owned copy of the skin's text background
  int m_layoutRule;
  HICON m_windowIcon;        // owned
  CDesktopNote* m_note;
  CBrush m_bgBrush;
  CBrush m_bgColorBrush;
  CBrush m_textColorBrush;
  HICON m_deleteIcon;
  HICON m_saveIcon;
  HICON m_layoutIcon;
  int m_titleReadOnly;
  int m_noMove;
  int m_noSize;
  int m_noFont;
  int m_mode;                // 0 note, 1 editor, 2 full-window editor
  int m_noLayoutButton;
  int m_noBackground;
  int m_newNote;
  COLORREF m_textColor;
  COLORREF m_bgColor;
  CLayoutManager m_layout;
  CToolTipCtrl m_tooltips;
  int m_tileBg;
  int m_opacity;
  CBitmapStatic m_iconButton, m_bgColorButton, m_textColorButton, m_fontButton, m_bgRow,
      m_textRow, m_fontRow, m_typeButton, m_layoutButton;
  CString m_title;
  int m_iconNumber;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnClose() override;

 private:
  void CreateTextEdit();
  void RegisterLayout(int hasPosition);
  void PlaceAtNoteRect();
  // The one-time hint about the note's menu, in front of the editor.
  void ShowMenuHint();
  void CreateTooltips();
  void SetUpButtons();
  void MakeBackgroundBrush();
  int TitleButtonAt(CPoint screenPoint) const;
  void RunTitleButton(int button);
  void ShowTitleHint(int button);
  int HandleKey(UINT key);
  int ChoosePictureFile(CString& path, const char* filter, CStringArray& history,
                        const CString& prefill);
  void AddIconSection(HMENU menu, int anchorId);
  void AddBackgroundSection(HMENU menu);
  void AddColourSection(HMENU menu);
  HMENU BuildFontHistoryMenu();
  void ApplyTextFont();
  // The text edit's text as it stands (line ends "\r\n").
  CString ReadTextEdit() const;

  HWND m_textEdit;
  int m_openCounted;
};

// Runs dialog modally, counted among the program's open dialogs meanwhile.
INT_PTR DoModalCounted(CDialog& dialog);

#endif  // _WIN32

#endif  // NOTES_NOTEWINDOW_H
