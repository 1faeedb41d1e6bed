// One run of the duplicate finder: the worker that makes a thumbnail of
// every listed picture, and the pair dialog (4000) that walks the pairs,
// shows each pair that looks alike, lets the user mark one picture of it
// (or marks automatically) and at the end recycles the marked files after
// one question.
//
// Pictures are loaded and freed only through the program's image source;
// the finder uses nothing of a picture but its bitmap handle.
#ifndef MODULES_DEDUPOR_DUPLICATESEARCH_H
#define MODULES_DEDUPOR_DUPLICATESEARCH_H

#include "classlib/Core.h"
#include "classlib/Collections.h"
#include "modules/dedupor/DupeSearch.h"

#include <vector>

class CBitmap;
class CDib32;
class IImageSource;

// Posted to the dialog once every thumbnail is made: the comparison starts.
enum {
  WM_DUPES_PREPARED = WM_APP + 1,
  WM_DUPES_TO_FRONT,  // the owner took the front from the dialog
  ID_DUPES_AUTO_STEP = 1024
};

class CDuplicateSearch {
 public:
  CDuplicateSearch(IImageSource* source, HINSTANCE resources);
  ~CDuplicateSearch();

  // The whole search over list modally over parent; the number of paths
  // marked for deletion (also when the user then keeps them).
  int Run(const char* list, HWND parent);

 private:
  static DWORD WINAPI PrepareThumbnails(LPVOID self);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  void PrepareAll();
  CDib32* MakeThumbnail(const CString& path);
  HWND DialogWindow();
  // The progress text, from the dialog's thread or (Of) from the worker.
  void SetProgress(const char* text);
  static void SetProgressOf(HWND dialog, const char* text);

  void OnInitDialog(HWND dialog);
  void OnPrepared();
  void OnCommand(int id);
  void OnPaint();
  void OnDestroy();

  void NextPair();
  void ShowPair();
  void ShowSide(int infoId, int buttonId, const CString& path, CBitmap** picture, SIZE* size);
  void Mark(const CString& path);
  void AutoStep();
  void ToggleAuto();
  void Finish();
  void FreePictures();
  void PaintSide(HDC dc, int frameId, CBitmap* picture, SIZE size);
  void EnableItem(int id, BOOL enable);

  friend class CThumbnailJudge;

  IImageSource* m_source;
  HINSTANCE m_resources;
  CStringArray m_paths;
  std::vector<CDib32*> m_thumbnails;
  std::vector<CBlockSums> m_blocks;  // per thumbnail, made with it
  CStringArray m_marked;
  CStringArray m_trimmed;          // the paths without white space at either end
  std::vector<char> m_isMarked;    // per path: it equals a marked path
  CPairCursor m_cursor;
  HWND m_dialog;  // the dialog thread's own handle
  int m_auto;
  volatile LONG m_stop;
  DWORD m_lastProgress;
  CString m_left, m_right;
  CBitmap* m_leftPicture;
  CBitmap* m_rightPicture;
  SIZE m_leftSize, m_rightSize;
  HANDLE m_worker;
  int m_prepared;   // the comparison may run (dialog thread)
  int m_finishing;  // the finish question is up or done (dialog thread)

  // Shared with the worker: the dialog it may talk to, and whether it has
  // made every thumbnail.
  CRITICAL_SECTION m_lock;
  HWND m_workerDialog;
  int m_workerDone;
};

#endif  // MODULES_DEDUPOR_DUPLICATESEARCH_H
