// dk_expand: runs the template macro language on a file with the program's
// own environment, the moment and the random draws optionally fixed.
//   dk_expand in.txt out.txt [--now=2005-12-07T10:00:00] [--seed=N]
//             [--pass=basic|params|full|finish] [--request=theme,image,w,h]
//             [--screen=WxH]
// "full" (the default) is the expansion of the template page: the full
// expansion followed by the final pass. Exit code 0 on success, 2 on bad
// arguments, 1 when a file cannot be read or written.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/MacroEnvironmentWin.h"
#include "engine/TemplateMacros.h"
#include "support/FileOps.h"

namespace {

// The program's environment with random draws from a seeded generator.
class CSeededEnvironment : public CSystemMacroEnvironment {
 public:
  // Width and height of zero stand for "not fixed", and while m_seeded is FALSE the draws come
  // from the base class.
  CSeededEnvironment() : m_seeded(FALSE), m_state(1), m_width(0), m_height(0) {}
  void Seed(unsigned long seed) {
    m_seeded = TRUE;
    // A zero seed becomes 1, so --seed=0 and --seed=1 give the same draws, as does text that
    // strtoul cannot read as a number.
    m_state = seed ? seed : 1;
  }
  // A screen of this size instead of the desktop's.
  void FixScreen(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int ScreenWidth() override {
    return m_width > 0 ? m_width : CSystemMacroEnvironment::ScreenWidth();
  }
  int ScreenHeight() override {
    return m_height > 0 ? m_height : CSystemMacroEnvironment::ScreenHeight();
  }
  int Random(int a, int b) override {
    if (!m_seeded) return CSystemMacroEnvironment::Random(a, b);
    // An empty or reversed range yields a without advancing the generator, so such a call does not
    // shift later draws.
    if (b <= a) return a;
    // The sequence depends on unsigned wraparound. The low bits of such a generator repeat
    // quickly, hence the shift by 8 below. With seed 1 the state becomes 1103527590, shifted
    // 4310654; Random(1, 6) has span 6 and remainder 2, giving 3.
    m_state = m_state * 1103515245u + 12345u;
    const unsigned long span = (unsigned long)((long)b - a + 1);
    return a + (int)((m_state >> 8) % span);
  }

 private:
  BOOL m_seeded;
  unsigned long m_state;
  int m_width;
  int m_height;
};

// Returns a pointer into the argument just past the prefix, which is an empty string for a bare
// "--seed=", or NULL when the prefix differs.
const char* OptionValue(const char* argument, const char* name) {
  const size_t length = strlen(name);
  return strncmp(argument, name, length) == 0 ? argument + length : NULL;
}

BOOL ParseMoment(const char* text, SYSTEMTIME& moment) {
  int year, month, day, hour, minute, second;
  // All six numbers are required: a date without a time converts only three and is refused.
  if (sscanf(text, "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
    return FALSE;
  }
  // The weekday from the date (Sakamoto's rule).
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day affects only the dates
  // after it. For 2005-12-07 the sum below is 2005 + 501 - 20 + 5 + 4 + 7 = 2502, remainder 3, a
  // Wednesday (Sunday is 0).
  const int y = month < 3 ? year - 1 : year;
  moment = SYSTEMTIME();
  moment.wYear = (WORD)year;
  moment.wMonth = (WORD)month;
  moment.wDay = (WORD)day;
  moment.wHour = (WORD)hour;
  moment.wMinute = (WORD)minute;
  moment.wSecond = (WORD)second;
  moment.wDayOfWeek = (WORD)((y + y / 4 - y / 100 + y / 400 + kOffsets[(month - 1) % 12] + day) % 7);
  return month >= 1 && month <= 12;
}

BOOL ParseRequest(const char* text, CMacroRequest& request) {
  CString all(text);
  // A missing comma passes -1 along the chain, so testing the third is enough. In
  // "dark,a.bmp,800,600" the commas are at 4, 10 and 14. Neither theme nor path can contain a
  // comma.
  const int first = all.Find(','), second = first < 0 ? -1 : all.Find(',', first + 1);
  const int third = second < 0 ? -1 : all.Find(',', second + 1);
  if (third < 0) return FALSE;
  request.theme = all.Left(first);
  request.imagePath = all.Mid(first + 1, second - first - 1);
  request.width = atoi(all.Mid(second + 1, third - second - 1));
  request.height = atoi(all.Mid(third + 1));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: dk_expand in.txt out.txt [--now=Y-M-DTh:m:s] [--seed=N] "
                    "[--pass=basic|params|full|finish] [--request=theme,image,w,h] "
                    "[--screen=WxH]\n");
    return 2;
  }
  CSeededEnvironment environment;
  CString pass = "full";
  CMacroRequest request;
  BOOL hasRequest = FALSE;
  for (int i = 3; i < argc; ++i) {
    const char* value = NULL;
    SYSTEMTIME moment;
    // A malformed moment makes this condition false, and as no later prefix matches, it ends as a
    // bad option with exit code 2. A malformed --request goes the same way.
    if ((value = OptionValue(argv[i], "--now=")) != NULL && ParseMoment(value, moment)) {
      environment.FixMoment(moment);
    } else if ((value = OptionValue(argv[i], "--seed=")) != NULL) {
      environment.Seed(strtoul(value, NULL, 10));
    } else if ((value = OptionValue(argv[i], "--pass=")) != NULL) {
      pass = value;
    } else if ((value = OptionValue(argv[i], "--request=")) != NULL && ParseRequest(value, request)) {
      hasRequest = TRUE;
    } else if ((value = OptionValue(argv[i], "--screen=")) != NULL) {
      int width = 0, height = 0;
      if (sscanf(value, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        fprintf(stderr, "dk_expand: bad screen size %s\n", value);
        return 2;
      }
      environment.FixScreen(width, height);
    } else {
      fprintf(stderr, "dk_expand: bad option %s\n", argv[i]);
      return 2;
    }
  }
  CString text;
  // A failed read still counts as success when the file's length is 0, so an empty template is
  // accepted.
  if (!CheckPathExists(argv[1]) || (!ReadFileToString(argv[1], text) && GetFileLength(argv[1]) != 0)) {
    fprintf(stderr, "dk_expand: cannot read %s\n", argv[1]);
    return 1;
  }
  SetMacroEnvironment(&environment);
  if (pass == "basic") {
    ExpandBasicMacros(text, 0);
  } else if (pass == "params") {
    ExpandParameterMacros(text);
  } else if (pass == "finish") {
    FinishTemplateText(text, 0);
  } else if (pass == "full") {
    // The request matters only in this pass; the others ignore it.
    ExpandTemplateMacrosFor(text, hasRequest ? &request : NULL);
    FinishTemplateText(text, 0);
  } else {
    fprintf(stderr, "dk_expand: unknown pass %s\n", (const char*)pass);
    return 2;
  }
  // The registered environment is a local of main, so it is unregistered before it goes out of
  // scope.
  SetMacroEnvironment(NULL);
  if (!WriteStringToFile(argv[2], text)) {
    fprintf(stderr, "dk_expand: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
