// libFuzzer's entry for the macro language; the fixture templates are in
// the corpus folder given by DK_MACRO_CORPUS (their folder is the template
// folder of the inputs).
#include <stdlib.h>

#include "tests/engine/MacroFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* corpus = getenv("DK_MACRO_CORPUS");
  RunMacroFuzzInput(data, size, std::string(corpus ? corpus : ".") + "/");
  return 0;
}
