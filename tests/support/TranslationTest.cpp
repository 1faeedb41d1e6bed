/*
 * Checks translation lookup against real language files: how a text becomes a key, which files are
 * searched for it, and what is written when no file holds it. The fixture gives each test a folder
 * and base name; a test writes its files, asks for translations and often reads a file back to
 * compare its text. The language number behind GetApplicationLang picks the files by the _l part
 * of their names. It is shared by the whole process, so a test that changes it relies on TearDown
 * to put it back.
 */
#include "support/Translation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// Counts the occurrences of part in text.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one character after each match, so overlapping occurrences count too: "aa"
  // is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A language folder of its own for each test. The base name is unique too:
// translations are kept for the life of the process by base name and key.
class TranslationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The counter is static, so it outlives the fixture object that gtest makes for each test:
    // lang1, lang2 and so on. With a repeated name, a test could be answered from what an earlier
    // one had looked up.
    base = "lang" + std::to_string(++counter);
    // The separator at the end is needed because File and the tests append names directly to dir.
    dir = folder.Root() + CScratchFolder::kSeparator;
  }
  // Without this reset the tests after a language change would look for files ending in _l1 or
  // _l2.
  void TearDown() override { *GetApplicationLang() = 0; }

  // The suffix goes between base name and language: for lang1, File(0, "-extra") ends in
  // lang1-extra_l0.lng.
  std::string File(int language, const std::string& suffix = "") const {
    return dir + base + suffix + "_l" + std::to_string(language) + ".lng";
  }
  CString Translate(const char* text, const char* defaultText = NULL) const {
    return TranslateTextFrom(text, defaultText, dir.c_str(), base.c_str());
  }

  CScratchFolder folder;
  std::string base;
  std::string dir;
};

struct KeyCase {
  const char* text;
  const char* key;
};

TEST(TranslationKeys, WordsAndLongKeys) {
  // Each word starts with a capital and goes on in lower case, so LangName3 becomes Langname3. A
  // key that is too long keeps its first 19 characters, then an underscore and ten hash letters,
  // 30 in all. The expected keys include the equals sign that ends a key in the file.
  const KeyCase cases[] = {
      {"Don`t show again", "DonTShowAgain="},
      {"Use this theme in the rotation of images", "UseThisThemeInTheRo_JVVFHUCMKV="},
      {"Total weight of all active\nthemes is too big", "TotalWeightOfAllAct_CNFFSUXVFE="},
      {"LangName3", "Langname3="},
      {"Save (all) files: 100%!", "SaveAllFiles100="},
      // Not delimiters: quote, ampersand, angle brackets, #, $, @, _, ~, | and digits.
      {"a&b \"q\" <x> #1 $2 @3 _4 ~5 |6", "A&b\"q\"<x>#1$2@3_4~5|6="},
      {"", "="},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(c.key, Text(GetTranslationLookupKey(c.text))) << c.text;

  CString text = "hello WORLD\\path.name";
  // The key is made in place, in the string passed in.
  MakeTranslationKey(text);
  EXPECT_EQ("HelloWorldPathName", Text(text));
  text = "a-b c";
  // Here a blank is the only delimiter, so the hyphen stays and the b after it gets no capital.
  MakeTranslationKey(text, " ");
  EXPECT_EQ("A-bC", Text(text));

  // These exact letters matter: shortened keys in existing language files contain them, and
  // another hash would no longer find those lines.
  EXPECT_EQ("IVYJIELTPD", Text(HashTranslationKey("DonTShowAgain")));
  EXPECT_EQ("PXY", Text(HashTranslationKey("Abc")));  // fewer than 10 bytes
  EXPECT_EQ("", Text(HashTranslationKey("")));
  EXPECT_EQ(26, (int)strlen(kTranslationKeyDelimiters));
}

TEST_F(TranslationFiles, FindsTranslationsInEveryFileOfTheLanguage) {
  // The first key is all lower case while the lookup makes DonTShowAgain, so keys must match
  // without regard to case.
  CScratchFolder::WriteFile(File(0), "; German texts\r\ndontshowagain=Nicht mehr anzeigen\r\n"
                                     "TwoLines=x<br>y\r\nWindowsLines=x<brr>y\r\n"
                                     "Entities=a &amp; &lt;b&gt;\r\n");
  CScratchFolder::WriteFile(File(0, "-extra"), "FromExtra=extra\n");
  std::filesystem::create_directory(dir + "pack");
  // This file differs in two ways: it lies in a subfolder and has an extra x after the base name.
  // It must be searched all the same.
  CScratchFolder::WriteFile(dir + "pack" + CScratchFolder::kSeparator + base + "x_l0.lng",
                            "FromSubfolder=deep\n");
  CScratchFolder::WriteFile(File(1), "FromExtra=other language\n");

  EXPECT_EQ("Nicht mehr anzeigen", Text(Translate("Don`t show again")));
  EXPECT_EQ("x\ny", Text(Translate("two lines")));
  EXPECT_EQ("x\r\ny", Text(Translate("Windows lines")));
  EXPECT_EQ("a & <b>", Text(Translate("entities")));
  EXPECT_EQ("extra", Text(Translate("From extra")));
  EXPECT_EQ("deep", Text(Translate("From subfolder")));
  // Found texts are not appended anywhere.
  EXPECT_EQ(0, Count(CScratchFolder::ReadFile(File(0)), "FromExtra"));

  *GetApplicationLang() = 1;
  // The same text under the same base name gave "extra" in language 0 just before, so a kept
  // translation must not answer for another language.
  EXPECT_EQ("other language", Text(Translate("From extra")));
}

TEST_F(TranslationFiles, AMissingTextIsAppendedOnceAndShownInEnglish) {
  // The file has no line end after its last entry. An append must therefore start with one, or the
  // new key would run on from "bekannt".
  CScratchFolder::WriteFile(File(0), "Known=bekannt");
  EXPECT_EQ("Brand new text", Text(Translate("Brand new text")));
  EXPECT_EQ("Brand new text", Text(Translate("Brand new text")));
  EXPECT_EQ("Known=bekannt\nBrandNewText=Brand new text", CScratchFolder::ReadFile(File(0)));

  // The default text is what is shown and appended, line breaks written out.
  EXPECT_EQ("a\r\nb\nc\r", Text(Translate("Two lines", "a\r\nb\nc\r")));
  // The break of two characters becomes brr and the single line feed br, so the entry stays on one
  // line. The pattern ends at c and leaves the final carriage return unchecked.
  EXPECT_EQ(1, Count(CScratchFolder::ReadFile(File(0)), "\nTwoLines=a<brr>b<br>c"));
  EXPECT_EQ(1, Count(CScratchFolder::ReadFile(File(0)), "TwoLines"));

  // The main file is created when missing.
  *GetApplicationLang() = 2;
  EXPECT_EQ("Hello", Text(Translate("Hello")));
  // Since an append starts with a line feed, a newly created file begins with an empty line.
  EXPECT_EQ("\nHello=Hello", CScratchFolder::ReadFile(File(2)));
}

TEST_F(TranslationFiles, AlternativesAreChosenOnceForTheRun) {
  CScratchFolder::WriteFile(File(0), "Greeting=Hi\nGreeting=Hello\ngreeting=Hey\n");
  const std::string first = Text(Translate("Greeting"));
  EXPECT_TRUE(first == "Hi" || first == "Hello" || first == "Hey") << first;
  // If the choice were made anew for each call, 20 calls in a row would hardly all agree on one of
  // three texts.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(first, Text(Translate("Greeting")));
}

TEST_F(TranslationFiles, ALongKeyMovesToItsShortForm) {
  // The file holds the full key of 33 characters, as the lookup would make it without the limit.
  // The lookup must find it, return its text and rewrite the file with the short key, in the
  // comment line too, leaving the rest as it was.
  CScratchFolder::WriteFile(File(0), "UseThisThemeInTheRotationOfImages=Thema verwenden\r\n"
                                     "Other=x\r\n; UseThisThemeInTheRotationOfImages=old\r\n");
  EXPECT_EQ("Thema verwenden", Text(Translate("Use this theme in the rotation of images")));
  EXPECT_EQ("UseThisThemeInTheRo_JVVFHUCMKV=Thema verwenden\r\nOther=x\r\n"
            "; UseThisThemeInTheRo_JVVFHUCMKV=old\r\n",
            CScratchFolder::ReadFile(File(0)));
}

TEST_F(TranslationFiles, ConcurrentMissesAppendOnce) {
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so the results need no lock.
  std::vector<std::string> results(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([this, &results, t] {
      for (int i = 0; i < 20; ++i) results[t] = Text(Translate("Shared missing text"));
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ("Shared missing text", result);
  // 160 lookups of one missing text from eight threads must leave a single line: the check for the
  // key and the append have to act as one step.
  EXPECT_EQ("\nSharedMissingText=Shared missing text", CScratchFolder::ReadFile(File(0)));
}

TEST_F(TranslationFiles, FailuresFallBackToEnglish) {
  EXPECT_EQ("", Text(Translate("")));
  EXPECT_EQ("", Text(Translate(NULL)));
  // Without a folder or a base name there is no file to search. The default text is returned if
  // there is one, otherwise the text itself.
  EXPECT_EQ("plain", Text(TranslateTextFrom("plain", NULL, NULL, "x")));
  EXPECT_EQ("shown", Text(TranslateTextFrom("key", "shown", dir.c_str(), NULL)));
  // A folder that does not exist: nothing to read, nothing can be appended.
  const std::string missing = dir + "none" + CScratchFolder::kSeparator;
  EXPECT_EQ("Lost text", Text(TranslateTextFrom("Lost text", NULL, missing.c_str(), base.c_str())));
  // The failed append must not create the folder either.
  EXPECT_FALSE(CScratchFolder::Exists(missing));
}

TEST(LanguageNames, EnglishWhenNoFileNamesIt) {
  EXPECT_EQ("English", Text(GetLanguageName(0)));
  // A language without a name falls back to the text LangName and its number; only number 0 is
  // checked to give English.
  EXPECT_EQ("LangName3", Text(GetLanguageName(3)));
}

}  // namespace
