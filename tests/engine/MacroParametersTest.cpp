#include "engine/MacroParameters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/MacroEnvironment.h"

using macro_detail::CExpansion;

namespace {

// What an expansion of the parameters leaves: the text and the budget.
struct CParametersRun {
  std::string text;
  double work;
  long replacements;
  bool stopped;
};

CParametersRun Expand(const std::string& input, bool atOnce, bool* tookWalk = nullptr) {
  CExpansion x(GetMacroEnvironment());
  CString text(input.c_str());
  const bool walked = atOnce && macro_detail::ExpandParametersAtOnce(text, x);
  if (!walked) macro_detail::ExpandParametersStepwise(text, x);
  if (tookWalk) *tookWalk = walked;
  return {std::string((const char*)text), x.work, x.replacements, x.stopped};
}

// The walk, when it is taken, ends as the stepwise expansion does: same
// text, same work, replacements and stop.
bool ExpectSameEnd(const std::string& input) {
  bool walked = false;
  const CParametersRun walk = Expand(input, true, &walked);
  const CParametersRun steps = Expand(input, false);
  EXPECT_EQ(steps.text, walk.text) << input.substr(0, 200);
  EXPECT_EQ(steps.work, walk.work) << input.substr(0, 200);
  EXPECT_EQ(steps.replacements, walk.replacements) << input.substr(0, 200);
  EXPECT_EQ(steps.stopped, walk.stopped) << input.substr(0, 200);
  return walked;
}

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace

TEST(MacroParameters, WalkEndsAsTheStepwiseExpansion) {
  const struct {
    const char* input;
    bool walked;  // FALSE: a value or a use could change a later step
  } cases[] = {
      {"$=<PARDEF:a=1>$=<PARDEF:b=2> $=<PAR:a> $=<PAR:b,ESC> $=<PAR:a> $=<PAR:c>", true},
      {"$=<PARDEF:a=1>$=<PAR:a>$=<PARVAL:a=9>$=<PARVAL:a=8>", true},
      {"$=<PARDEF:a=\"\">[$=<PAR:a>]$=<PARVAL:b=\"\">$=<PARDEF:b=x>$=<PAR:b>", true},
      {"$=<PARDEF:a=&lt;b&gt; 'q'\\>$=<PAR:a>|$=<PAR:a,ESC>", true},
      // A name ending ",ESC" is also the escaped form of the shorter name:
      // the first declaration of the two takes the use.
      {"$=<PARDEF:a,ESC=1>$=<PARDEF:a=2>$=<PAR:a,ESC>$=<PAR:a>", true},
      {"$=<PARDEF:a=2>$=<PARDEF:a,ESC=1>$=<PAR:a,ESC>$=<PAR:a>", true},
      {"$=<PARDEF:a=1>$=<PARDEF:a=2>$=<PAR:a>", true},
      // The loop ends at an empty declaration and at one without ">".
      {"$=<PARDEF:a=1>$=<PARDEF:>$=<PARDEF:b=2>$=<PAR:a>$=<PAR:b>", true},
      {"$=<PARDEF:a=1>$=<PAR:a>$=<PARDEF:b=2", true},
      {"$=<PARDEF:=5>$=<PAR:>$=<PAR:,ESC>$=<PARDEF:c>$=<PAR:c>", true},
      {"$=<PARDEF:a=1>$=<PAR:a>$=<PARVAL:a=9", true},
      {"$=<PARDEF:x$=1>$=<PAR:x$>$=<PAR:x$,ESC>", true},
      {"", true},
      // A value holding a tag, a use inside a declaration or a stored
      // value, a use right behind "$" or "$=": each can change what a
      // later declaration finds.
      {"$=<PARDEF:a=$=<PAR:b>>$=<PARDEF:b=x>$=<PAR:a>", false},
      {"$=<PARDEF:a=1>$=<PARDEF:b=$=<PAR:a>>$=<PAR:b>", false},
      {"$=<PARDEF:a=\"\">$=<PARDEF:b=1>x$$=<PAR:a>=<PAR:b>", false},
      {"$=<PARDEF:a=\"\">$=<PARDEF:b=1>x$=$=<PAR:a><PAR:b>", false},
      {"$=<PARDEF:a=\"\">$=<PARDEF:b=1>$=<PARVAL:$=<PAR:a>b=7>$=<PAR:b>", false},
      {"$=<PARDEF:a=$>$=<PAR:a>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.walked, ExpectSameEnd(c.input)) << c.input;
  EXPECT_EQ("$=<PARDEF:a=1>$=<PARDEF:b=2>1 2 1 ",
            Expand("$=<PARDEF:a=1>$=<PARDEF:b=2>$=<PAR:a> $=<PAR:b> $=<PAR:a> ", true).text);
}

TEST(MacroParameters, WalkStopsWhereTheStepwiseBudgetStops) {
  // The size limit: one value used too often.
  const std::string big = std::string(2000, 'v');
  EXPECT_TRUE(ExpectSameEnd("$=<PARDEF:a=1>$=<PARDEF:b=" + big + ">" + Repeat("$=<PAR:a>$=<PAR:b>", 5000)));
  // The replacement limit, reached by the first parameter.
  EXPECT_TRUE(ExpectSameEnd("$=<PARDEF:a=1>$=<PARDEF:b=2>" + Repeat("$=<PAR:a>", 200001) + "$=<PAR:b>"));
  // The work limit, reached in a step (declaration 33), in an escaped
  // replacement (28) or in a plain one (25), by the length of the text.
  for (const int padding : {1000000, 1155554, 1311108}) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
      const std::string name = "p" + std::to_string(i);
      text += "$=<PARDEF:" + name + "=" + std::to_string(i) + ">$=<PAR:" + name + ">$=<PAR:" +
              name + ",ESC>";
    }
    text += std::string((size_t)padding, '.');
    EXPECT_TRUE(ExpectSameEnd(text));
  }
}

TEST(MacroParameters, WalkEndsAsTheStepwiseExpansionOnRandomTexts) {
  const char* const pieces[] = {"$=<PARDEF:", "$=<PARVAL:", "$=<PAR:", "$=<", ",ESC", ">", "=",
                                "$", "$=", "<", "a", "b", "a,ESC", "\"\"", "&gt;", "&amp;",
                                "x", " ", "1"};
  const int pieceCount = (int)(sizeof(pieces) / sizeof(pieces[0]));
  const char* const names[] = {"a", "b", "a,ESC", "", "c"};
  const char* const values[] = {"1", "", "\"\"", "&lt;i&gt;", "x'y", "$", "v>w", "=<"};
  std::mt19937 random(11);
  int walked = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      // Pieces at random.
      for (int n = (int)(random() % 30); n > 0; --n) text += pieces[random() % pieceCount];
    } else {
      // Declarations, stored values and uses, with a few pieces between.
      for (int n = (int)(random() % 12); n > 0; --n) {
        const std::string name = names[random() % 5];
        switch (random() % 5) {
          case 0: text += "$=<PARDEF:" + name + "=" + values[random() % 8] + ">"; break;
          case 1: text += "$=<PARVAL:" + name + "=" + values[random() % 8] + ">"; break;
          case 2: text += "$=<PAR:" + name + ">"; break;
          case 3: text += "$=<PAR:" + name + ",ESC>"; break;
          default: text += pieces[random() % pieceCount]; break;
        }
      }
    }
    walked += ExpectSameEnd(text) ? 1 : 0;
  }
  // Most texts take the walk, so the comparison tests it.
  EXPECT_GT(walked, 1500);
}
