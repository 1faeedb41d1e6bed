// Shared pieces of the settings tests: a settings object on a scratch
// configuration file, notices caught instead of shown, and a text form of
// each key's member for comparisons.
#ifndef TESTS_ENGINE_SETTINGSTESTSUPPORT_H
#define TESTS_ENGINE_SETTINGSTESTSUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AppSettings.h"
#include "engine/ConfigKeys.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"
#include "tests/support/ScratchFolder.h"

// Every notice and question of the program, caught while a test runs.
class CCaughtRequests {
 public:
  CCaughtRequests() {
    Texts().clear();
    m_previous = SetShellRequestHandlers(&kHandlers);
  }
  ~CCaughtRequests() { SetShellRequestHandlers(m_previous); }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static INT_PTR Show(const CShellNotice& notice) {
    Texts().push_back((const char*)notice.text);
    return 0;
  }
  static int Ask(const CShellQuestion& question) {
    Texts().push_back((const char*)question.text);
    return IDNO;
  }
  static constexpr CShellRequestHandlers kHandlers = {&Show, &Ask};
  const CShellRequestHandlers* m_previous;
};

inline std::string Str(const CString& text) { return std::string((const char*)text); }

// The settings of one test, on a configuration file in a scratch folder.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_path = m_scratch.Path("settings.conf"); }
  void TearDown() override { *GetApplicationLang() = 0; }

  std::unique_ptr<CAppSettings> Make() const {
    std::unique_ptr<CAppSettings> settings(new CAppSettings());
    settings->m_configPath = m_path.c_str();
    return settings;
  }
  std::unique_ptr<CAppSettings> Loaded() const {
    std::unique_ptr<CAppSettings> settings = Make();
    settings->LoadSettings();
    return settings;
  }
  // Lets a settings object go without its final save.
  static void Discard(std::unique_ptr<CAppSettings>& settings) {
    settings->m_loaded = 0;
    settings.reset();
  }
  std::string FileText() const { return CScratchFolder::ReadFile(m_path); }
  void WriteFileText(const std::string& text) const { CScratchFolder::WriteFile(m_path, text); }

  CScratchFolder m_scratch;
  std::string m_path;
  CCaughtRequests m_requests;
};

// The value behind a key as text: numbers in decimal, lists and hotkeys
// joined by "|", fonts by their height, weight, face and character set.
std::string DescribeKeyValue(const CAppSettings& settings, const CConfigKey& key);

#endif  // TESTS_ENGINE_SETTINGSTESTSUPPORT_H
