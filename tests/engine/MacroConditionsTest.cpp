#include "engine/MacroConditions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/MacroEnvironment.h"

using macro_detail::CExpansion;

namespace {

// What an expansion of the blocks of one name leaves: the text, its
// answer and the budget.
struct CBlocksRun {
  std::string text;
  BOOL changed;
  double work;
  long replacements;
  bool stopped;
};

CBlocksRun Expand(const std::string& input, const char* name, int from, bool atOnce,
                  bool* tookWalk = nullptr) {
  CExpansion x(GetMacroEnvironment());
  CString text(input.c_str());
  BOOL changed = FALSE;
  const bool walked =
      atOnce && macro_detail::ExpandConditionalsAtOnce(name, text, x, from, changed);
  if (!walked) changed = macro_detail::ExpandConditionalsStepwise(name, text, x, from);
  if (tookWalk) *tookWalk = walked;
  return {std::string((const char*)text), changed, x.work, x.replacements, x.stopped};
}

// The walk, when it is taken, ends as the block-by-block expansion does.
bool ExpectSameEnd(const std::string& input, const char* name = "IF", int from = 0) {
  bool walked = false;
  const CBlocksRun walk = Expand(input, name, from, true, &walked);
  const CBlocksRun steps = Expand(input, name, from, false);
  const std::string shown = input.substr(0, 200);
  EXPECT_EQ(steps.text, walk.text) << shown;
  EXPECT_EQ(steps.changed, walk.changed) << shown;
  EXPECT_EQ(steps.work, walk.work) << shown;
  EXPECT_EQ(steps.replacements, walk.replacements) << shown;
  EXPECT_EQ(steps.stopped, walk.stopped) << shown;
  return walked;
}

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace

TEST(MacroConditions, WalkEndsAsTheBlockByBlockExpansion) {
  const struct {
    const char* input;
    const char* name;
    int from;
    bool walked;  // FALSE: a result or a block could change a later search
  } cases[] = {
      {"$=<IF:1==1?a/IF> $=<IF:1==2?b/IF> $=<IF:x!=y?c/IF> $=<IF:1==1?a/IF>", "IF", 0, true},
      {"$=<IF:/IF>$=<IF:1==1?a/IF>$=<IF:a!=b/IF>$=<IF:1==1?a", "IF", 0, true},
      {"$=<IF:1==1?a/IF>$=<IF:1==1?b/IF>", "IF", 3, true},
      {"$=<IF1:1==1?a/IF1>$=<IF:1==1?b/IF>$=<IF1:1==1?a/IF1>", "IF1", 0, true},
      {"$=<IF:&lt;==&lt;?&gt;/IF>$=<IF:\"\"==?e/IF>", "IF", 0, true},
      {"no blocks", "IF", 0, true},
      // A later copy covered by a block that starts before it, nested
      // blocks, a result holding a tag, a copy right behind "$".
      {"$=<IF:1==1?A/IF>$=<IF:x $=<IF:1==1?A/IF>", "IF", 0, false},
      {"$=<IF:1==1?$=<IF:2==2?x/IF>/IF>", "IF", 0, false},
      {"$=<IF:1==2?$=<IF:2==2?x/IF>/IF>", "IF", 0, false},
      {"$=<IF:1==1?$5/IF>", "IF", 0, false},
      {"$=<IF:1==1?a$=/IF><IF:1==1?z/IF>", "IF", 0, false},
      {"$=<IF:1==1?=<IF:3==3?q/IF> $$=<IF:1==1?=<IF:3==3?q/IF>/IF>", "IF", 0, false},
      {"$=<IF:1==1?<IF:3==3?q/IF> $=$=<IF:1==1?<IF:3==3?q/IF>/IF>", "IF", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.walked, ExpectSameEnd(c.input, c.name, c.from)) << c.input;
  }
  EXPECT_EQ("a  c a", Expand(cases[0].input, "IF", 0, true).text);
}

TEST(MacroConditions, WalkStopsWhereTheBlockByBlockBudgetStops) {
  // A text past the size limit, and the replacement limit reached by the
  // copies of the first block.
  EXPECT_TRUE(ExpectSameEnd(std::string(kMacroMaxTextBytes + 1, '.') + "$=<IF:1==1?a/IF>"));
  EXPECT_TRUE(ExpectSameEnd(Repeat("$=<IF:1==1?a/IF>", 200001) + "$=<IF:2==2?b/IF>"));
  // The work limit, reached in a step (block 14), in the copying of a new
  // block (13) or in its replacement (13), by the length of the text.
  for (const int padding : {0, 170487, 94715}) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      const std::string n = std::to_string(i);
      text += "$=<IF:" + n + "==" + n + "?" + std::string(50000, 'w') + "/IF>";
    }
    text += std::string((size_t)padding, '.');
    EXPECT_TRUE(ExpectSameEnd(text));
  }
}

TEST(MacroConditions, WalkEndsAsTheBlockByBlockExpansionOnRandomTexts) {
  const char* const pieces[] = {"$=<IF:", "$=<IF1:", "/IF>", "/IF1>", "1==1?", "a==b?", "?",
                                "x", "$", "$=", "<", "==", "!=", "\"\"", " ", "A", "&gt;"};
  const int pieceCount = (int)(sizeof(pieces) / sizeof(pieces[0]));
  const char* const blocks[] = {"$=<IF:1==1?A/IF>", "$=<IF:1==2?B/IF>", "$=<IF:x!=?C/IF>",
                                "$=<IF:/IF>",       "$=<IF1:1==1?D/IF1>", "$=<IF:2>1?<b>/IF>"};
  const int blockCount = (int)(sizeof(blocks) / sizeof(blocks[0]));
  std::mt19937 random(5);
  int walked = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = (int)(random() % 16); n > 0; --n) {
      // Mostly whole blocks in the second half, so that copies happen.
      if (round % 2 == 1 && random() % 3 != 0) text += blocks[random() % blockCount];
      else text += pieces[random() % pieceCount];
    }
    const char* name = random() % 4 == 0 ? "IF1" : "IF";
    walked += ExpectSameEnd(text, name, (int)(random() % 3)) ? 1 : 0;
  }
  // Most texts take the walk, so the comparison tests it.
  EXPECT_GT(walked, 1500);
}
