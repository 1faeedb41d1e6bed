// The program's settings with the animated desktop offered and switched
// on, with the real module beside the program under Wine's DirectDraw:
// the module is loaded and started, switching on fails with its error box
// and the program's notice, and the option is off again.
#include <gtest/gtest.h>

#include "engine/AppSettings.h"
#include "tests/engine/SettingsTestSupport.h"
#include "tests/modules/livenor/ErrorBoxCloser.h"

namespace {

TEST(LivenorProgram, SwitchedOnInTheSettingsTheAnimationFailsAndTheOptionIsOffAgain) {
  CScratchFolder scratch;
  CCaughtRequests requests;
  const std::string path = scratch.Path("settings.conf");
  CScratchFolder::WriteFile(path,
                            "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
                            "<dkrm-enableLivenor value=\"1\"/>\n<dkrm-showLivenor value=\"1\"/>\n"
                            "</application-config>\n");
  objSettings.m_configPath = path.c_str();
  objSettings.LoadSettings();
  ASSERT_NE(nullptr, objSettings.m_hLivenor) << "DKLivenor.dkm beside the program, started";
  EXPECT_EQ(1u, objSettings.m_enableLivenor);
  {
    CErrorBoxCloser closer;
    EXPECT_EQ(1, ApplyDesktopAnimationState());
    Sleep(200);
    closer.Finish();
    EXPECT_EQ(1u, closer.texts.size());
  }
  EXPECT_EQ(0u, objSettings.m_enableLivenor);
  ASSERT_EQ(1u, requests.Texts().size());
  EXPECT_EQ("Can not start Desktop animation!", requests.Texts()[0]);
  objSettings.m_loaded = 0;  // no save into the scratch folder at shutdown
  objSettings.Shutdown();
  EXPECT_EQ(nullptr, objSettings.m_hLivenor);
}

}  // namespace
