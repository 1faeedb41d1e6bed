// The fuzz entry point of the macro language: the input is expanded in
// full, finished (keeping the special tags or not, by its first byte) and
// run through the desktop page tags, with the
// scripted environment and a fixture "Template" folder. An output past the
// text budget counts as a failure.
#include "tests/engine/MacroFuzzTarget.h"

#include <stdlib.h>

#include <string>

#include "engine/TemplateMacros.h"
#include "tests/engine/ScriptedMacroEnvironment.h"

void RunMacroFuzzInput(const uint8_t* data, size_t size, const std::string& templateFolder) {
  static CScriptedMacroEnvironment* environment = nullptr;
  if (environment == nullptr) environment = new CScriptedMacroEnvironment;
  environment->templateFolder = templateFolder;
  environment->registry["SOFTWARE\\X|v"] = "value";
  environment->urls["http://ok/"] = "<page>";
  environment->wallpapers = {"C:\\a.jpg", "C:\\b.jpg"};
  environment->draws.assign(data, data + (size < 16 ? size : 16));
  const std::string input(reinterpret_cast<const char*>(data), size);
  CString text(input.c_str());
  ExpandTemplateMacrosFor(text, NULL);
  FinishTemplateText(text, size > 0 && (data[0] & 1) ? 1 : 0);
  CString page(input.c_str()), background;
  ApplyDesktopPageTags(page, "featured.bmp", background);
  if (text.GetLength() > kMacroMaxTextBytes || page.GetLength() > kMacroMaxTextBytes) {
    abort();
  }
}
