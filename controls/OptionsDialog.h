// COptionsDialog: the program's generic modal options window (dialog 260,
// resources/controls/OptionsDialog.rc). Sections on the left (m_LList),
// the options of the shown section on the right (m_OptionsList), two
// buttons for the section's actions, the "Description" frame, and along
// the bottom Help, "Additionally", a find box, OK, Cancel and Apply.
//
// The dialog knows nothing of its options: the opener's setup record
// (COptionsDialogDesc) names a builder that fills the tree through the
// adders below, and a finish callback that runs on Apply (0, 1), OK (1, 1)
// and Cancel (1, 2) and asks IsGroupChanged which groups changed; a nonzero
// answer to Apply rebuilds the tree at the same section.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/LayoutManager.h"
#include "controls/OptionItems.h"
#include "controls/TreeListCtrl.h"

#ifndef CONTROLS_OPTIONSDIALOG_H
#define CONTROLS_OPTIONSDIALOG_H

#include <map>

typedef int(__stdcall* OptionsBuilderCallback)(COptionsDialog* dialog);
typedef int(__stdcall* OptionsFinishCallback)(int closing, int code, COptionsDialog* dialog);
typedef void(__stdcall* OptionsCommandCallback)(WPARAM id, LPARAM lParam, COptionsDialog* dialog);
typedef void(__stdcall* OptionsAfterBuildCallback)(int param, COptionsDialog* dialog);

// The opener's setup record; it outlives the dialog, which writes
// firstSection back on Apply.
class COptionsDialogDesc {
 public:
  COptionsDialogDesc();
  ~COptionsDialogDesc();

  OptionsBuilderCallback builder;
  OptionsFinishCallback finishCallback;
  OptionsCommandCallback commandCallback;
  CImageList* imageList;
  int iconId;
  int snapDistance;
  int sectionExpansion;  // 0 path to the first section, 2 top level, else all
  CString rootTitle;
  CString emptyDescription;
  CString caption;
  CString placementKey;  // under HKEY_CURRENT_USER: key and value name joined by "\"
  CString additionallyText;
  CString okText;
  CString cancelText;
  CString helpText;
  CString firstSection;
  CString descriptionFooter;
  OptionsAfterBuildCallback afterBuild;
  int afterBuildParam;
  int keepIndent;
};

class COptionsDialog : public CDialog {
  DECLARE_DYNAMIC(COptionsDialog)

 public:
  COptionsDialog(COptionsDialogDesc* desc, CWnd* parent = NULL);
  ~COptionsDialog() override;

  // ---- adders (for builders) ----
  HTLITEM AddOptionFolder(HTLITEM parent, const char* text, int image, int mode, DWORD_PTR position);
  HTLITEM AddSection(HTLITEM parent, const char* text, int image, int flag = 0, DWORD_PTR position = 0);
  HTLITEM AddFolder(HTLITEM parent, const char* text, int image);
  HTLITEM AddBoolOption(HTLITEM parent, const char* text, int* variable, int initial, int image,
                        int group);
  HTLITEM AddStringOption(HTLITEM parent, const char* text, CString* variable, const char* initial,
                          int group);
  HTLITEM AddNumberOption(HTLITEM parent, const char* text, int* variable, int initial, int minimum,
                          int maximum, int group);
  HTLITEM AddSliderOption(HTLITEM parent, const char* text, int* variable, int initial, int minimum,
                          int maximum, int group);
  HTLITEM AddListOption(HTLITEM parent, const char* text, int* variable, int initial,
                        const char* choices, int group);
  HTLITEM AddHotkeyOption(HTLITEM parent, const char* text, CHotkey* variable, CHotkey initial,
                          int group);
  HTLITEM AddColorOption(HTLITEM parent, const char* text, COLORREF* variable, COLORREF initial,
                         int group, int image = -1);
  HTLITEM AddFontOption(HTLITEM parent, const char* text, HFONT* variable, int group, int image = -1);
  HTLITEM AddDateOption(HTLITEM parent, const char* text, COleDateTime* variable,
                        COleDateTime initial, int image, int group);
  HTLITEM AddActionLink(HTLITEM parent, const char* text, OptionActionCallback callback, int param,
                        int group);
  HTLITEM AddActionLinkImage(HTLITEM parent, const char* text, OptionActionCallback callback,
                             int param, int image, int group);
  HTLITEM AddActionButton(HTLITEM row, OptionActionCallback callback, int param, int group,
                          int image = -1);
  int AddMenuAction(const char* text, OptionActionCallback callback, int param, HTLITEM owner,
                    int insertFirst = 0);
  HTLITEM GetSectionEntry(HTLITEM folder);
  // Title up to the first tab; the description after it. Returns the
  // description, or the title when there is none.
  static CString SplitOptionText(const char* text, CString& title, CString& description);

  // ---- groups and values ----
  int ApplyOptions(int key);
  // Deletes the font handles that Apply replaced.
  void DeleteRetiredFonts();
  int RefreshOptions(int key);
  int RefreshOption(int index);
  void ResetOptionsToDefaults();
  void RemoveOptionsOfGroup(int key);
  int IsGroupChanged(int key);
  int MarkGroupChanged(int key);
  int MarkOptionChanged(COptionItem* option);
  void OnValueCommitted(CTreeListNotify* record, LRESULT* result);
  LRESULT OnBeginEdit(CTreeListNotify* record);
  LRESULT OnFillCombo(CTreeListFillNotify* record);
  LRESULT OnButtonPressed(CTreeListNotify* record);
  COptionItem* GetOption(int index) const;
  COptionItem* GetCellOption(HTLITEM item, int column);

  // ---- building, sections, finishing ----
  int Build();
  int SelectSection(HTLITEM entry, int reveal);
  void SetDescriptionText(const CString& text);
  int Finish(int code, int closing);
  int Close(int code);
  void ClearOptionTree(int final);
  void OnApply();
  void OnHelp();
  void OnCancelCommand();
  int SavePaneSizes();
  void RestorePaneSizes();
  void FitColumns();
  void FitColumnsToTexts();
  void ApplySinglePageLayout();

  // ---- hints, search, menus ----
  void UpdateControlTexts();
  void GetItemHelpTexts(HTLITEM item, int column, CString& description, CString& tooltip);
  void FindOption();
  void ShowAdditionalMenu(int atCursor);
  void OnAdditionally() { ShowAdditionalMenu(0); }
  CActionOption* GetSectionAction(HTLITEM folder, int n, int* index);
  int ShowSectionActions(HTLITEM folder);
  int HideSectionActions();
  void OnSectionAction();
  void OnSectionActionsMenu();
  void ExpandSections(HTLITEM entry, int collapse, int maxDepth, int depth = 0);
  void ExpandAllSections();
  void CollapseAllSections();
  COptionItem* GetOptionAtCursor(int* index);

  int m_NoCancel;
  int m_NoSectionList;
  int m_ShowFind;
  CDWordArray m_ChangedGroups;
  CPtrArray m_Options;      // COptionItem*; removed records leave null
  CPtrArray m_RetiredFonts;  // HFONT replaced by Apply, deleted after the finish callback
  CPtrArray m_MenuActions;  // CActionOption*
  std::map<HTLITEM, HTLITEM> m_Sections;  // option-tree folder -> section entry
  CString m_HelpTopic;
  HTLITEM m_LastSectionClicked;
  int m_ButtonHandlerBusy;
  int m_SinglePage;
  HTLITEM m_RootSection;
  int m_ActionButtonsHidden;
  int m_ActionJumpRule;
  HTLITEM m_CurrentSectionFolder;
  int m_ShowColorText;
  int m_ParentWasTopmost;
  CWnd* m_Parent;
  HTLITEM m_FirstItem;
  CImageList m_OptionImages;
  CImageList m_SectionImages;
  int m_OptionCount;
  int m_Built;  // 1 once a build succeeded: only then are the pane sizes saved
  COptionsDialogDesc* m_Desc;
  CLayoutManager m_Layout;
  CTreeListCtrl m_OptionsList;
  CTreeListCtrl m_LList;
  CToolTipCtrl m_ToolTip;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ResetBuildState();
  HTLITEM InsertOptionRow(HTLITEM parent, const char* title, int image, int first);
  int RegisterOption(COptionItem* option, HTLITEM row, const CString& description);
  HTLITEM AddSectionEntry(HTLITEM folder, const char* title, int image, HTLITEM parentFolder,
                          DWORD_PTR position);
  void TintCell(HTLITEM item, int column, int percent);
  void MatchFirstSection(HTLITEM row, const CString& title);
  HTLITEM ValueRow(HTLITEM parent, const CString& title, int image, int index);
  void ShowColor(CColorOption* option);
  void SetValueText(COptionItem* option, const char* text);
  void HandleDrop(HDROP drop);
  void ShowDescriptionFor(HTLITEM item, int column);
  void ShowMenuAt(HMENU menu, POINT at, int additional);

  BOOL m_toolsAdded;
  int m_lastOptionRow, m_lastOptionColumn;
  int m_lastSectionRow, m_lastSectionColumn;
  int m_lastControl;
  CString m_lastWord;
  // The last match of Find: its section entry and its option row (none
  // when the section's own title matched).
  HTLITEM m_lastMatch, m_lastMatchRow;
};

#endif  // CONTROLS_OPTIONSDIALOG_H
