// A macro environment for tests: a fixed moment, scripted random draws
// (each draw takes the next number of the script, clamped into its range;
// the low end when the script is used up), fixed values for everything
// else, and template paths resolved in a fixture folder.
#ifndef TESTS_ENGINE_SCRIPTEDMACROENVIRONMENT_H
#define TESTS_ENGINE_SCRIPTEDMACROENVIRONMENT_H

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/MacroEnvironment.h"

// Installs itself as the process-wide environment for its lifetime and puts the previous one back
// when destroyed, so nested instances have to end in reverse order. Tests set the public fields to
// script the answers and read the last* fields to see what was asked.
class CScriptedMacroEnvironment : public IMacroEnvironment {
 public:
  CScriptedMacroEnvironment() : m_previous(SetMacroEnvironment(this)) {
    moment = CMacroMoment{2005, 12, 7, 10, 0, 0, 3};
  }
  ~CScriptedMacroEnvironment() override { SetMacroEnvironment(m_previous); }

  CMacroMoment Now() override { return moment; }
  // With draws {9, 0}, three calls of Random(1, 6) give 6, 1 and then 1 from the empty script.
  int Random(int a, int b) override {
    if (draws.empty()) return a;
    int value = draws.front();
    draws.erase(draws.begin());
    return value < a ? a : value > b ? b : value;
  }
  int ScreenWidth() override { return 1024; }
  int ScreenHeight() override { return 768; }
  COLORREF Colour(int which) override {
    return which == 0 ? RGB(0x12, 0x34, 0x56) : which == 1 ? RGB(1, 2, 3) : RGB(255, 255, 255);
  }
  int Language() override { return 2; }
  BOOL IsWindows9x() override { return FALSE; }
  CString ProgramFolder() override { return CString(programFolder.c_str()); }
  CString UserDataFolder() override { return CString(userFolder.c_str()); }
  // Fixed text like LocalTime, so neither follows a test that changes moment.
  CString LocalDate() override { return "07/12/2005"; }
  CString LocalTime() override { return "10:00:00"; }
  BOOL ReadMachineValue(const char* key, const char* value, CString& out) override {
    // Entries are keyed "key|value" and match case-sensitively, unlike the real registry; a miss
    // leaves out untouched.
    auto found = registry.find(std::string(key) + "|" + value);
    if (found == registry.end()) return FALSE;
    out = found->second.c_str();
    return TRUE;
  }
  BOOL FetchUrl(const char* url, CString& out) override {
    // The delay comes before the lookup, so a failing fetch is as slow as a successful one.
    if (fetchDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(fetchDelayMs));
    auto found = urls.find(url);
    if (found == urls.end()) return FALSE;
    out = found->second.c_str();
    return TRUE;
  }
  BOOL IsOffline() override { return offline; }
  BOOL CheckConnection(const char* url, unsigned limitMs) override {
    // Recorded even when the check fails; neither offline nor fetchDelayMs affects the answer.
    lastLimit = limitMs;
    return urls.count(url) ? TRUE : FALSE;
  }
  CString DrawWallpaper(int direction, BOOL number) override {
    lastDirection = direction;
    if (wallpapers.empty()) return CString();
    std::string path = wallpapers[next++ % wallpapers.size()];
    if (number) return ("dk-id://" + std::to_string(next - 1)).c_str();
    return path.c_str();
  }
  CString ResolveTemplatePath(const char* name) override {
    std::string text(name);
    // A drive letter or leading slash marks a full path, returned as is. Anything else is appended
    // without a separator, so templateFolder has to end in one.
    if (text.size() > 2 && (text[1] == ':' || text[0] == '/')) return name;
    return (templateFolder + text).c_str();
  }

  CMacroMoment moment;
  std::vector<int> draws;
  std::string programFolder = "C:\\Dk\\";
  std::string userFolder = "C:\\User\\";
  std::string templateFolder;
  std::map<std::string, std::string> registry;
  std::map<std::string, std::string> urls;
  std::vector<std::string> wallpapers;
  BOOL offline = FALSE;
  unsigned lastLimit = 0;
  // Stays -9 until DrawWallpaper is first called.
  int lastDirection = -9;
  size_t next = 0;
  // Milliseconds each fetch takes, as behind a slow network.
  unsigned fetchDelayMs = 0;

 private:
  IMacroEnvironment* m_previous;
};

#endif  // TESTS_ENGINE_SCRIPTEDMACROENVIRONMENT_H
