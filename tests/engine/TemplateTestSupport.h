// Shared pieces of the template tests: template files written into the
// program's "Template" folder for one test (removed afterwards), the
// stand-in renderer's log, and the settings fields the template host reads,
// put back when the test ends.
#ifndef TESTS_ENGINE_TEMPLATETESTSUPPORT_H
#define TESTS_ENGINE_TEMPLATETESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AppSettings.h"
#include "engine/TemplateHost.h"
#include "support/FileOps.h"
#include "support/UserData.h"
#include "tests/engine/SettingsTestSupport.h"
#include "tests/support/ScratchFolder.h"

// The stand-in renderer module, built into the "Template" folder.
const char kStandinRenderer[] = "dk_standin_renderer.dll";

inline std::string TemplateFolderPath() {
  return std::string(GetProgramFolder()) + "Template\\";
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTemplateFiles();
    m_log = m_scratch.Path("render.log");
    SetEnvironmentVariableA("DK_RENDER_LOG", m_log.c_str());
    m_savedActive.Copy(objSettings.m_activeTemplates);
    objSettings.m_activeTemplates.RemoveAll();
    objSettings.m_privacyState = 0;
    objSettings.m_suppressConfidential = objSettings.m_noMorphing = 0;
    objSettings.m_morphingOnly = 0;
    objSettings.m_changeInLowP = 0;
  }
  void TearDown() override {
    RemoveTemplateFiles();
    for (size_t i = 0; i < m_configs.size(); ++i) DeleteFileA(m_configs[i].c_str());
    SetEnvironmentVariableA("DK_RENDER_LOG", NULL);
    objSettings.m_activeTemplates.Copy(m_savedActive);
    objSettings.m_privacyState = 0;
    LoadTemplateList(CString());
  }

  // Writes name.wpt into the template folder.
  void WriteTemplate(const std::string& name, const std::string& text) {
    CScratchFolder::WriteFile(TemplateFolderPath() + name + ".wpt", text);
  }
  // Writes the per-user configuration of name.wpt.
  void WriteConfig(const std::string& name, const std::string& text) {
    const std::string path =
        (const char*)GetTemplateConfigPath((TemplateFolderPath() + name + ".wpt").c_str());
    m_configs.push_back(path);
    CScratchFolder::WriteFile(path, text);
  }
  void Activate(const std::vector<std::string>& names) {
    objSettings.m_activeTemplates.RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) objSettings.m_activeTemplates.Add(names[i].c_str());
  }
  // The lines the stand-in renderer wrote, then forgets them.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    std::string text = CScratchFolder::ReadFile(m_log);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    DeleteFileA(m_log.c_str());
    return lines;
  }
  static void RemoveTemplateFiles() {
    WIN32_FIND_DATAA found;
    const std::string folder = TemplateFolderPath();
    HANDLE find = FindFirstFileA((folder + "*.wpt").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }

  CScratchFolder m_scratch;
  std::string m_log;
  CCaughtRequests m_requests;
  CStringArray m_savedActive;
  std::vector<std::string> m_configs;
};

// A 32-bit bitmap of the desktop's size, filled with colour.
HBITMAP MakeDesktopBitmap(COLORREF color);
COLORREF PixelAt(HBITMAP bitmap, int x, int y);

#endif  // TESTS_ENGINE_TEMPLATETESTSUPPORT_H
