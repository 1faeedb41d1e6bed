/*
 * Runs template texts through the macro passes and compares the results with exact expected
 * strings. The clock, registry, web addresses, random draws and wallpapers come from a scripted
 * environment, and included files come from a scratch folder that serves as the template folder. A
 * table covers the single macros pass by pass. The later tests look at what the environment was
 * asked for and at the limits on nesting, inclusion, work and output size. Full expansion leaves
 * definitions and separator marks in the text, and FinishTemplateText must follow it to resolve or
 * remove them.
 */
#include "engine/TemplateMacros.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Shutdown.h"
#include "support/TextList.h"
#include "tests/engine/ScriptedMacroEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Names the entry point that Expand calls. The two finishing values differ in the flag they pass:
// with 1, tags that begin with an underscore, a slash and underscore, or "!" stay in the text, and
// with 0 they go as well.
enum Pass { kBasic, kParams, kFull, kFinish, kFinishKeep };

// The passes change a CString in place, so the input is copied first and the changed text
// returned. Whether a pass reached its end is not passed on, and tests that need to know call the
// pass directly.
std::string Expand(Pass pass, const std::string& input) {
  CString text(input.c_str());
  switch (pass) {
    case kBasic: ExpandBasicMacros(text, 0); break;
    case kParams: ExpandParameterMacros(text); break;
    case kFull: ExpandTemplateMacrosFor(text, NULL); break;
    case kFinish: FinishTemplateText(text, 0); break;
    case kFinishKeep: FinishTemplateText(text, 1); break;
  }
  return std::string((const char*)text);
}

// A 24-bit BMP header of width x height (the pixels are not needed).
std::string BmpHeader(int width, int height) {
  // The 54 bytes are the 14-byte file header followed by the 40-byte information header.
  std::string bytes(54, '\0');
  auto put32 = [&bytes](int at, unsigned value) {
    // BMP numbers are stored with the low byte first, whatever the machine's own order.
    for (int i = 0; i < 4; ++i) bytes[at + i] = (char)((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Each row is padded to a multiple of four bytes. A width of 200 gives 600 + 3 = 603, rounded
  // down to 600, so 200 x 100 makes a file of 54 + 60000 bytes.
  const unsigned row = ((unsigned)width * 3 + 3) & ~3u;
  put32(2, 54 + row * height);
  // The offset of the pixels and the size of the information header come next, then width and
  // height. Bytes 26 and 28 hold the plane count and the bits per pixel.
  put32(10, 54);
  put32(14, 40);
  put32(18, (unsigned)width);
  put32(22, (unsigned)height);
  bytes[26] = 1;
  bytes[28] = 24;
  return bytes + std::string(row * height, '\0');
}

class TemplateMacros : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing separator lets a relative name such as a.txt be joined straight to the folder.
    m_env.templateFolder = m_folder.Root() + CScratchFolder::kSeparator;
    Write("a.txt", "[A]");
    // The line "other" lacks the prefix Q:, so a declaration filtered by that prefix skips it, and
    // the backslashes show that the script output doubles them.
    Write("list.txt", "Q:one\nQ:two\nother\nQ:back\\slash\\\n");
    Write("wide.bmp", BmpHeader(200, 100));
    Write("tall.bmp", BmpHeader(100, 200));
    Write("inc.txt", "$=<PARDEF:p=9>[$=<PAR:p>]");
    // From here on the files include themselves or each other, so only a limit can end their
    // expansion. The last one at least doubles with each round.
    Write("self.txt", "x$=<INCLUDE(self.txt)>");
    Write("ping.txt", "p$=<INCLUDE(pong.txt)>");
    Write("pong.txt", "q$=<INCLUDE(ping.txt)>");
    Write("double.txt", "$=<INCLUDE(double.txt)>$=<INCLUDE(double.txt)>$=<INCLUDEONCE(double.txt)>");
    // The list cache outlives a test while each test has a scratch folder of its own, so it is
    // emptied before and after.
    GetTextListCache().RemoveAll();
  }
  void TearDown() override { GetTextListCache().RemoveAll(); }
  void Write(const std::string& name, const std::string& text) {
    CScratchFolder::WriteFile(m_folder.Path(name), text);
  }
  std::string Path(const std::string& name) { return m_folder.Path(name); }

  CScratchFolder m_folder;
  CScriptedMacroEnvironment m_env;
};

// One row of the table. The draws are the random results the environment hands out in order, and a
// row that leaves them out gets an empty list.
struct Case {
  Pass pass;
  std::string input;
  std::string expected;
  std::vector<int> draws;
};

// A macro that a pass cannot resolve stays in the text for a later one. INTEXPR around $=<PAR:s>
// passes through the basic pass untouched, and the parameter pass turns it into 8 when s is 4.
// Definitions also remain after their use, and a PARVAL wins over a PARDEF wherever either stands:
// with 5 and 7 the result is 7.
TEST_F(TemplateMacros, Table) {
  // The scripted clock stands at 7 December 2005, 10:00:00. MONTH+1 therefore wraps from 12 to 1,
  // and DAYSTO(1/1/06) is 24 days to the end of December plus 1, which is 25. Dates are read day
  // first, so 1/12/2005 lies 6 days back, and 31/2/2006, which does not exist, gives 0.
  const Case cases[] = {
      // Variables and late functions.
      {kBasic, "$=<MONTH+1> $=<MONTH>", "1 12"},
      {kBasic, "$=<WEEKNUM>", "2"},
      {kBasic, "$=<DAY>.$=<MONTH>.$=<YEAR> $=<YEAR+1> $=<HOUR>:$=<MINUTE>:$=<SECOND>",
       "7.12.2005 2006 10:0:0"},
      {kBasic, "$=<WEEKDAY> $=<WEEKDAY_NAME_FULL> $=<WEEKDAY_NAME_ABR>", "3 Wednesday Wed"},
      {kBasic, "$=<MONTH_NAME_FULL> $=<MONTH_NAME_ABR>", "December Dec"},
      {kBasic, "$=<BASEPATH>|$=<PROFILE>", "C:/Dk/Template|C:\\User\\"},
      {kBasic, "$=<BGCOLOR> $=<BGICOLOR> $=<FGCOLOR>", "#123456 #010203 #FFFFFF"},
      {kBasic, "$=<SCREEN_X>x$=<SCREEN_Y> $=<LANG> $=<WIN9X>", "1024x768 2 0"},
      {kBasic, "$=<LOCAL_DATE> $=<LOCAL_TIME>", "07/12/2005 10:00:00"},
      {kBasic, "$=<GETHOST(www.x.com/a)>", "www.x.com/a"},
      {kBasic, "$=<GETHOST(http://x.com)>|$=<GETHOST(http://x.com/a/b)>", "http://x.com|http://x.com"},
      {kBasic, "$=<INTEXPR(2*3+1)> $=<INTEXPR($=<SCREEN_X>/2)>", "7 512"},
      {kBasic, "$=<INTEXPR($=<PAR:s>*2)>$=<INTEXPR()>", "$=<INTEXPR($=<PAR:s>*2)>$=<INTEXPR()>"},
      {kBasic, "$=<MONTH+2> $=<UNKNOWN>", "$=<MONTH+2> $=<UNKNOWN>"},
      // Parameters.
      {kParams, "$=<PARDEF:x=5>$=<PAR:x>", "$=<PARDEF:x=5>5"},
      {kParams, "$=<PAR:x>$=<PARDEF:x=5>$=<PARVAL:x=7>", "7$=<PARDEF:x=5>$=<PARVAL:x=7>"},
      {kParams, "$=<PARDEF:x=\"\">[$=<PAR:x>]", "$=<PARDEF:x=\"\">[]"},
      {kParams, "$=<PARDEF:x=1>$=<PARVAL:x=\"\">[$=<PAR:x>]", "$=<PARDEF:x=1>$=<PARVAL:x=\"\">[\"\"]"},
      {kParams, "$=<PARDEF:x=a&lt;b>$=<PAR:x,ESC>|$=<PAR:x>", "$=<PARDEF:x=a&lt;b>a&lt;b|a<b"},
      {kParams, "$=<PARDEF:x>[$=<PAR:x>][$=<PAR:y>]", "$=<PARDEF:x>[][$=<PAR:y>]"},
      {kParams, "$=<PARDEF:s=4>$=<INTEXPR($=<PAR:s>*2)>", "$=<PARDEF:s=4>8"},
      {kParams, "$=<PAR:a>$=<PAR:b>$=<PARDEF:a=long value>$=<PARDEF:b=2>",
       "long value2$=<PARDEF:a=long value>$=<PARDEF:b=2>"},
      // Conditions.
      {kParams, "$=<IF:3>2?yes/IF>", "yes"},
      {kParams, "$=<IF:3.gt.5?yes/IF>[$=<IF:3.lt.5?lt/IF>]", "[lt]"},
      {kParams, "$=<IF:abc==?yes/IF>", ""},
      {kParams, "$=<IF:==\"\"?empty/IF>$=<IF:a!=\"\"?full/IF>", "emptyfull"},
      {kParams, "$=<IF:ab?t/IF>|$=<IF:a?t/IF>|$=<IF:a/IF>", "t||"},
      {kParams, "[$=<IF:a!=b/IF>][$=<IF:a==a/IF>][$=<IF:2>1/IF>]", "[][][]"},
      {kParams, "$=<IF:1>=1?ge/IF>$=<IF:1<=0?le/IF>$=<IF:x>=\"\"?q/IF>", "geq"},
      {kParams, "$=<IF12:1==1?a/IF12> $=<IF:", "a $=<IF:"},
      {kParams, "$=<IF:1==1?p/IF>$=<IF7:2<3?q/IF7>$=<IF:1==1?r", "pq$=<IF:1==1?r"},
      {kParams, "$=<IF1:1==1?[$=<IF2:2==2?in/IF2>]/IF1>", "[in]"},
      {kParams, "$=<IFRAME src=x>$=<IF3:/IF3>$=<IF4:1==1?z", "$=<IFRAME src=x>$=<IF3:/IF3>$=<IF4:1==1?z"},
      // Random draws, lists and switches.
      {kParams, "$=<RND(5,5)>", "5"},
      {kParams, "$=<RND(7)>", "100", {100}},
      {kParams, "$=<RND(0,9)>$=<RND(0,9)>", "12", {1, 2}},
      {kParams, "$=<RND()>$=<RND(1,1)>", "$=<RND()>$=<RND(1,1)>"},
      {kParams, "$=<IN_LIST(1,red,green,blue)>|$=<IN_LIST(3,red,green,blue)>", "green|"},
      {kParams, "$=<IN_LIST(1,10,20,30)>", "20"},
      {kParams, "$=<RND_LIST(,,)>|$=<RND_LIST(a, b ,c)>", "|c", {2}},
      {kParams,
       "$=<SWITCH-BEGIN:b>$=<CASE-BEGIN:a>A$=<CASE-END:a>$=<CASE-BEGIN:b>B$=<CASE-END:b>"
       "$=<SWITCH-END:b>",
       "B"},
      {kParams, "[$=<SWITCH-BEGIN:z>$=<CASE-BEGIN:a>A$=<CASE-END:a>$=<SWITCH-END:z>]", "[]"},
      {kParams,
       "$=<SWITCH-BEGIN:x>$=<CASE-BEGIN:DEFAULT>1$=<CASE-END:DEFAULT>$=<SWITCH-END:x>"
       "$=<SWITCH-BEGIN:y>$=<CASE-BEGIN:x>no$=<CASE-END:x>$=<SWITCH-END:y>",
       "1"},
      {kParams, "$=<SWITCH-BEGIN:x>a$=<CASE-BEGIN:x>", "$=<SWITCH-BEGIN:x>a$=<CASE-BEGIN:x>"},
      // The full expansion.
      {kFull, "$=<INCLUDEONCE(a.txt)>-$=<INCLUDEONCE(a.txt)>", "[A]-"},
      {kFull, "<$=<INCLUDE(missing.txt)>>", "<>"},
      {kFull, "$=<INCLUDE(inc.txt)>", "$=<PARDEF:p=9>[9]"},
      {kFull, "$=<INCLUDEESCAPED(a.txt)>", "[A]"},
      {kFull, "$=<WALLPAPER>|$=<WALLPAPER_X>", "C:\\User\\wp_backgrnd.bmp|$=<WALLPAPER_X>"},
      {kFull, "$=<REGKEY(HKLM:SOFTWARE\\X,v)>|$=<REGKEY(HKCU:SOFTWARE\\X,v)>", "val|"},
      {kFull, "$=<DAYSTO(1/1/06)>|$=<DAYSTO(2005)>|$=<DAYSTO(7.12.2005)>|$=<DAYSTO(31/2/2006)>",
       "25||0|0"},
      {kFull, "$=<DAYSTO(1/12/2005)>", "-6"},
      {kFull, "$=<TEXTLINE(list.txt,\"oth\")>", "er"},
      {kFull, "$=<DECLARE_TEXTFILE(list.txt,Q:)>",
       "list[list.length]=\"Q:one\";list[list.length]=\"Q:two\";"
       "list[list.length]=\"Q:back\\\\slash\\\\\";"},
      {kFull, "$=<HTML_MAX_SIZE(100,100,WIDE)>|$=<HTML_MAX_SIZE(100,100,TALL)>|"
              "$=<HTML_MAX_SIZE(100,100,none.bmp)>|$=<HTML_MAX_SIZE(1,100,WIDE)>",
       "width|height|none|none"},
      {kFull, "$=<DECLARE_URL(http://ok/,ASIS)>|$=<DECLARE_URL(http://ok/)>|$=<DECLARE_URL(http://no/)>",
       "<b>'|&lt;b&gt;&#39;|Failed to load http://no/"},
      {kFull, "$=<TEST_URL(http://ok/)>|$=<TEST_URL(http://no/,300)>", "true|false"},
      {kFull, "$=<RND_WALLPAPER(main)>", "C:\\User\\wp_backgrnd.bmp"},
      {kFull, "[$=<RND_WALLPAPER(num)>]", "[]"},
      // The final pass.
      {kFinishKeep, "head $=<_K> $=<PAR:CUTLINE>body", "body"},
      {kFinish, "$=<STRXTR-BEGIN:\", \">a$=<STRXTR>b$=<STRXTR>$=<STRXTR-END>", "a, b"},
      {kFinish, "$=<STRXTR-BEGIN:\", \">$=<STRXTR>a$=<STRXTR>b$=<STRXTR>$=<STRXTR-END>", "a, b"},
      {kFinish, "$=<STRXTR-BEGIN:\",\">a$=<STRXTR>$=<STRXTR>b$=<STRXTR-END>", "ab"},
      {kFinish, "[$=<STRXTR-BEGIN$=<STRXTR-END>]", "[]"},
      {kFinishKeep, "$=<_X>$=</_X>$=<!Y>$=<Y>", "$=<_X>$=</_X>$=<!Y>"},
      {kFinish, "$=<_X>$=</_X>$=<Y>", ""},
      {kFinish, "$=<A>$=<DEBUG:TRUE>$=<FOO>$=<A>",
       "<!-- Skipped 'DEBUG:TRUE' --><!-- Skipped 'FOO' -->"},
      {kFinish, "a $=<open", "a $=<open"},
  };
  // The key is the registry path and the value name joined by a bar. The table reads the same path
  // under HKCU as well and expects nothing there.
  m_env.registry["SOFTWARE\\X|v"] = "val";
  m_env.urls["http://ok/"] = "<b>'";
  for (const Case& c : cases) {
    std::string input = c.input;
    // The scratch folder is known only at run time, so the rows use WIDE and TALL where the paths
    // of the two pictures belong.
    for (auto fixture : {std::make_pair("WIDE", "wide.bmp"), std::make_pair("TALL", "tall.bmp")}) {
      size_t at;
      // Each search starts again from the front, so the loop ends only if the inserted path does
      // not contain the placeholder itself.
      while ((at = input.find(fixture.first)) != std::string::npos) {
        input.replace(at, strlen(fixture.first), Path(fixture.second));
      }
    }
    // Replaced for every row, so draws left over from one row cannot reach the next.
    m_env.draws = c.draws;
    EXPECT_EQ(c.expected, Expand(c.pass, input)) << c.input;
  }
}

TEST_F(TemplateMacros, ConnectionCheckLimitAndOffline) {
  m_env.urls["http://ok/"] = "x";
  EXPECT_EQ("true", Expand(kFull, "$=<TEST_URL(http://ok/)>"));
  // Without a second argument the macro asks for a limit of 5, and a given number is handed on
  // unchanged.
  EXPECT_EQ(5u, m_env.lastLimit);
  Expand(kFull, "$=<TEST_URL(http://ok/,250)>");
  EXPECT_EQ(250u, m_env.lastLimit);
  m_env.offline = TRUE;
  // The address is known to the environment, so only the offline state can make this false.
  EXPECT_EQ("false", Expand(kFull, "$=<TEST_URL(http://ok/)>"));
}

TEST_F(TemplateMacros, WallpaperDrawsAdvanceAndNumberThem) {
  m_env.wallpapers = {"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"};
  // Each draw moves on, so two in one text give the first and the second picture.
  EXPECT_EQ("C:\\a.jpg|C:\\b.jpg", Expand(kFull, "$=<RND_WALLPAPER(next)>|$=<RND_WALLPAPER(next)>"));
  EXPECT_EQ(1, m_env.lastDirection);
  // The third draw returns a number in place of a path: c.jpg is at index 2. The word def changes
  // the direction from 1 to 2, and empty arguments make it 0.
  EXPECT_EQ("dk-id://2", Expand(kFull, "$=<RND_WALLPAPER(num,def)>"));
  EXPECT_EQ(2, m_env.lastDirection);
  Expand(kFull, "$=<RND_WALLPAPER()>");
  EXPECT_EQ(0, m_env.lastDirection);
  // With a folder and a file pattern, the picture comes from that folder and not from the scripted
  // list.
  EXPECT_EQ(m_folder.Path("a.txt"),
            Expand(kFull, "$=<RND_WALLPAPER(" + m_folder.Root() + ",fff,a.txt)>"));
}

TEST_F(TemplateMacros, FolderWallpaperScansStopAtTheirDepthAndAtShutdown) {
  // A chain of folders twelve deep with a picture in each; in path order the
  // deepest comes last, and the draw takes the last one found.
  const std::string sep(1, CScratchFolder::kSeparator);
  std::string folder = m_folder.Root();
  for (int level = 0; level <= 12; ++level) {
    std::filesystem::create_directories(folder);
    CScratchFolder::WriteFile(folder + sep + "a.pic", "x");
    folder += sep + "z";
  }
  const std::string macro = "$=<RND_WALLPAPER(" + m_folder.Root() + ",fff,*.pic)>";
  // A draw far beyond the number of pictures is brought down to the last one.
  m_env.draws = {1000000};
  const std::string drawn = Expand(kFull, macro);
  EXPECT_EQ(m_folder.Root() + sep, drawn.substr(0, m_folder.Root().size() + 1));
  int depth = 0;
  // Counts the folders named z in the drawn path. The chain goes down 12 levels, but the last
  // picture found lies at level 8, where the scan stops.
  for (size_t at = drawn.find(sep + "z"); at != std::string::npos; at = drawn.find(sep + "z", at + 1))
    ++depth;
  EXPECT_EQ(8, depth) << drawn;
  // A scan that meets the program's shutdown ends at once.
  *GetShutdownFlag() = 1;
  const std::string during = Expand(kFull, macro);
  *GetShutdownFlag() = 0;
  // The same scan found a picture just before, so the empty result comes from the shutdown flag.
  EXPECT_EQ("", during);
}

// "$=<IF1:1==1?$=<IF2:1==1?...x.../IF2>/IF1>" with levels blocks.
std::string NestedConditions(int levels) {
  std::string head, tail;
  // Every block has its own number and the closing marks run in the opposite order, so each
  // opening finds its own end however deep it lies.
  for (int i = 1; i <= levels; ++i) head += "$=<IF" + std::to_string(i) + ":1==1?";
  for (int i = levels; i >= 1; --i) tail += "/IF" + std::to_string(i) + ">";
  return head + "x" + tail;
}

// Texts users may download: every one of these finishes quickly with a
// bounded output.
TEST_F(TemplateMacros, HostileInputFinishesBounded) {
  const std::string nested = NestedConditions(10000);
  // One text holding many kinds of opening mark without their closing marks, so each search for an
  // end runs on through the rest.
  std::string unclosed;
  for (const char* tag : {"$=<IF:", "$=<IF9:1==1?", "$=<SWITCH-BEGIN:v>", "$=<RND(", "$=<IN_LIST(1,",
                          "$=<INCLUDE(", "$=<PARDEF:", "$=<STRXTR-BEGIN:\",\">", "$=<GETHOST(",
                          "$=<_ADDTOMETA>", "$=<"}) {
    unclosed += std::string(tag) + "a ";
  }
  // A long separator between many items would join to gigabytes.
  std::string joined = "$=<STRXTR-BEGIN:\"" + std::string(10000, 's') + "\">";
  for (int i = 0; i < 100000; ++i) joined += "a$=<STRXTR>";
  joined += "$=<STRXTR-END>";
  const std::string inputs[] = {
      "$=<INCLUDE(self.txt)>",
      "$=<INCLUDE(ping.txt)>",
      "$=<INCLUDE(double.txt)>",
      "$=<INCLUDEONCE(self.txt)>$=<INCLUDEPATH(self.txt)>",
      nested,
      unclosed,
      joined,
      // Debug comments for the tags of a doubling inclusion.
      "$=<DEBUG:TRUE>($=<REGKEY(H$=<INCLUDE(double.txt)>$=<K$=FTWAINR",
  };
  for (const std::string& input : inputs) {
    const auto started = std::chrono::steady_clock::now();
    CString text(input.c_str());
    ExpandTemplateMacrosFor(text, NULL);
    FinishTemplateText(text, 0);
    // The page tags get a fresh copy of the input, since the passes above have already used up the
    // tags in the first one.
    CString page(input.c_str()), background;
    ApplyDesktopPageTags(page, "f", background);
    const auto took = std::chrono::steady_clock::now() - started;
    // Comparing with the limit plus one allows a text of exactly kMacroMaxTextBytes.
    EXPECT_LT(text.GetLength(), kMacroMaxTextBytes + 1) << input.substr(0, 40);
    // The budget counts work: a pass ends in milliseconds natively and in
    // some seconds with the sanitizers on a loaded machine; an endless
    // construct would not end at all.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(took).count(), 30)
        << input.substr(0, 40);
  }
  CString self("$=<INCLUDE(self.txt)>");
  ExpandTemplateMacrosFor(self, NULL);
  // Each inclusion adds one x and the tag for the next, so the number of x counts the inclusions.
  // The tag that meets the limit expands to nothing.
  EXPECT_EQ(std::string(kMacroMaxInclusions, 'x'), std::string((const char*)self));
  // A nesting of 200 levels is still resolved completely, so the limits leave room for deep but
  // finite templates.
  CString deep(NestedConditions(200).c_str());
  ExpandParameterMacros(deep);
  EXPECT_EQ("x", std::string((const char*)deep));
}

TEST_F(TemplateMacros, BudgetStopsARunawayExpansionAndFinishKeepsWhatIsClean) {
  // Each draw copies the whole text: 20000 of them over 240 KB is far more
  // work than the budget allows.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "$=<RND(1,2)>";
  CString text(many.c_str());
  ExpandParameterMacros(text);
  // The expansion works from the front, so tags remain at the end while the first hundred
  // characters are already done.
  EXPECT_NE(-1, text.Find("$=<RND("));  // stopped before the end
  EXPECT_EQ(-1, text.Left(100).Find("$=<RND("));  // after a good part
  FinishTemplateText(text, 0);
  // Finishing removes the draws that were not reached, so a text cut short still shows no raw
  // tags.
  EXPECT_EQ(-1, text.Find("$=<"));
  // The full expansion says when a limit ended it; a template that fits
  // reads as whole.
  CString runaway(many.c_str());
  EXPECT_FALSE(ExpandTemplateMacrosFor(runaway, NULL));
  CString fits("$=<PARDEF:n=3>$=<PAR:n>$=<STRXTR-BEGIN:\",\">a$=<STRXTR>b$=<STRXTR-END>");
  EXPECT_TRUE(ExpandTemplateMacrosFor(fits, NULL));
  // The separator tags are joined only in this pass, and the definition of n is removed here too,
  // which leaves "3a,b".
  EXPECT_TRUE(FinishTemplateText(fits, 0));
  EXPECT_EQ("3a,b", std::string((const char*)fits));
}

// The budget counts work, not time: a fetch that takes longer than any
// time budget would allow loses nothing, nor does what follows it.
TEST_F(TemplateMacros, ASlowFetchLosesNothing) {
  m_env.urls["http://slow/"] = "<p>late</p>";
  // Both the fetch and the connection test wait this long, and the parameter and the year behind
  // them must still expand.
  m_env.fetchDelayMs = 2100;
  CString text = "$=<DECLARE_URL(http://slow/,ASIS)>|$=<TEST_URL(http://slow/,5)>|"
                 "$=<PARDEF:n=3>$=<PAR:n>|$=<YEAR>";
  ExpandTemplateMacrosFor(text, NULL);
  FinishTemplateText(text, 0);
  EXPECT_EQ("<p>late</p>|true|3|2005", std::string((const char*)text));
}

TEST_F(TemplateMacros, DesktopPageTags) {
  CString background;
  CString page("<HTML>x$=<_WALLPAPER_FEATURED>$=<_ADDTOMETA><meta a>$=</_ADDTOMETA><HTML>");
  ApplyDesktopPageTags(page, "f.bmp", background);
  // The text inside _ADDTOMETA leaves its place and is put after every <HTML>, so it appears
  // twice. The featured wallpaper tag becomes the file name passed in.
  EXPECT_EQ("<HTML><meta a>xf.bmp<HTML><meta a>", std::string((const char*)page));
  EXPECT_EQ("f.bmp", std::string((const char*)background));
  CString other("$=<_REPLACE_BG>b.jpg$=</_REPLACE_BG>");
  ApplyDesktopPageTags(other, "f.bmp", background);
  // Without a _REPLACE_BG block the background is the file passed in, as above. With one, the text
  // of the block takes its place.
  EXPECT_EQ("b.jpg", std::string((const char*)background));
}

}  // namespace
