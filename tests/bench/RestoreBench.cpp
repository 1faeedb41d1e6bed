// Settings restore benchmark: unpacks a settings archive of many small
// stored members (all in one folder, or spread over folders) with the
// restore the program runs at start, beside the floor any restore of that
// many files stands on: a bare loop that creates a temporary, writes it,
// closes it and renames it to its name, file by file, in the same kind of
// folder. Prints figures only; it judges nothing.
//   restore_bench [members, default 10000] [folders, default 1] [floor|restore]
// The third argument runs one side alone (to profile it). For the restore
// as the user starts it (restore-bench.sh), two further forms write the
// archive alone and run the floor alone, in folders the script names:
//   restore_bench archive PATH [members] [folders]
//   restore_bench floor-in FOLDER [members] [folders]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "classlib/Core.h"
#include "shell/BackupSettings.h"
#include "support/ZipArchiveWriter.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

// A member's folder and name, as a settings folder holds them.
std::string MemberName(int index, int folders) {
  char name[64];
  if (folders > 1) snprintf(name, sizeof(name), "Notes%03d\\note%05d.txt", index % folders, index);
  else snprintf(name, sizeof(name), "Notes\\note%05d.txt", index);
  return name;
}

std::string MemberText(int index) {
  char text[96];
  snprintf(text, sizeof(text), "[note %d]\r\ntext=a note of the settings folder, number %d\r\n",
           index, index);
  return text;
}

bool WriteArchive(const std::string& path, int members, int folders) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (int i = 0; i < members && ok; i++) {
    std::string name = MemberName(i, folders);
    for (char& ch : name)
      if (ch == '\\') ch = '/';
    const std::string text = MemberText(i);
    zip_fileinfo info;
    memset(&info, 0, sizeof(info));
    info.dosDate = 0x52A46B2E;
    ok = zipOpenNewFileInZip3(zip, name.c_str(), &info, NULL, 0, NULL, 0, NULL, 0, 0, 0,
                              -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, NULL, 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, text.data(), (unsigned)text.size()) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, NULL) == ZIP_OK && ok;
}

void MakeFolders(const std::string& root, int folders) {
  CreateDirectoryA(root.c_str(), NULL);
  for (int f = 0; f < folders; f++) {
    const std::string name = MemberName(f, folders);
    CreateDirectoryA((root + name.substr(0, name.find('\\'))).c_str(), NULL);
  }
}

// The floor: create, write, close and rename, file by file; false at the
// first failure.
bool BareCreateAndRename(const std::string& root, int members, int folders) {
  for (int i = 0; i < members; i++) {
    const std::string target = root + MemberName(i, folders);
    const std::string temporary = target + ".tmp";
    const std::string text = MemberText(i);
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
    if (!wrote || written != text.size() || !MoveFileA(temporary.c_str(), target.c_str()))
      return false;
  }
  return true;
}

// Deletes the files and folders below root, and root.
void RemoveTree(const std::string& root) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((root + "*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(root + name + "\\");
      else DeleteFileA((root + name).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(root.c_str());
}

bool ValidCounts(int members, int folders) {
  if (members > 0 && members <= 65535 && folders > 0 && folders <= members) return true;
  fprintf(stderr, "usage: restore_bench [members 1-65535] [folders]\n");
  return false;
}

// The forms that do one step for the script: 0 on success.
int RunStep(const std::string& step, const std::string& path, int members, int folders) {
  if (!ValidCounts(members, folders)) return 2;
  if (step == "archive") {
    if (WriteArchive(path, members, folders)) return 0;
    fprintf(stderr, "restore_bench: cannot write %s\n", path.c_str());
    return 1;
  }
  const std::string root = path.back() == '\\' ? path : path + "\\";
  MakeFolders(root, folders);
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  const bool ok = BareCreateAndRename(root, members, folders);
  QueryPerformanceCounter(&end);
  RemoveTree(root);
  if (!ok) {
    fprintf(stderr, "restore_bench: the floor failed in %s\n", root.c_str());
    return 1;
  }
  printf("floor %.1f ms\n", Milliseconds(start, end));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && (strcmp(argv[1], "archive") == 0 || strcmp(argv[1], "floor-in") == 0))
    return RunStep(argv[1], argv[2], argc > 3 ? atoi(argv[3]) : 10000,
                   argc > 4 ? atoi(argv[4]) : 1);
  const int members = argc > 1 ? atoi(argv[1]) : 10000;
  const int folders = argc > 2 ? atoi(argv[2]) : 1;
  const std::string only = argc > 3 ? argv[3] : "";
  const bool runFloor = only != "restore", runRestore = only != "floor";
  if (!ValidCounts(members, folders)) return 2;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char stamp[32];
  snprintf(stamp, sizeof(stamp), "dk_restore_bench_%lu\\", GetCurrentProcessId());
  const std::string work = std::string(temp) + stamp;
  const std::string archive = work + "settings.dkb";
  const std::string floorRoot = work + "floor\\";
  const std::string dataRoot = work + "data\\";
  CreateDirectoryA(work.c_str(), NULL);
  if (!WriteArchive(archive, members, folders)) {
    fprintf(stderr, "restore_bench: cannot write %s\n", archive.c_str());
    return 1;
  }

  LARGE_INTEGER start, end;
  bool floorOk = true;
  double floorMs = 0;
  if (runFloor) {
    MakeFolders(floorRoot, folders);
    QueryPerformanceCounter(&start);
    floorOk = BareCreateAndRename(floorRoot, members, folders);
    QueryPerformanceCounter(&end);
    floorMs = Milliseconds(start, end);
  }
  CRestoreReport report = {members, 0, 0, kRestoreDone};
  double restoreMs = 0;
  if (runRestore) {
    CreateDirectoryA(dataRoot.c_str(), NULL);
    QueryPerformanceCounter(&start);
    report = UnpackSettingsArchive(archive.c_str(), dataRoot.c_str());
    QueryPerformanceCounter(&end);
    restoreMs = Milliseconds(start, end);
  }

  RemoveTree(work);
  if (!floorOk || report.refusal != kRestoreDone || report.written != members) {
    fprintf(stderr, "restore_bench: floor %s, restore wrote %d of %d (failed %d, refusal %d)\n",
            floorOk ? "ok" : "failed", report.written, members, report.failed, report.refusal);
    return 1;
  }
  printf("%d members in %d folder(s)\n", members, folders);
  printf("create, write, close, rename : %9.1f ms  %7.1f us per file\n", floorMs,
         floorMs * 1000 / members);
  printf("restore of the archive       : %9.1f ms  %7.1f us per member  %.2fx\n", restoreMs,
         restoreMs * 1000 / members, floorMs > 0 ? restoreMs / floorMs : 0.0);
  return 0;
}
