#include "shell/WallpaperApp.h"

#include <stdio.h>

#include "controls/BitmapStatic.h"
#include "controls/HotkeyEdit.h"
#include "controls/InfoRequests.h"
#include "controls/InfoWindow.h"
#include "controls/LayoutManager.h"
#include "controls/UrlEntryDialog.h"
#include "engine/AppSettings.h"
#include "notes/DesktopNotes.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/BackupSettings.h"
#include "shell/ChangeJob.h"
#include "shell/FileDialogs.h"
#include "shell/MessageBoxes.h"
#include "shell/ShellMessages.h"
#include "shell/TrayWindow.h"
#include "support/Autostart.h"
#include "support/CommandLine.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/Instance.h"
#include "support/StaleTemporaries.h"
#include "support/SystemInfo.h"
#include "support/Translation.h"

namespace {

const DWORD kWaitLimitMs = 180000;
const DWORD kWaitStepMs = 1000;
const int kUserScope = 3;
// The scheduler's end at exit: it waits up to 5 s for a binder that still
// looks for the desktop view before it removes the hook.
const DWORD kSchedulerEndWaitMs = 8000;

HBITMAP FindCachedPicture(const char* name) {
  CBitmap* bitmap = GetImageCache().FindImage(name);
  return bitmap != NULL ? (HBITMAP)*bitmap : NULL;
}

// Without a window (no display to draw on, or no more connections to it)
// the program cannot run: it says so in a box, or on the error output
// where no box can be shown either, and ends.
void TellStartFailure() {
  const char* text = "Dekorama can`t start: its window could not be created";
  const CString translated = TranslateText(text);
  // A box that cannot be made answers 0 or -1.
  if (ShowMessageBox(NULL, translated, NULL, MB_OK | MB_ICONSTOP) <= 0) {
    fputs(translated, stderr);
    fputs("\n", stderr);
  }
}

}  // namespace

int AddBitmapToImageList(CImageList& list, UINT id) {
  CBitmap bitmap;
  if (!bitmap.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)))) return -1;
  return list.Add(&bitmap, RGB(255, 255, 255));
}

CWallpaperApp::CWallpaperApp() : CWinApp(NULL), m_pRootWindow(NULL), m_oleInitialised(0) {}

CWallpaperApp::~CWallpaperApp() {}

CRect CWallpaperApp::GetDesktopRect() {
  CRect rect;
  ::GetWindowRect(::GetDesktopWindow(), &rect);
  return rect;
}

void CWallpaperApp::WaitForPreviousInstance() {
  CString wait;
  GetCommandLineOption("wait", wait, TRUE);
  const DWORD start = ::GetTickCount();
  if (wait != "yes") return;
  while (CreateInstanceMutex(NULL, kUserScope, FALSE, NULL) &&
         ::GetTickCount() - start < kWaitLimitMs) {
    ::Sleep(kWaitStepMs);
  }
}

void CWallpaperApp::BuildImageList() {
  m_imageList.Create(16, 16, ILC_COLOR16 | ILC_MASK, 0, 2);
  AddBitmapToImageList(m_imageList, IDB_IMAGE_LIST);
  CImageCache& cache = GetImageCache();
  if (!IsWindows9x()) {
    for (int i = 0; i < m_imageList.GetImageCount(); ++i) {
      HICON icon = m_imageList.ExtractIcon(i);
      if (icon == NULL) continue;
      cache.StoreIcon(GetImageListBitmapName(i), icon, 0, 0, NULL);
      ::DestroyIcon(icon);
    }
  }
  CBitmap arrow;
  if (arrow.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DROP_DOWN)))) {
    BITMAP info = {};
    arrow.GetBitmap(&info);
    cache.StoreImage("DDOWN", &arrow, info.bmWidth, info.bmHeight);
  }
}

BOOL CWallpaperApp::CreateRootWindow() {
  const CRect rect(-10, 0, 0, 0);
  m_pRootWindow = new CWnd;
  if (!m_pRootWindow->CreateEx(0, AfxRegisterWndClass(0), "DK_ROOT", 0, rect, NULL, 0)) {
    delete m_pRootWindow;
    m_pRootWindow = NULL;
    return FALSE;
  }
  m_pRootWindow->ShowWindow(SW_HIDE);
  m_pRootWindow->EnableWindow(FALSE);
  HICON icon = LoadIcon(IDI_MAIN);
  m_pRootWindow->SendMessage(WM_SETICON, ICON_BIG, (LPARAM)icon);
  m_pRootWindow->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
  return TRUE;
}

void CWallpaperApp::RunFirstStartSteps() {
  if (!objSettings.m_firstStart) return;
  objSettings.m_firstStart = 0;
  if (!IsAutostartEnabled()) SetAutostart(TRUE);
  objSettings.ShowPreferences(NULL, NULL);
}

void CWallpaperApp::WireControls() {
  CInfoWindowOptions& options = GetInfoWindowOptions();
  options.snapDistance = &objSettings.m_stickWindowsThreshold;
  options.showOnTaskbar = &objSettings.m_showPopupsOnTBar;
  options.imageList = m_imageList.GetSafeHandle();
  GetKeepInsideWorkAreaFlag() = 0;
  CBitmapStatic::SetPictureLookup(FindCachedPicture);
  GetOpenDialogCounterSlot() = &objSettings.m_openDialogCounter;
  InstallPathChoosers();
}

BOOL CWallpaperApp::InitInstance() {
  pMainDialogWindow = NULL;
  if (FAILED(::OleInitialize(NULL))) {
    m_oleInitialised = 0;
    return FALSE;
  }
  m_oleInitialised = 1;
  InstallInfoRequestHandlers();
  WaitForPreviousInstance();
  if (IsAlreadyRunning(kUserScope)) {
    BroadcastInstanceMessage(99, 99);
    return FALSE;
  }
  RestoreSettingsArchiveAtStart();
  // Saves cut short by an earlier end of the program left their
  // temporaries; a complete one whose file is missing is that file.
  CleanStaleTemporaries(GetSettingsDataFolder());
  // ActiveX controls need no container set-up in this class layer: the
  // off-screen HTML renderer hosts its browser control itself.
  InstallDesktopNotes();
  objSettings.LoadSettings();
  BuildImageList();
  WireControls();
  if (!CreateRootWindow()) {
    TellStartFailure();
    return FALSE;
  }
  CHotkeyEdit::GetSimpleModeFlag() = 1;
  RunFirstStartSteps();

  CTrayWindow* tray = new CTrayWindow;
  pMainDialogWindow = tray;
  m_pMainWnd = tray;
  if (!tray->Create(IDD_TRAY_WINDOW, m_pRootWindow)) {
    // A window that fails to come into being takes its object with it.
    pMainDialogWindow = NULL;
    m_pMainWnd = NULL;
    TellStartFailure();
    return FALSE;
  }
  return TRUE;
}

int CWallpaperApp::ExitInstance() {
  if (m_pMainWnd != NULL) {
    // Destroying the tray window deletes its object.
    CWnd* main = m_pMainWnd;
    m_pMainWnd = NULL;
    if (main->m_hWnd != NULL) main->DestroyWindow();
    else delete main;
  }
  WaitForSchedulerEnd(kSchedulerEndWaitMs);
  if (m_pRootWindow != NULL) {
    m_pRootWindow->DestroyWindow();
    delete m_pRootWindow;
    m_pRootWindow = NULL;
  }
  if (m_oleInitialised) ::OleUninitialize();
  m_oleInitialised = 0;
  return CWinApp::ExitInstance();
}
