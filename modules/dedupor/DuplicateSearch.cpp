/*
 * Runs the search as a modal dialog with one worker thread beside it. The worker makes a thumbnail
 * and its block sums for each path, then has WM_DUPES_PREPARED posted; only then does the dialog's
 * thread read them, so these arrays need no lock. From there each button press or automatic step
 * marks a path or passes on, and the walk goes on to the next alike pair. Marking only collects
 * paths: files are deleted in Finish, after a question. The lock covers just the hand-over of the
 * dialog's handle and the worker's done flag, and m_stop ends both worker and walk.
 */
#include "modules/dedupor/DuplicateSearch.h"

#include "classlib/Gdi.h"
#include "modules/dedupor/DupeDeletion.h"
#include "resources/dedupor/DeduporIds.h"
#include "support/BitmapScale.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/Dib32.h"
#include "support/FileOps.h"
#include "support/FitRect.h"
#include "support/ImageCache.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {

const int kThumbnailSide = 100;
const int kColourTolerance = 10;
// In milliseconds. The walk asks at every step, and repainting the text each time would slow it
// down.
const DWORD kProgressInterval = 500;

HBITMAP HandleOf(CBitmap* picture) { return picture == NULL ? NULL : (HBITMAP)picture->m_hObject; }

CString Trimmed(const CString& text) {
  CString copy = text;
  copy.Trim();
  return copy;
}

// The dialog opens centred over the window it was asked from, whole on the
// screen's work area and in front of that window.
void PlaceOverOwner(HWND dialog) {
  RECT rect;
  ::GetWindowRect(dialog, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const RECT work = GetWorkArea();
  RECT around = work;
  const HWND owner = ::GetWindow(dialog, GW_OWNER);
  // A minimized or hidden owner gives no useful place on the screen, so the dialog is then centred
  // on the work area.
  if (owner != NULL && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &around);
  }
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  // The right edge is corrected before the left one, so a dialog wider than the work area still
  // shows its left side. With a work area of 0 to 1920, an owner from 1500 to 1900 and a dialog
  // 600 wide, left is first 1400 and then 1320. The vertical correction works the same way.
  if (left > work.right - width) left = work.right - width;
  if (left < work.left) left = work.left;
  if (top > work.bottom - height) top = work.bottom - height;
  if (top < work.top) top = work.top;
  ::SetWindowPos(dialog, HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
  ::SetForegroundWindow(dialog);
}

}  // namespace

// Decides the pairs of the walk from the thumbnails and the marked list;
// also keeps the progress text going while the walk runs.
class CThumbnailJudge : public IPairJudge {
 public:
  explicit CThumbnailJudge(CDuplicateSearch& search) : m_search(search) {}

  BOOL IsCandidate(int first, int second) override {
    // A thumbnail is null when its picture could not be loaded, scaled or read. LooksAlike
    // dereferences both without a test and relies on this check coming first.
    if (m_search.m_thumbnails[first] == NULL || m_search.m_thumbnails[second] == NULL) return FALSE;
    return !m_search.m_isMarked[(size_t)first] && !m_search.m_isMarked[(size_t)second];
  }
  BOOL LooksAlike(int first, int second) override {
    if (!ThumbnailsLookAlike(*m_search.m_thumbnails[first], m_search.m_blocks[(size_t)first],
                             *m_search.m_thumbnails[second], m_search.m_blocks[(size_t)second],
                             kColourTolerance)) {
      return FALSE;
    }
    // ParseDupeList compares untrimmed lines, so one file can be listed twice with different
    // blanks around it. Comparing the trimmed paths keeps a file from being offered as a duplicate
    // of itself.
    return m_search.m_trimmed[first].CompareNoCase(m_search.m_trimmed[second]) != 0;
  }
  BOOL ShouldStop(const CPairCursor& cursor) override {
    if (m_search.m_stop) return TRUE;
    const DWORD now = ::GetTickCount();
    // Unsigned subtraction gives the right interval even when the tick count wraps round to zero
    // in between.
    if (now - m_search.m_lastProgress > kProgressInterval) {
      m_search.m_lastProgress = now;
      m_search.SetProgress(FormatString(" %s %i-%i/%i", (const char*)TranslateText("Checking images"),
                                        cursor.first, cursor.second, (int)m_search.m_paths.GetSize()));
    }
    return FALSE;
  }

 private:
  CDuplicateSearch& m_search;
};

CDuplicateSearch::CDuplicateSearch(IImageSource* source, HINSTANCE resources)
    : m_source(source),
      m_resources(resources),
      m_dialog(NULL),
      m_auto(0),
      m_stop(0),
      m_lastProgress(0),
      m_leftPicture(NULL),
      m_rightPicture(NULL),
      m_worker(NULL),
      m_prepared(0),
      m_finishing(0),
      m_workerDialog(NULL),
      m_workerDone(0) {
  m_cursor.first = m_cursor.second = 0;
  m_leftSize.cx = m_leftSize.cy = m_rightSize.cx = m_rightSize.cy = 0;
  ::InitializeCriticalSection(&m_lock);
}

CDuplicateSearch::~CDuplicateSearch() {
  // After a completed Run these pointers are all null, and deleting null does nothing.
  for (CDib32* thumbnail : m_thumbnails) delete thumbnail;
  FreePictures();
  ::DeleteCriticalSection(&m_lock);
}

int CDuplicateSearch::Run(const char* list, HWND parent) {
  ParseDupeList(list, m_paths);
  // The arrays get their full size before the thread starts. The worker then only fills elements
  // that exist, and nothing is moved in memory while two threads hold the object.
  m_thumbnails.assign((size_t)m_paths.GetSize(), NULL);
  m_blocks.assign((size_t)m_paths.GetSize(), CBlockSums());
  m_marked.RemoveAll();
  m_trimmed.RemoveAll();
  for (int n = 0; n < m_paths.GetSize(); ++n) m_trimmed.Add(Trimmed(m_paths[n]));
  m_isMarked.assign((size_t)m_paths.GetSize(), 0);
  DWORD threadId = 0;
  m_worker = ::CreateThread(NULL, 0, PrepareThumbnails, this, 0, &threadId);
  // Without the worker the notice that starts the walk would never come, so no dialog is opened.
  if (m_worker == NULL) return 0;
  ::DialogBoxParamA(m_resources, MAKEINTRESOURCEA(IDD_DUPLICATES), parent, DialogProc, (LPARAM)this);
  // The worker looks at the flag before each picture.
  m_stop = 1;
  ::WaitForSingleObject(m_worker, INFINITE);
  ::CloseHandle(m_worker);
  m_worker = NULL;
  // The wait above guarantees that the worker no longer writes here.
  for (CDib32*& thumbnail : m_thumbnails) {
    delete thumbnail;
    thumbnail = NULL;
  }
  m_blocks.clear();
  m_left.Empty();
  m_right.Empty();
  FreePictures();
  // Counts what was marked, whether or not the user then agreed to the deletion or a file failed
  // to go.
  return (int)m_marked.GetSize();
}

// ---- the worker ----

DWORD WINAPI CDuplicateSearch::PrepareThumbnails(LPVOID self) {
  ((CDuplicateSearch*)self)->PrepareAll();
  return 0;
}

void CDuplicateSearch::PrepareAll() {
  const int count = (int)m_paths.GetSize();
  for (int i = 0; i < count; ++i) {
    if (m_stop) return;
    HWND dialog = DialogWindow();
    // The handle is null until the dialog has started and again once it is destroyed; the
    // preparation goes on without progress text.
    if (dialog != NULL) {
      SetProgressOf(dialog, FormatString(" %s #%i/%i...", (const char*)TranslateText("Preparing image"), i,
                                         count));
    }
    CDib32* thumbnail = MakeThumbnail(m_paths[i]);
    // A failed picture leaves a null thumbnail and empty sums at its index, so indexes stay in
    // step with the paths.
    if (thumbnail != NULL) SumThumbnailBlocks(*thumbnail, m_blocks[(size_t)i]);
    m_thumbnails[(size_t)i] = thumbnail;
  }
  // A stopped worker sends no notice, as its thumbnails are incomplete.
  if (m_stop) return;
  // The notice goes to the dialog when it exists; otherwise the dialog
  // finds the flag when it starts and sends the notice itself.
  ::EnterCriticalSection(&m_lock);
  m_workerDone = 1;
  HWND dialog = m_workerDialog;
  // Posted while the lock is held: OnDestroy needs the same lock to clear the handle, so the
  // window cannot finish its destruction between the test and the post.
  if (dialog != NULL) ::PostMessageA(dialog, WM_DUPES_PREPARED, 0, 0);
  ::LeaveCriticalSection(&m_lock);
}

CDib32* CDuplicateSearch::MakeThumbnail(const CString& path) {
  CBitmap* picture = m_source->LoadImageFile(path);
  HBITMAP handle = HandleOf(picture);
  if (handle == NULL) {
    // A picture object without a bitmap handle still belongs to the image source and has to be
    // given back.
    if (picture != NULL) m_source->FreeImage(&picture);
    return NULL;
  }
  const SIZE size = GetBitmapHandleSize(handle);
  const SIZE thumbnailSize = {kThumbnailSide, kThumbnailSide};
  HBITMAP scaled = NULL;
  CDib32* thumbnail = NULL;
  if (size.cx > 0 && size.cy > 0 && ScaleBitmap(handle, &scaled, size.cx, size.cy, &thumbnailSize, 1) &&
      scaled != NULL) {
    thumbnail = new CDib32;
    // Each thumbnail is created with the same fixed size, whatever the picture's own size, so that
    // any two can be compared position by position.
    if (!thumbnail->Create(kThumbnailSide, kThumbnailSide) ||
        thumbnail->ReadBitmap(GetDisplayDC(), scaled, 0) <= 0) {
      delete thumbnail;
      thumbnail = NULL;
    }
  }
  // The scaled bitmap is a GDI object of this method's own, while the loaded picture goes back to
  // the source that made it; both are released whether or not the thumbnail succeeded.
  if (scaled != NULL) ::DeleteObject(scaled);
  m_source->FreeImage(&picture);
  return thumbnail;
}

HWND CDuplicateSearch::DialogWindow() {
  ::EnterCriticalSection(&m_lock);
  // The lock protects the read, not the later use: the dialog may be gone when the caller uses the
  // handle. SetProgressOf therefore allows for a missing control and limits its wait.
  HWND dialog = m_workerDialog;
  ::LeaveCriticalSection(&m_lock);
  return dialog;
}

void CDuplicateSearch::SetProgress(const char* text) {
  // m_dialog is for the dialog's own thread; the worker goes through DialogWindow and
  // SetProgressOf instead.
  if (m_dialog == NULL) return;
  HWND progress = ::GetDlgItem(m_dialog, IDC_DUPE_PROGRESS);
  ::SetWindowTextA(progress, text);
  // The pair walk pumps no messages: paint the text now.
  ::UpdateWindow(progress);
}

void CDuplicateSearch::SetProgressOf(HWND dialog, const char* text) {
  // From the worker: the dialog's thread may be ending the dialog, so the
  // worker never waits long for it.
  HWND progress = ::GetDlgItem(dialog, IDC_DUPE_PROGRESS);
  if (progress == NULL) return;
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(progress, WM_SETTEXT, 0, (LPARAM)text, SMTO_NORMAL, 1000, &ignored);
}

// ---- the dialog ----

INT_PTR CALLBACK CDuplicateSearch::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CDuplicateSearch* search = (CDuplicateSearch*)::GetWindowLongPtrA(dialog, DWLP_USER);
  if (message == WM_INITDIALOG) {
    search = (CDuplicateSearch*)lParam;
    ::SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)search);
    search->OnInitDialog(dialog);
    return TRUE;
  }
  // Some messages reach a dialog before WM_INITDIALOG, when no search object is attached yet.
  if (search == NULL) return FALSE;
  switch (message) {
    case WM_DUPES_PREPARED:
      search->OnPrepared();
      return TRUE;
    case WM_ACTIVATE:
      // The owner waits for the dialog and is disabled: when it is made
      // active all the same (the system may hand the front back to it
      // after the menu that asked for the search), the dialog comes back
      // in front of it.
      if (LOWORD(wParam) == WA_INACTIVE && (HWND)lParam != NULL &&
          (HWND)lParam == ::GetWindow(dialog, GW_OWNER)) {
        ::PostMessageA(dialog, WM_DUPES_TO_FRONT, 0, 0);
      }
      return FALSE;
    case WM_DUPES_TO_FRONT:
      ::SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      ::SetForegroundWindow(dialog);
      return TRUE;
    case WM_COMMAND:
      // Only the id is looked at, so the posted automatic step takes the same way as a button
      // press.
      search->OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // The close box finishes; it is not "Next image pair".
      search->Finish();
      return TRUE;
    case WM_PAINT:
      search->OnPaint();
      return TRUE;
    case WM_DESTROY:
      search->OnDestroy();
      return FALSE;
    default:
      return FALSE;
  }
}

void CDuplicateSearch::OnInitDialog(HWND dialog) {
  m_dialog = dialog;
  PlaceOverOwner(dialog);
  m_cursor.first = m_cursor.second = 0;
  m_auto = 0;
  m_prepared = 0;
  m_finishing = 0;
  m_lastProgress = ::GetTickCount();
  ::SetDlgItemTextA(dialog, IDC_DUPE_PROGRESS, " " + TranslateText("Preparing for search"));
  const CString deleteText = TranslateText("Delete this image");
  ::SetDlgItemTextA(dialog, IDC_DELETE_LEFT, deleteText);
  ::SetDlgItemTextA(dialog, IDC_DELETE_RIGHT, deleteText);
  ::SetDlgItemTextA(dialog, IDC_DUPE_AUTO, TranslateText("Auto"));
  const CString waitText = TranslateText("No image, please wait");
  ::SetDlgItemTextA(dialog, IDC_LEFT_INFO, waitText);
  ::SetDlgItemTextA(dialog, IDC_RIGHT_INFO, waitText);
  ::SetDlgItemTextA(dialog, IDCANCEL, TranslateText("Next image pair"));
  ::SetWindowTextA(dialog, TranslateText("Search for duplicated images"));
  // These stay off until OnPrepared, since no pair can be judged before the thumbnails are
  // complete.
  EnableItem(IDC_DUPE_AUTO, FALSE);
  EnableItem(IDC_DELETE_LEFT, FALSE);
  EnableItem(IDC_DELETE_RIGHT, FALSE);
  EnableItem(IDCANCEL, FALSE);
  ::EnterCriticalSection(&m_lock);
  // Storing the handle and testing the flag under one lock means exactly one side posts the
  // notice: a worker that ends earlier has set the flag seen here, and one that ends later finds
  // the handle.
  m_workerDialog = dialog;
  if (m_workerDone) ::PostMessageA(dialog, WM_DUPES_PREPARED, 0, 0);
  ::LeaveCriticalSection(&m_lock);
}

void CDuplicateSearch::OnPrepared() {
  // The walk must start once only, and not at all when the dialog is already finishing.
  if (m_prepared || m_finishing) return;
  m_prepared = 1;
  SetProgress(" " + TranslateText("Looking for duplicates") + "...");
  EnableItem(IDCANCEL, TRUE);
  EnableItem(IDC_DUPE_AUTO, TRUE);
  NextPair();
}

void CDuplicateSearch::OnCommand(int id) {
  // Until every thumbnail is made only OK (finish) does anything.
  if (!m_prepared && id != IDOK) return;
  switch (id) {
    case IDOK:
      Finish();
      break;
    case IDCANCEL:
      NextPair();
      break;
    case IDC_DELETE_LEFT:
      Mark(m_left);
      break;
    case IDC_DELETE_RIGHT:
      Mark(m_right);
      break;
    case ID_DUPES_AUTO_STEP:
      AutoStep();
      break;
    case IDC_DUPE_AUTO:
      ToggleAuto();
      break;
    default:
      break;
  }
}

void CDuplicateSearch::OnDestroy() {
  ::EnterCriticalSection(&m_lock);
  // From here on the worker gets a null handle and sends no more texts or notices to this window.
  m_workerDialog = NULL;
  ::LeaveCriticalSection(&m_lock);
  m_dialog = NULL;
}

void CDuplicateSearch::NextPair() {
  if (m_finishing) return;
  EnableItem(IDC_DELETE_LEFT, FALSE);
  EnableItem(IDC_DELETE_RIGHT, FALSE);
  EnableItem(IDCANCEL, FALSE);
  const int count = (int)m_paths.GetSize();
  CThumbnailJudge judge(*this);
  // The cursor is a member, so each call continues behind the pair shown last. The call blocks the
  // dialog's thread until a pair is found or the list is exhausted.
  const BOOL found = FindNextAlikePair(m_cursor, count, judge);
  // A stopped walk also returns FALSE, which must not be taken for the end of the list.
  if (m_stop) return;
  EnableItem(IDCANCEL, TRUE);
  if (found) {
    ShowPair();
    SetProgress(FormatString(" %s: %i-%i/%i", (const char*)TranslateText("Choose one"), m_cursor.first,
                             m_cursor.second, count));
    // Posted, not called: a direct call would nest AutoStep, Mark and NextPair one level deeper
    // for each pair, and the message loop would get no turn in which to handle the button that
    // stops auto mode.
    if (m_auto) ::PostMessageA(m_dialog, WM_COMMAND, ID_DUPES_AUTO_STEP, 0);
    return;
  }
  EnableItem(IDCANCEL, FALSE);
  // No pair is left, so the search goes straight to the closing question.
  Finish();
}

void CDuplicateSearch::ShowPair() {
  m_left = m_trimmed[m_cursor.first];
  m_right = m_trimmed[m_cursor.second];
  ShowSide(IDC_LEFT_INFO, IDC_DELETE_LEFT, m_left, &m_leftPicture, &m_leftSize);
  ShowSide(IDC_RIGHT_INFO, IDC_DELETE_RIGHT, m_right, &m_rightPicture, &m_rightSize);
  ::InvalidateRect(m_dialog, NULL, TRUE);
  if (!m_auto) ::UpdateWindow(m_dialog);
}

void CDuplicateSearch::ShowSide(int infoId, int buttonId, const CString& path, CBitmap** picture,
                                SIZE* size) {
  ::SetDlgItemTextA(m_dialog, infoId, path);
  // An archive member or web address keeps its button disabled, and AutoStep reads that state as
  // its answer too.
  EnableItem(buttonId, CanDeleteFromPair(path));
  if (*picture != NULL) m_source->FreeImage(picture);
  // A zero size makes PaintSide draw nothing, which matters when auto mode returns before a new
  // picture is loaded.
  size->cx = size->cy = 0;
  // In auto mode the pair is marked without being shown: its pictures are
  // not loaded.
  if (m_auto) return;
  *picture = m_source->LoadImageFile(path);
  *size = GetBitmapSize(*picture);
  const CString info = FormatString("%ix%i; %s; %s", (int)size->cx, (int)size->cy,
                                    (const char*)FormatFileSize((DWORD)GetFileLength(path), 0),
                                    (const char*)path);
  ::SetDlgItemTextA(m_dialog, infoId, info);
}

void CDuplicateSearch::Mark(const CString& path) {
  if (!path.IsEmpty()) {
    m_marked.Add(path);
    // Every entry of that path takes part in no further pair.
    for (int n = 0; n < m_trimmed.GetSize(); ++n) {
      if (m_trimmed[n].CompareNoCase(path) == 0) m_isMarked[(size_t)n] = 1;
    }
  }
  // path can be a reference to m_left or m_right themselves, as OnCommand and AutoStep pass them.
  // Emptying them before the loop above would empty path as well, and no entry would match.
  m_left.Empty();
  m_right.Empty();
  NextPair();
}

void CDuplicateSearch::AutoStep() {
  // Auto mode marks only the right image. The second index of a pair is the higher one, so the
  // image listed earlier is kept; when the right one may not be deleted, the pair is passed by
  // unmarked.
  if (::IsWindowEnabled(::GetDlgItem(m_dialog, IDC_DELETE_RIGHT))) {
    Mark(m_right);
    return;
  }
  m_left.Empty();
  m_right.Empty();
  NextPair();
}

void CDuplicateSearch::ToggleAuto() {
  const CString question = TranslateText("Delete duplicated images automatically") + "?";
  CString title;
  char caption[256] = "";
  ::GetWindowTextA(m_dialog, caption, sizeof(caption));
  title = caption;
  if (::MessageBoxA(m_dialog, question, title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_auto = !m_auto;
  ::SetDlgItemTextA(m_dialog, IDC_DUPE_AUTO, TranslateText(m_auto ? "Stop" : "Auto"));
  // The first step deals with the pair on show; after that NextPair posts one step for each pair
  // it finds.
  if (m_auto) ::PostMessageA(m_dialog, WM_COMMAND, ID_DUPES_AUTO_STEP, 0);
}

void CDuplicateSearch::Finish() {
  if (m_finishing) return;
  // Set before any message box opens, because a box runs its own message loop: a second close
  // message or a call of NextPair arriving meanwhile then returns at once.
  m_finishing = 1;
  char caption[256] = "";
  ::GetWindowTextA(m_dialog, caption, sizeof(caption));
  // With nothing marked the dialog closes without a question.
  if (m_marked.GetSize() > 0) {
    const CString question =
        FormatString("%s. %s: %i\n%s?", (const char*)TranslateText("Search for duplicated images: finished"),
                     (const char*)TranslateText("Image(s) found"), (int)m_marked.GetSize(),
                     (const char*)TranslateText("Do you really want to delete image(s)"));
    if (::MessageBoxA(m_dialog, question, caption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      const int failed = RecycleMarkedFiles(m_dialog, m_marked);
      if (failed > 0) ReportFailedDeletions(m_dialog, caption, failed);
    }
  }
  // Set before the dialog is taken down, so a worker still preparing gives up at its next picture
  // and Run has less to wait for.
  m_stop = 1;
  ::EndDialog(m_dialog, IDOK);
}

void CDuplicateSearch::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint is needed even when neither side has a path: it clears the update region, without
  // which Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(m_dialog, &paint);
  if (!m_left.IsEmpty()) PaintSide(dc, IDC_LEFT_PICTURE, m_leftPicture, m_leftSize);
  if (!m_right.IsEmpty()) PaintSide(dc, IDC_RIGHT_PICTURE, m_rightPicture, m_rightSize);
  ::EndPaint(m_dialog, &paint);
}

void CDuplicateSearch::PaintSide(HDC dc, int frameId, CBitmap* picture, SIZE size) {
  HBITMAP bitmap = HandleOf(picture);
  if (bitmap == NULL || size.cx <= 0 || size.cy <= 0) return;
  // The frame control only marks the place. Its screen rectangle is converted to the dialog's
  // coordinates and shrunk by one pixel on each side, so the picture does not cover the border.
  RECT frame;
  HWND frameWindow = ::GetDlgItem(m_dialog, frameId);
  ::GetWindowRect(frameWindow, &frame);
  ::MapWindowPoints(NULL, m_dialog, (POINT*)&frame, 2);
  ::InflateRect(&frame, -1, -1);
  FitRectProportional(frame, size.cx, size.cy);
  HDC source = ::CreateCompatibleDC(dc);
  // The previous object is kept because the picture's bitmap must be selected out again before the
  // memory DC is deleted.
  HGDIOBJ previous = ::SelectObject(source, bitmap);
  // HALFTONE averages the source pixels for a smoother reduced picture; Windows requires the brush
  // origin to be set again after choosing it.
  const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
  ::SetBrushOrgEx(dc, 0, 0, NULL);
  ::StretchBlt(dc, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, source, 0, 0,
               size.cx, size.cy, SRCCOPY);
  ::SetStretchBltMode(dc, oldMode);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
}

void CDuplicateSearch::FreePictures() {
  if (m_leftPicture != NULL) m_source->FreeImage(&m_leftPicture);
  if (m_rightPicture != NULL) m_source->FreeImage(&m_rightPicture);
  // Cleared so that the destructor's call, which follows the one at the end of Run, does not free
  // the same pictures twice.
  m_leftPicture = m_rightPicture = NULL;
}

void CDuplicateSearch::EnableItem(int id, BOOL enable) {
  ::EnableWindow(::GetDlgItem(m_dialog, id), enable);
}
