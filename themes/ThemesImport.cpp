// Bringing images into themes: picture files through the preview file
// dialog, folders (all or only new images, or folders as themes), a web
// address, the images of a zip archive and the paths written in an image
// list.
#include "themes/ThemesDialog.h"

#include <map>
#include <string>
#include <unordered_set>

#include "controls/InfoRequests.h"
#include "controls/PreviewFileDialog.h"
#include "engine/AppSettings.h"
#include "engine/ScopedSyncLock.h"
#include "engine/ThemeList.h"
#include "engine/ThemeSync.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "support/ZipReader.h"
#include "themes/ImportText.h"
#include "themes/ThemesChoosers.h"

namespace {

CThemeList* Store() { return objSettings.m_pThemes; }

const char kPictureFilter[] =
    "Bitmaps (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico)|"
    "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico|"
    "Vector graphics (*.wmf)|*.wmf|Html pages (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||";
const char kListFilter[] = "Any files (*.*)|*.*||";
const char kArchiveFilter[] = "Zip archives (*.zip;*.wsz)|*.zip;*.wsz||";

// The file-name buffer of the picture dialog, so that many files fit.
const DWORD kPictureDialogBuffer = 32768;

// Both sides of the duplicate test go through this key, so two spellings of one path that differ
// just in case, such as "C:\A.JPG" and "c:\a.jpg", count as the same image.
std::string LowerKey(const CString& path) {
  CString lower = path;
  lower.MakeLower();
  return std::string((const char*)lower);
}

// The lower-cased paths of a theme's images, built once per import.
std::unordered_set<std::string> PathsOfTheme(int theme) {
  std::unordered_set<std::string> paths;
  CThemeList* store = Store();
  // The store's lock is held for the whole walk, and the names are copied out as keys, so the
  // caller can use the set after the lock is gone.
  CSingleLock lock(&store->m_lock, TRUE);
  for (int i = 0; i < store->m_aEntries.GetSize(); ++i) {
    const CWallpaperEntry* image = store->m_aEntries[i];
    // m_nWeightOrTheme has two meanings: for an image it is the index of its theme, for a theme
    // its weight. IsImage must therefore be tested first, or a theme whose weight happens to equal
    // the index would match.
    if (image != NULL && image->IsImage() && image->m_nWeightOrTheme == theme) {
      paths.insert(LowerKey(image->m_sName));
    }
  }
  return paths;
}

// Where the member part of an archive member path starts (after the
// archive's ".zip\" or ".zpk\"), or -1.
int MemberStart(const CString& path) {
  CString lower = path;
  lower.MakeLower();
  int at = lower.Find(".zip\\");
  const int zpk = lower.Find(".zpk\\");
  // The marker nearest the start wins, because the outermost archive is the file on disk. In
  // "c:\a.zpk\b.zip\c.jpg" ".zpk\" is at 4 and ".zip\" at 10, so at becomes 4 and the result is 9,
  // the index of "b".
  if (at < 0 || (zpk >= 0 && zpk < at)) at = zpk;
  // Both markers are five characters long, backslash included, so one offset serves either of
  // them.
  return at < 0 ? -1 : at + 5;
}

// A path named by an image list: a file that exists, or a member that its
// archive (which exists) lists.
BOOL ListedPathExists(const CString& path) {
  const int member = MemberStart(path);
  // Without a marker the path must be a plain file. One that IsArchiveMemberPath still takes for a
  // member is refused here, since there is no split point at which to open its archive.
  if (member < 0) return !IsArchiveMemberPath(path) && CheckPathExists(path);
  CZipReader archive;
  // The backslash before the member is left out of both halves. For "d:\x.zip\a\b.jpg" member is
  // 9, so "d:\x.zip" is opened and "a\b.jpg" is looked up in it.
  if (!archive.Open(path.Left(member - 1))) return FALSE;
  const BOOL listed = archive.FindExactName(path.Mid(member)) >= 0;
  archive.Close();
  return listed;
}

}  // namespace

// Adds the chosen files to the current theme and reports how many went in. Without a current
// theme, or when the dialog is cancelled, it ends with no notice.
void CThemesDialog::AddPictures() {
  if (RefuseWhileBusy()) return;
  // The lock object lives until the method returns, so it spans the dialog as well as the adds.
  // The theme pointer and its index are fetched under it and used together afterwards.
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;

  CImagePreview preview;
  CPreviewFileDialog dialog(&preview, TRUE, NULL, NULL,
                            OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                            kPictureFilter, this);
  // GetNextPathName reads the selection out of this buffer, so it has to stay in place until the
  // loop is done. It starts zero-filled, which means the dialog opens with no file name preset.
  std::vector<char> names(kPictureDialogBuffer, 0);
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kPictureDialogBuffer;
  // A named string is needed because lpstrInitialDir keeps just a pointer; a temporary would be
  // gone before the dialog opens.
  const CString openDir = objSettings.ReadText(objSettings.m_openDir);
  dialog.m_ofn.lpstrInitialDir = openDir;
  if (!RunThemesFileDialog(dialog)) return;

  int count = 0;
  for (POSITION at = dialog.GetStartPosition(); at != NULL;) {
    const CString path = dialog.GetNextPathName(at);
    objSettings.WriteText(objSettings.m_openDir, path);
    if (path.IsEmpty()) continue;
    // The first failed add ends the import, and the images added before it stay. The third
    // argument is 0 for the first image and 1 for the later ones of the same run.
    if (!AddImageEntry(path, themeIndex, count > 0, NULL, NULL)) break;
    ++count;
  }
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  if (m_list.ItemExists(row)) {
    m_list.RedrawItem(row);
    m_list.ExpandItem(row, 0, 1);
  }
  CString text = TranslateText("Theme") + ": " + theme->m_sName + "\n";
  if (count > 0) {
    CString added;
    added.Format(": %i", count);
    text += TranslateText("Image(s) added") + added;
  } else {
    text += TranslateText("No images added!");
  }
  ShowNotice(text);
}

// Returns the number of images added, 0 also when the chooser is cancelled. folder works both
// ways: empty on entry means ask the user, and the folder in use is handed back for the caller's
// notice.
int CThemesDialog::AddFolderImages(CWallpaperEntry* theme, int themeIndex, int onlyNew,
                                   CString& folder, int foldersAsThemes) {
  CReentryGuard dialogs(&objSettings.m_openDialogCounter);
  CThemeList* store = Store();
  if (store == NULL || theme == NULL) return 0;
  if (folder.IsEmpty()) {
    char chosen[MAX_PATH] = "";
    // The buffer starts with the last chosen folder and receives the new choice. lstrcpynA cuts
    // the text to fit and keeps the closing zero.
    lstrcpynA(chosen, objSettings.m_lastChosenFolder, MAX_PATH);
    if (!RunThemesFolderChooser(TranslateText("Choose directory"), chosen, m_hWnd)) return 0;
    folder = chosen;
    objSettings.m_lastChosenFolder = folder;
  }
  if (folder.IsEmpty()) return 0;
  // The empty test above makes the last-character index valid. "c:\pics" becomes "c:\pics\", while
  // "c:\" stays as it is.
  if (folder[folder.GetLength() - 1] != '\\') folder += "\\";
  CStringArray paths;
  ListFolderPictures(folder, objSettings.m_loadDirsRecursively != 0, paths);
  std::unordered_set<std::string> known;
  // The set is a snapshot of the current theme taken before the first add; images added by this
  // call are not put into it.
  if (onlyNew) known = PathsOfTheme(themeIndex);
  // Every folder made a theme in this call, so that a folder whose files
  // come back after another folder's joins its own theme again.
  std::map<CString, int> folderThemes;
  int target = themeIndex;
  int added = 0;
  CString previousFolder;
  for (int i = 0; i < paths.GetSize(); ++i) {
    const CString& path = paths[i];
    if (path.IsEmpty()) continue;
    // The set describes the current theme alone, so it stops applying once target has moved to a
    // theme made for a folder.
    if (onlyNew && target == themeIndex && known.count(LowerKey(path)) != 0) continue;
    if (foldersAsThemes) {
      const CString own = FolderOfImportedFile(path);
      // Runs of files from one folder skip the map lookup. For files from folders A, A, B, A the
      // first makes a theme, the second keeps it, B makes another, and the last finds A's theme in
      // the map and moves target back.
      if (own != previousFolder) {
        previousFolder = own;
        std::map<CString, int>::const_iterator made = folderThemes.find(own);
        if (made != folderThemes.end()) {
          target = made->second;
        } else {
          target = CreateThemeEntry(ThemeTitleOfFolder(own), 1);
          // A negative index means no theme was made. The loop stops rather than putting this
          // folder's files into the previous target.
          if (target < 0) break;
          folderThemes[own] = target;
        }
      }
    }
    if (!AddImageEntry(path, target, added > 0, NULL, NULL)) break;
    ++added;
  }
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  if (m_list.ItemExists(row)) m_list.RedrawItem(row);
  return added;
}

// A NULL folder becomes an empty string, which makes AddFolderImages ask for one. Cancelling that
// chooser does not end the method: the optional clean-up and the notice still follow, with a count
// of 0.
void CThemesDialog::ImportFolder(int onlyNew, const char* folder, int foldersAsThemes) {
  if (RefuseWhileBusy()) return;
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  CString used = folder != NULL ? folder : "";
  const int added = AddFolderImages(theme, themeIndex, onlyNew, used, foldersAsThemes);
  int broken = 0;
  if (objSettings.m_themeSyncRemoveBroken) {
    int index = themeIndex;
    // The removal takes an array of theme indices and its length; here the array is the one local
    // index. It runs after the import, so new images are covered as well.
    broken = RemoveThemeImages(1, &index, NULL);
  }
  ShowThemeControls(themeIndex);
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  if (m_list.ItemExists(row)) m_list.ExpandItem(row, 0, 1);

  // used was filled in through the reference, so it names the folder the user picked even when the
  // caller passed none.
  CString text = TranslateText("Theme") + ": " + theme->m_sName + ", " + TranslateText("Folder") +
                 ": '" + ShortenForDisplay(used, 30, 3) + "'\n";
  CString number;
  if (added > 0) {
    number.Format(": %i", added);
    text += TranslateText("Image(s) added") + number;
  } else {
    text += TranslateText("No new images added!");
  }
  if (broken > 0) {
    number.Format("; %s: %i", (const char*)TranslateText("Broken images removed"), broken);
    text += number;
  }
  ShowNotice(text);
}

void CThemesDialog::AddUrl() {
  if (RefuseWhileBusy()) return;
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  CString address = "http://";
  CUrlEntryDialog dialog(this);
  dialog.m_address = &address;
  RunThemesUrlDialog(dialog);
  if (address.IsEmpty() || address == "http://") return;
  AddImageEntry(address, themeIndex, 0, NULL, NULL);
}

// Appends to out without clearing it. If the archive does not open, the user is told and out stays
// unchanged, so callers see failure as an empty list.
void CThemesDialog::ListArchiveImages(const char* archivePath, CStringArray& out) {
  CZipReader archive;
  if (!archive.Open(archivePath)) {
    ShowNotice(TranslateText("Bad archive, operation aborted") + "!");
    return;
  }
  CZipSearchRecord record;
  HANDLE search = archive.FindFirst(kThemeFolderMasks, record);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The result has the form archive, backslash, member: "d:\a.zip" with member "1.jpg" gives
      // "d:\a.zip\1.jpg".
      out.Add(CString(archivePath) + "\\" + record.m_name);
    } while (archive.FindNext(search, record));
    archive.FindClose(search);
  }
  archive.Close();
}

// Makes a new theme from the images of an archive or from the paths found in a text, whichever the
// chosen file yields.
void CThemesDialog::ImportImageList() {
  if (RefuseWhileBusy()) return;
  CString file;
  if (!ChooseExistingFile(kListFilter, this, file)) return;
  CScopedSyncLock generation(&objSettings.m_generationLock);
  CStringArray list;
  CString lower = file;
  lower.MakeLower();
  // The extension may stand anywhere in the path, so this is just a first try. When it yields
  // nothing, the file is read as text below.
  if (lower.Find(".zip") >= 0 || lower.Find(".wsz") >= 0) ListArchiveImages(file, list);
  if (list.GetSize() == 0) {
    CString text;
    std::vector<CString> candidates;
    if (ReadFileToString(file, text)) FindListedImagePaths(text, candidates);
    for (const CString& candidate : candidates) {
      if (ListedPathExists(candidate)) list.Add(candidate);
    }
  }
  // Leaving before the theme is created keeps a file without usable images from producing an empty
  // theme.
  if (list.GetSize() == 0) return;

  CString title;
  // The number is the count of theme rows plus one, so with four themes the new one is titled with
  // "#5".
  title.Format("%s #%lu", (const char*)TranslateText("Theme"),
               (unsigned long)(aThemeRows.GetSize() + 1));
  const int themeIndex = CreateThemeEntry(title, 1);
  CWallpaperEntry* theme = Store() != NULL ? Store()->GetEntry(themeIndex) : NULL;
  if (theme == NULL) return;
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  if (m_list.ItemExists(row)) {
    m_list.SetCurrentItem(row, 1, 1);
    m_list.EnsureCellVisible(row, 0, 0);
  }
  unsigned long added = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    // Both sources are checked already: the archive lists its members, and
    // the text's paths passed ListedPathExists.
    if (list[i].IsEmpty()) continue;
    if (!AddImageEntry(list[i], themeIndex, added > 0, NULL, NULL)) break;
    ++added;
  }
  if (m_list.ItemExists(row)) m_list.RedrawItem(row);
  CString text;
  text.Format("%s: %lu (%s)", (const char*)TranslateText("Images found"), added,
              (const char*)ShortenForDisplay(file, 30, 3));
  ShowNotice(text);
}

void CThemesDialog::AddArchive() {
  if (RefuseWhileBusy()) return;
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  CString file;
  if (!ChooseExistingFile(kArchiveFilter, this, file)) return;
  // Taken after the file dialog has closed, so the edit lock is not held while the user is
  // choosing.
  CScopedSyncLock edit(&objSettings.m_themeEditLock);
  CStringArray list;
  ListArchiveImages(file, list);
  int added = 0;
  CWallpaperEntry* last = NULL;
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i].IsEmpty()) continue;
    // last receives the entry of the newest image, which is scrolled into view once the loop is
    // over.
    if (!AddImageEntry(list[i], themeIndex, added > 0, &last, NULL)) break;
    ++added;
  }
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  if (m_list.ItemExists(row)) m_list.RedrawItem(row);
  if (last != NULL && m_list.ItemExists((HTLITEM)last->m_dwListItem)) {
    m_list.EnsureCellVisible((HTLITEM)last->m_dwListItem, 0, 0);
  }
  CString text;
  // This counts the images listed in the archive; if the loop stopped early it is larger than
  // added.
  text.Format("%s: %lu (%s)", (const char*)TranslateText("Images found"),
              (unsigned long)list.GetSize(), (const char*)ShortenForDisplay(file, 30, 3));
  ShowNotice(text);
}
