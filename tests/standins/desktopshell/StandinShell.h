// Starts and stops the desktop-shell stand-in (dk_desktopshell.exe, copied
// beside the test program) inside the test's Wine desktop, and reads the
// handles and icon rectangles it reports.
#ifndef TESTS_STANDINS_DESKTOPSHELL_STANDINSHELL_H
#define TESTS_STANDINS_DESKTOPSHELL_STANDINSHELL_H

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

class CStandinShell {
 public:
  HWND progman = NULL, view = NULL, listView = NULL, webContent = NULL;
  std::vector<RECT> icons;   // screen rectangles of the four icons
  std::vector<RECT> labels;  // and of their labels

  CStandinShell() { ZeroMemory(&m_process, sizeof(m_process)); }
  ~CStandinShell() { Stop(); }
  CStandinShell(const CStandinShell&) = delete;
  CStandinShell& operator=(const CStandinShell&) = delete;

  // Starts the stand-in and waits (up to 15 s) for its report; false when
  // it did not come.
  bool Start(bool webContentToo = false) {
    Stop();
    const std::string folder = OwnFolder();
    m_report = folder + "desktopshell-" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(m_report.c_str());
    std::string command = "\"" + folder + "dk_desktopshell.exe\" --out=" + m_report;
    if (webContentToo) command += " --web-content";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                        &m_process))
      return false;
    for (int i = 0; i < 150; ++i) {
      if (ReadReport()) return true;
      Sleep(100);
    }
    return false;
  }

  // Closes the stand-in's Progman window and waits for the program to end.
  void Stop() {
    if (m_process.hProcess == NULL) return;
    if (IsWindow(progman)) PostMessageA(progman, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(m_process.hProcess, 1);
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
    ZeroMemory(&m_process, sizeof(m_process));
    DeleteFileA(m_report.c_str());
    progman = view = listView = webContent = NULL;
    icons.clear();
    labels.clear();
  }

  // The centre of icon i, and a point of empty desktop well away from the
  // icons.
  POINT IconCentre(int i) const {
    POINT p = {(icons[i].left + icons[i].right) / 2, (icons[i].top + icons[i].bottom) / 2};
    return p;
  }
  static POINT EmptyPlace() {
    POINT p = {600, 400};
    return p;
  }

 private:
  static std::string OwnFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
  }

  bool ReadReport() {
    FILE* file = fopen(m_report.c_str(), "rb");
    if (!file) return false;
    char line[160];
    while (fgets(line, sizeof(line), file)) {
      char name[32] = {0};
      unsigned long long value = 0;
      RECT box;
      int index = 0;
      if (sscanf(line, "icon %d %ld %ld %ld %ld", &index, &box.left, &box.top, &box.right,
                 &box.bottom) == 5) {
        icons.push_back(box);
      } else if (sscanf(line, "label %d %ld %ld %ld %ld", &index, &box.left, &box.top,
                        &box.right, &box.bottom) == 5) {
        labels.push_back(box);
      } else if (sscanf(line, "%31s %llu", name, &value) == 2) {
        HWND window = (HWND)(UINT_PTR)value;
        if (!strcmp(name, "progman")) progman = window;
        if (!strcmp(name, "defview")) view = window;
        if (!strcmp(name, "listview")) listView = window;
        if (!strcmp(name, "web")) webContent = window;
      }
    }
    fclose(file);
    return listView != NULL && icons.size() == 4 && labels.size() == 4;
  }

  PROCESS_INFORMATION m_process;
  std::string m_report;
};

#endif  // TESTS_STANDINS_DESKTOPSHELL_STANDINSHELL_H
