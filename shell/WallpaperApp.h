// CWallpaperApp: the application object of Dekorama. Its start-up waits
// for a previous copy when asked, keeps the program to one copy per user,
// loads the settings, builds the application's 16 x 16 image list and the
// hidden root window "DK_ROOT", runs the first-start steps and creates the
// tray window, which runs the program from then on. Its exit ends OLE.
//
// The program's global objects come into being in this order: objSettings
// (the engine library, linked after the program's own objects, whose
// constructors the run-time calls first), then the application object.
#ifndef SHELL_WALLPAPERAPP_H
#define SHELL_WALLPAPERAPP_H

#include "classlib/Core.h"
#include "classlib/Win.h"

class CWallpaperApp : public CWinApp {
 public:
  CWallpaperApp();
  ~CWallpaperApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The rectangle of the desktop window: the screen size.
  static CRect GetDesktopRect();

  CImageList m_imageList;  // 16 x 16 pictures of bitmap 188
  CWnd* m_pRootWindow;     // "DK_ROOT", hidden and disabled
  int m_oleInitialised;

 protected:
  void WaitForPreviousInstance();
  void BuildImageList();
  BOOL CreateRootWindow();
  void RunFirstStartSteps();
  void WireControls();
};

// Adds bitmap resource id to list with white as the mask colour; the index
// of its first picture, or -1.
int AddBitmapToImageList(CImageList& list, UINT id);

#endif  // SHELL_WALLPAPERAPP_H
