// CThemesDialog: the themes window ("Wallpapers list"), the program's main
// window. A resizable modeless dialog (template 193) showing the theme
// store as a two-level tree list (themes with a check box, their images
// below), a tool bar of picture buttons, the selected theme's settings,
// the change-period settings, a menu bar and a status line.
//
// Threads. Every call into the list and every status write runs on the
// main thread. The loader thread walks the store and posts the rows to
// the window in batches; the pending-wallpaper offer runs its popup menu
// on the loader thread, whose owner window only that thread destroys (the
// main thread posts WM_CLOSE and WM_CANCELMODE to it).
//
// Locks, always taken in this order: the settings object's generation
// lock, the window's csEntries, the settings object's theme edit lock.
// The preview loader reads what it needs under csEntries and lets it go
// before it generates a picture.
//
// Lifetime. The window object holds references: one for the window
// itself, one for each worker. The window's final destruction drops its
// own; the last reference deletes the object. A worker whose window is
// gone stops.
#ifndef THEMES_THEMESDIALOG_H
#define THEMES_THEMESDIALOG_H

#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/BitmapStatic.h"
#include "controls/LayoutManager.h"
#include "controls/TreeListCtrl.h"
#include "engine/WallpaperEntry.h"
#include "themes/ThemesPreview.h"

#include <vector>

// Private messages and commands of the themes window.
enum {
  WM_DK_CLOSEWINDOW = 0x8003,    // from the tray window: close now
  WM_DK_LOADER_ROWS = WM_APP + 40,  // lParam: std::vector<int>* of entry indices
  WM_DK_LOADER_FIRST_START,      // the store is empty: first-start themes
  WM_DK_LOADER_DONE,             // the rows are all posted
  WM_DK_ADD_PENDING,             // wParam: theme index chosen for the pending wallpaper
  WM_DK_POSTED_STATUS,           // a worker's status text waits in m_postedStatus
  WM_DK_SORTED_ROWS,             // a sort's refreshed slots wait in m_sortedSlots
  WM_DK_BRING_TO_FRONT,          // from a worker: to the front, with the keyboard focus
  ID_UPDATE_CUR_WALL_POS = 32938,
  ID_REFRESH_CYCLE_STATUS = 32946,
  ID_PACK_STATUS = 1399,         // command; lParam: CString* of the packer, HIWORD(wParam) 1: notice
  kRenameWatchTimer = 1,         // while a theme's title is edited: its end
  kMoveToFirstCommand = 16024,
  kMoveToLastCommand = 16022 + 1000
};

// Status priorities.
enum { kStatusNormal = 0, kStatusImportant = 1 };

class CThemesDialog : public CDialog {
 public:
  explicit CThemesDialog(CWnd* parent);
  ~CThemesDialog() override;

  // References (see the top of this file).
  void AddRef();
  void Release();
  // Starts a thread running proc(param) with a reference taken for it (proc
  // releases it when done). FALSE, and no reference kept, when the thread
  // cannot start.
  BOOL StartWorkerThread(unsigned(__stdcall* proc)(void*), void* param);
  // TRUE once the window has been destroyed (or never created).
  BOOL IsGone() const { return m_gone != 0; }

  // Window (themes/ThemesDialog.cpp).
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void ShowStatus(const char* text, int priority);
  void ShowNotice(const char* text);
  void RefreshCurrentEntry();
  int DestroyThemesWindow();
  void ShowInterval();
  void SetupList();

  // Loading (themes/ThemesLoader.cpp).
  void FillList();
  CWallpaperEntry* AddEntryRow(int index, int quiet, int redrawPrevious);
  int OfferPendingWallpaper();
  // Builds the offer menu (the caller destroys it).
  HMENU MakeOfferMenu();

  // Menus (themes/ThemesMenus.cpp).
  void BuildMainMenu();
  void RebuildMenu();
  CWallpaperEntry* GetSelectedEntry(int keepCurrent);
  int BuildListMenu(int type, int x, int y);
  // The popup of a type for the current entry, built but not shown; null
  // when no entry is current.
  HMENU MakeListMenu(int type);

  // First start (themes/FirstStartThemes.cpp).
  int CreateFirstStartThemes();

  // Messages (themes/ThemesMessages.cpp).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void UpdateWeightDisplay(CWallpaperEntry* theme, int weight);
  void OnItemExpanded();
  // The files dropped on the window; 1 when the drop was taken, 0 when
  // it was refused (a sort or a pack runs, or no theme to add to).
  int DropFiles(HDROP drop);
  // The shell's menu of the previewed file at the cursor (a right-click
  // on the preview); FALSE when no file is previewed.
  BOOL ShowPreviewShellMenu();
  // The slider's tool tip for the current total.
  CString GetWeightTip() const;

  // Entries (themes/ThemeEntries.cpp).
  int CreateThemeEntry(const char* title, int active);
  int AddImageEntry(const char* path, int theme, int quiet, CWallpaperEntry** entryOut,
                    int* indexOut);
  void ResetThemeImageCount(int theme);
  // Every theme row shows its current number of images again (after the
  // edits that cleared it).
  void ShowThemeTotals();
  void ShowThemeControls(int entryIndex);
  void ShowThemeCaption(CWallpaperEntry* theme);
  void MarkCurrentWallpaper(int entry, int select);
  int AddFolderImages(CWallpaperEntry* theme, int themeIndex, int onlyNew, CString& folder,
                      int foldersAsThemes);
  void OnNewTheme();
  // TRUE (after telling the user) while a sort or a pack runs.
  BOOL RefuseWhileBusy();
  // The theme of the current entry (read again), its index in themeIndex;
  // null without one.
  CWallpaperEntry* GetCurrentTheme(int& themeIndex);

  // Sorting (themes/ThemesSortJob.cpp). SortTheme runs on a worker and
  // sorts the theme of entry.
  void StartSort(int type);
  void SortTheme(int type, int entry);
  int FindFirstThemeImage(int theme);
  int FindNextThemeImage(int theme, int* slot);
  // A status text from a worker, shown by the main thread (important).
  void PostStatus(const char* text);

  // Removing, enabling, moving (themes/ThemesRemove.cpp).
  int RemoveThemeImages(int mode, int* entryIndex, CWallpaperEntry** themeOut);
  int RemoveCurrentThemeImages(int mode, CWallpaperEntry** themeOut);
  void DeleteTheme(int entry);
  void RemoveImage(int entry);
  void DeleteImageAndFile(int entry);
  void ToggleImageEnabled(int entry);
  int MoveEntryToTheme(int image, int theme);

  // Renaming, folders, the editor (themes/ThemesEdit.cpp).
  // Answers a list notification of an ended edit or a toggled check box:
  // 0 accepted, -1 refused.
  LRESULT OnListEditEnd(int entry, int column, CString& text, int check);
  // After a rename: the preview (of an image that had oldPath) and the
  // status line show the new name.
  void ShowRenamed(int entry, const CString& oldPath);
  // After an accepted edit of a theme row: the themes' totals again, and
  // text becomes the row's own text (title and total), which the list
  // shows in place of what was typed.
  void ShowThemeRowAfterEdit(int entry, CString& text);
  void StartRename(int themeRow);
  void SetSyncFolder();
  void SyncWithFolderNow();
  void ToggleSyncAtStart();
  void EditImage();

  // Adding (themes/ThemesImport.cpp).
  void AddPictures();
  void ImportFolder(int onlyNew, const char* folder, int foldersAsThemes);
  void AddUrl();
  void ListArchiveImages(const char* archivePath, CStringArray& out);
  void ImportImageList();
  void AddArchive();

  // The editing commands above by id (themes/ThemesCommands.cpp); TRUE
  // when id is one of them.
  BOOL OnEditCommand(UINT id);

  // Applying (themes/ThemesApply.cpp).
  int ApplyChanges(int quiet);
  void OnOK() override;
  void OnCancel() override;
  void OnOptions();
  void OnCloseCommand();
  void OnPeriodically();

  // Preview (themes/ThemesPreview.cpp).
  void InitPreview();
  // The list's selection moved: the theme group and the preview follow.
  void OnSelectionChanged();
  void OnShowPreviewClicked();
  void StartPreviewLoader();
  // Thread routine (a reference of the window is its to drop): 1 when a
  // picture was made.
  static unsigned __stdcall PreviewLoaderThread(void* window);
  // One load for the current entry, on the loader thread; 1 with a picture.
  // again: a load for requests that came while the last one ran.
  int LoadPreviewPicture(int again);
  void DrawPreview(const DRAWITEMSTRUCT* item);
  int OpenPreviewedImage(const char* path);

  // Template, clock and animation panel (themes/ThemesPanel.cpp).
  void InitPanel();
  void FillTemplateCombo(int selection);
  void FillClockCombo();
  // The panel's commands and the image menu; TRUE when id is one of them.
  BOOL OnPanelCommand(WPARAM wParam, LPARAM lParam);
  // Space, Enter or a click on the template picture toggles the template.
  BOOL PreTranslatePanel(const MSG* msg);
  void OnSetAsWallpaper();
  // The image menu of the "S" button, built but not shown.
  HMENU MakeImageMenu();

  // Packer (themes/ThemesPacker.cpp).
  void OnPackIntoArchive();
  // The pack on the packer thread; the number of files added, -1 when the
  // archive could not be made, -2 when it did not start.
  int PackArchive();
  // A text the packer posted (command ID_PACK_STATUS): shown and deleted.
  void ShowPackText(WPARAM wParam, LPARAM lParam);

  // Members shared by the window's parts.
  int iFirstTheme;
  HTLITEM iDragAnchor;
  int bEntryPreselected;
  LONG iPackBusy;
  int bTemplatesChanged;
  CString sToolTipSuffix;
  CMenu* pMainMenu;
  CWallpaperEntry* pCurrentTheme;
  LONG iSortBusy;
  int bInitialised;
  CString sPreviewFile;
  CCriticalSection csEntries;
  volatile int bListLoaded;
  int iWallpaperEntry;
  CDWordArray aThemeRows;
  volatile LONG iTotalWeight;
  int iCurrentEntry;
  CLayoutManager m_layout;
  CImageList m_images;
  CBitmapStatic m_addImages, m_addFolder, m_addArchive, m_newTheme, m_themeMenu, m_sortMenu,
      m_syncMenu, m_imageMenu, m_moreActions, m_templateAdd, m_clockDelete;
  CComboBoxEx m_templateCombo;
  CSliderCtrl m_weightSlider;
  CTreeListCtrl m_list;
  CButton m_themeActive, m_templateOptions, m_clockOptions, m_animationOptions;
  CString m_hoursText, m_minutesText;
  int m_showPreview;
  int m_periodically;
  int m_sequence;
  // The change period and its switch as the window showed them from the
  // settings last: only what the user changed since is written back.
  CString m_shownHours, m_shownMinutes;
  int m_shownPeriodically;
  CToolTipCtrl m_toolTips;
  // The current wallpaper's path, for the rotation rebuild.
  CString m_currentWallpaperPath;
  // Preview state: the picture (the window's), the path shown, the size
  // of its source, loads running; under m_previewLock.
  CWPPreview m_previewBox;
  CCriticalSection m_previewLock;
  HBITMAP m_previewPicture = NULL;
  CString m_shownPath;
  int m_sourceWidth = 0, m_sourceHeight = 0;
  volatile LONG m_previewLoading = 0;
  // The template combo's "Download templates" item.
  int m_downloadTemplateItem = -1;
  // What workers hand to the main thread, under m_postLock.
  CCriticalSection m_postLock;
  CString m_postedStatus;
  std::vector<int> m_sortedSlots;

 protected:
  void PostNcDestroy() override;

  void SetupLayout();
  void SetControlTexts();
  void SetupToolTips();
  void SetupButtons();
  void FillCombos();
  void StartLoader();
  void BeginFill();
  void AddFillRow(int index);
  void AddRowsBatch();
  void FinishLoading(int pending, int entry);
  void AddPendingWallpaper(int theme);
  void OnToolbarMenu(int buttonId, int type);
  // "Move to" (or "Move selection to") with one item a theme, when there
  // are several themes.
  void AddMoveToSubmenu(HMENU menu, BOOL multi);
  void AddRowMenuItems(HMENU menu, CWallpaperEntry* entry, CWallpaperEntry* theme, BOOL multi,
                       BOOL archived, BOOL fewThemes);
  void ForwardedCommand(WPARAM wParam, LPARAM lParam);
  void OnThemeActiveClicked();
  void OnDisplayModeChanged();
  void OnSequenceChanged();
  BOOL HandleKey(UINT key, BOOL inList);
  BOOL HandleListMouse(const MSG* msg);
  HTLITEM ItemAtListPoint(POINT point);
  void OnListMouseMove(const MSG* msg);
  CString DescribeEntry(int index);
  void EnableIntervalFields();
  // Writes the change period and its switch where the user changed them.
  void StoreEditedPeriod();
  // Shows the change period and its switch again where the settings now
  // differ from what the window showed (the Preferences or the tray
  // changed them); what the user typed elsewhere in the window stays.
  void RefreshChangePeriod();
  void ShowPostedStatus();
  void RefreshSortedRows();
  // The rows of the selection (several selected rows), else the current
  // row; empty when there is none.
  std::vector<HTLITEM> SelectedRows();
  // The selection loop: handler for the entry of each selected row that
  // still exists, then the selection is cleared; the rows visited.
  int ForEachSelectedEntry(void (CThemesDialog::*handler)(int entry));
  // Reports "Image(s) removed" / "Theme(s) removed" for more than one row.
  void ReportRemoved(const char* what, int rows);

  volatile LONG m_refs;
  volatile LONG m_gone;
  int m_fillStarted;
  int m_fillCountdown;
  std::vector<int> m_loadQueue;  // entries the loader found, under csEntries
  size_t m_loadPosition;
  int m_hoverEntry;

  // The panel's parts (themes/ThemesPanel.cpp).
  void OnTemplateSelected();
  void ToggleSelectedTemplate();
  void OnTemplateAddOrRemove();
  void OnClockSelected();
  void OnClockOptions();
  void OnAnimationButton();
  void OnImageMenu();
  void EditImageFromMenu();

  friend unsigned __stdcall ThemesLoaderThread(void* window);
  friend unsigned __stdcall ThemesSortThread(void* job);
};

// The picture of an image row (see GetEntryIconForPath).
int GetEntryIcon(const CWallpaperEntry* entry);

// Sets the image of entry as the wallpaper at once (the set-now job of
// "Set as wallpaper"); 1 when another such job was running, else 0.
int SetWallpaperNow(CThemesDialog* window, int entry);

// Dismisses the pending-wallpaper popup, from any thread.
void DismissOfferMenu();

#endif  // THEMES_THEMESDIALOG_H
