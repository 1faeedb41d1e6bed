/*
 * Packs image files into a zip archive in two halves joined by a small shared record. On the
 * window's thread, OnPackIntoArchive gathers the paths, settles the target and stores both under
 * g_packLock before it starts the worker. There PackArchive copies the record out under the same
 * lock and writes the archive. Its messages travel back as heap strings posted with
 * ID_PACK_STATUS, which ShowPackText shows and frees. iPackBusy keeps a second pack from running
 * beside the first.
 */
#include "themes/ThemesPacker.h"

#include <vector>

#include "classlib/CommonDialogs.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "support/ZipWriter.h"
#include "themes/PackNames.h"
#include "themes/ThemesDialog.h"

namespace {

PackTargetChooser g_chooser = NULL;

// The last pack command's sources and target; replaced by the next one,
// read by its packer thread.
CCriticalSection g_packLock;
CStringArray g_packList;
CString g_archivePath;

// path changes only after OK, so a cancelled dialog leaves the proposed name in it. The guard
// holds m_openDialogCounter for as long as the dialog is up.
BOOL ChooseWithSaveDialog(CWnd* parent, CString& path) {
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  CFileDialog dialog(FALSE, "zip", path, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                     "Zip archive (*.zip)|*.zip||", parent);
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return !path.IsEmpty();
}

// A title as a file name: characters a file name cannot hold become "_".
CString FileNameFromTitle(const CString& title) {
  CString name = title;
  // " a/b? " becomes "a_b_"; a title of blanks alone ends up as "Images".
  ReplaceCharacters(name, "\\/:*?\"<>|", '_');
  name.TrimLeft();
  name.TrimRight();
  return name.IsEmpty() ? CString("Images") : name;
}

// Escape stops a pack only while the themes window (or one of its own
// windows) is in front, so typing Escape elsewhere leaves it running.
BOOL EscapePressedIn(HWND window) {
  // Reads the key as it is now. GetKeyState would follow the keyboard messages taken by the
  // calling thread, and the packer thread takes none.
  if ((::GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0) return FALSE;
  HWND front = ::GetForegroundWindow();
  return front != NULL && (front == window || ::GetAncestor(front, GA_ROOTOWNER) == window);
}

// A status text for the main thread: a notice, or an important status.
void PostPackText(CThemesDialog* window, const CString& text, int notice) {
  HWND handle = window->IsGone() ? NULL : window->m_hWnd;
  CString* copy = new CString(text);
  // A successful post hands the string over to ShowPackText, which deletes it. If there is no
  // window or the post fails, nobody will receive it, so it is freed here.
  if (handle == NULL ||
      !::PostMessageA(handle, WM_COMMAND, MAKEWPARAM(ID_PACK_STATUS, notice), (LPARAM)copy)) {
    delete copy;
  }
}

unsigned __stdcall PackerThread(void* param) {
  CThemesDialog* window = (CThemesDialog*)param;
  window->PackArchive();
  // Gives up the thread's reference to the window object, so window must not be used after this
  // line.
  window->Release();
  return 0;
}

}  // namespace

PackTargetChooser SetPackTargetChooser(PackTargetChooser chooser) {
  const PackTargetChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

CString GetPackArchivePath() {
  CSingleLock hold(&g_packLock, TRUE);
  return g_archivePath;
}

void CThemesDialog::OnPackIntoArchive() {
  // Only spares the user the questions below; the binding test is the guard that PackArchive
  // takes.
  if (iPackBusy > 0) {
    ShowInfo(TranslateText("Zip operation in progress, please wait"));
    return;
  }
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL) return;
  CStringArray sources;
  CString archiveName = "Images";
  {
    CWaitCursorLock cursor(NULL, FALSE, CWaitCursorLock::kWaitCursor);
    int themeIndex = -1;
    CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
    if (theme != NULL) archiveName = FileNameFromTitle(theme->m_sName);
    // Several selected rows win over the current theme, and theme rows among them are passed over.
    // Otherwise each image of the theme is taken: in an image entry m_nWeightOrTheme holds the
    // index of its theme, in a theme entry the weight.
    if (m_list.HasMultipleSelection()) {
      for (HTLITEM row : m_list.GetSelectedItems()) {
        if (!m_list.ItemExists(row)) continue;
        CWallpaperEntry* entry = store->GetEntry((int)m_list.GetItemData(row));
        if (entry != NULL && entry->IsImage()) sources.Add(entry->m_sName);
      }
    } else if (theme != NULL) {
      CSingleLock hold(&store->m_lock, TRUE);
      for (int i = 0; i < store->GetEntryCount(); ++i) {
        CWallpaperEntry* entry = store->GetEntry(i);
        if (entry != NULL && entry->IsImage() && entry->m_nWeightOrTheme == themeIndex) {
          sources.Add(entry->m_sName);
        }
      }
    }
  }
  if (sources.GetSize() == 0) {
    ShowNotice(TranslateText("There are no images to add! Operation aborted"));
    return;
  }
  CString target = archiveName + ".zip";
  const PackTargetChooser chooser = g_chooser != NULL ? g_chooser : ChooseWithSaveDialog;
  if (!chooser(this, target) || target.IsEmpty()) return;
  if (CheckPathExists(target) &&
      AskQuestion(TranslateText("Archive already exist! Ovewrite") + "?",
                  TranslateText("Confirmation"), NULL, this) != IDYES) {
    return;
  }
  {
    CSingleLock hold(&g_packLock, TRUE);
    // Append adds to the end, so the sources of the previous command have to go first.
    g_packList.RemoveAll();
    g_packList.Append(sources);
    g_archivePath = target;
  }
  StartWorkerThread(PackerThread, this);
}

// Returns the number of files stored, -1 when the archive cannot be opened, and -2 when the window
// is gone or another pack is running.
int CThemesDialog::PackArchive() {
  if (IsGone()) return -2;
  CReentryGuard busy(&iPackBusy, kReentryTryEnter);
  if (!busy.IsEntered()) return -2;
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  CStringArray sources;
  CString target;
  {
    CSingleLock hold(&g_packLock, TRUE);
    sources.Append(g_packList);
    target = g_archivePath;
  }
  // The writer builds the archive under a temporary name beside the
  // target and puts it in place when it is closed: a pack that cannot
  // start leaves an existing archive as it was.
  CZipWriter zip;
  if (!zip.Open(target, NULL, FALSE)) {
    PostPackText(this, TranslateText("Can`t create new archive! Operation aborted"), 1);
    return -1;
  }
  std::vector<CString> stored;
  unsigned long sequence = 0;
  const int total = (int)sources.GetSize();
  for (int i = 0; i < total; ++i) {
    const CString& source = sources[i];
    // Passed over without a message, so the count can end below the total: of 5 sources with one
    // missing, the last progress text reads 4/5.
    if (IsArchiveMemberPath(source) || IsWebPagePath(source) || !CheckPathExists(source)) continue;
    const CString name = MakePackEntryName(source, stored, sequence);
    if (zip.AddFile(source, name) != 1) {
      PostPackText(this, TranslateText("Can`t create add file to archive! Operation aborted"), 1);
      break;
    }
    stored.push_back(name);
    CString progress;
    progress.Format("%s %i/%i: %s, %s", (const char*)TranslateText("Added"), (int)stored.size(),
                    total, (const char*)ShortenForDisplay(source, 50, 3),
                    (const char*)TranslateText("Press ESC to stop"));
    PostPackText(this, progress, 0);
    // Asked once after each file, so the file in hand is always finished before a stop.
    if (EscapePressedIn(IsGone() ? NULL : m_hWnd)) break;
  }
  zip.Close(NULL);
  if (!stored.empty()) {
    CString done;
    done.Format(": %i", (int)stored.size());
    PostPackText(this, TranslateText("Archive successfully created! Images added") + done, 1);
  } else {
    PostPackText(this, TranslateText("There are no images to add! Operation aborted"), 1);
  }
  return (int)stored.size();
}

void CThemesDialog::ShowPackText(WPARAM wParam, LPARAM lParam) {
  CString* text = (CString*)lParam;
  if (text == NULL) return;
  // The high word is the flag PostPackText packed in: nonzero for a notice, zero for the status
  // line.
  if (HIWORD(wParam)) {
    ShowNotice(*text);
  } else {
    ShowStatus(*text, kStatusImportant);
  }
  delete text;
}
