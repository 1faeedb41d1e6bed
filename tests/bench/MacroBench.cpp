// Macro language benchmark: writes templates of the given sizes (mostly
// variables, 50 parameters each used 20 times per 100 KB, 100 control
// constructs per 100 KB and one 10 KB inclusion) into a folder, then times
// the full expansion and the final pass on each, best of five. Prints one
// line per template: "<file> <bytes> <tags> <ms> <tags left>". It judges nothing;
// tests/bench/macro-bench.sh prints sed's time on the same files beside.
//   macro_bench FOLDER KB [KB ...]
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "engine/TemplateMacros.h"
#include "support/TextHelpers.h"
#include "tests/engine/ScriptedMacroEnvironment.h"

namespace {

typedef std::chrono::steady_clock Clock;

const char* const kVariables[] = {
    "$=<DAY>", "$=<MONTH>", "$=<YEAR>", "$=<HOUR>", "$=<MINUTE>", "$=<WEEKDAY_NAME_FULL>",
    "$=<MONTH_NAME_ABR>", "$=<SCREEN_X>", "$=<SCREEN_Y>", "$=<BGCOLOR>", "$=<FGCOLOR>",
    "$=<LANG>", "$=<BASEPATH>"};
const int kVariableCount = sizeof(kVariables) / sizeof(kVariables[0]);

std::string ParameterName(int i) { return "p" + std::to_string(i); }

// A template of about kb kilobytes: the parameter definitions, per 100 KB
// 1000 parameter uses and 100 control constructs, the inclusion, and
// variables with plain words between them up to the size.
std::string MakeTemplate(int kb) {
  const size_t size = (size_t)kb * 1024;
  const int blocks = kb >= 5 ? kb / 5 : 1;
  std::string text;
  for (int i = 0; i < 50; ++i) {
    text += "$=<PARDEF:" + ParameterName(i) + "=value " + std::to_string(i) + ">\n";
  }
  text += "$=<INCLUDE(included.txt)>\n";
  for (int block = 0; block < blocks; ++block) {
    for (int i = 0; i < 50; ++i) text += "<b>$=<PAR:" + ParameterName(i) + "></b> ";
    text += "\n";
    for (int c = 0; c < 5; ++c) {
      if (c % 2 == 0) {
        text += "$=<IF:$=<PAR:p" + std::to_string(c) + ">==value " + std::to_string(c) +
                "?shown/IF>\n";
      } else {
        text += "$=<SWITCH-BEGIN:b>$=<CASE-BEGIN:a>A$=<CASE-END:a>$=<CASE-BEGIN:b>B"
                "$=<CASE-END:b>$=<SWITCH-END:b>\n";
      }
    }
  }
  for (int n = 0; text.size() < size; ++n) {
    text += kVariables[n % kVariableCount];
    text += (n % 8 == 7) ? "\n" : " plain words between the tags ";
  }
  return text;
}

int CountTags(const std::string& text) {
  int tags = 0;
  for (size_t at = text.find("$=<"); at != std::string::npos; at = text.find("$=<", at + 3)) {
    ++tags;
  }
  return tags;
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == NULL) return false;
  const bool whole = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && whole;
}

double BestOfFive(const std::string& text, int& left) {
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    CString work(text.c_str());
    const Clock::time_point start = Clock::now();
    ExpandTemplateMacrosFor(work, NULL);
    FinishTemplateText(work, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (best < 0 || ms < best) best = ms;
    left = CountTags(std::string((const char*)work));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: macro_bench FOLDER KB [KB ...]\n");
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  CScriptedMacroEnvironment environment;
  environment.templateFolder = folder;
  std::string included;
  while (included.size() < 10 * 1024) included += "an included line of the page, $=<DAY>\n";
  if (!WriteText(folder + "included.txt", included)) {
    fprintf(stderr, "macro_bench: cannot write into %s\n", folder.c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int kb = atoi(argv[i]);
    if (kb <= 0) continue;
    const std::string text = MakeTemplate(kb);
    const std::string name = "template-" + std::to_string(kb) + "k.txt";
    if (!WriteText(folder + name, text)) return 1;
    int left = 0;
    const double ms = BestOfFive(text, left);
    printf("%s %zu %d %.3f %d\n", name.c_str(), text.size(), CountTags(text), ms, left);
    fflush(stdout);
  }
  return 0;
}
