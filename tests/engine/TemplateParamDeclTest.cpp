/*
 * Checks how parameter declarations are read from template text, using plain strings without
 * files. Each PARDEF tag opens a declaration, and the other tags are matched to it by name, with
 * defaults for those not found. Where a tag stands matters: titles, types and limits count only
 * after their declaration, while the stored value is taken from anywhere. Two smaller parsers, for
 * folder masks and position descriptors, are tested as well.
 */
#include "engine/TemplateParamDecl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<CTemplateParamDecl> ReadAll(const char* text) { return ReadParamDecls(CString(text)); }

// Turns the text into a std::string, so that comparisons go by content and a failure prints both
// texts.
std::string S(const CString& text) { return (const char*)text; }

TEST(TemplateParamDecl, ReadsEveryTagOfADeclaration) {
  const auto decls = ReadAll(
      "$=<PARVAL:size=12>"
      "$=<PARDEF:size=10>$=<PARDSC:size=Size>$=<PARDET:size=In points>"
      "$=<PARTYP:size=NUMBER>$=<PARMIN:size=4>$=<PARMAX:size=72>$=<PAROC:size=3>"
      "$=<PARPAR:size=box>$=<PARLST:size=a,b>$=<PARACTION:size=X:(a) Y:(b)/>");
  ASSERT_EQ(1u, decls.size());
  const CTemplateParamDecl& d = decls[0];
  EXPECT_EQ("size", S(d.name));
  EXPECT_EQ("10", S(d.defaultValue));
  EXPECT_EQ("Size", S(d.title));
  EXPECT_EQ("In points", S(d.description));
  // Written as "NUMBER" in the tag: the type is returned in lower case.
  EXPECT_EQ("number", S(d.type));
  EXPECT_EQ("4", S(d.minimum));
  EXPECT_EQ("72", S(d.maximum));
  EXPECT_EQ("3", S(d.applyGroup));
  EXPECT_EQ("box", S(d.parent));
  EXPECT_EQ("a,b", S(d.list));
  // An action ends at "/>", not at a plain ">" like the other tags.
  EXPECT_EQ("X:(a) Y:(b)", S(d.action));
  EXPECT_EQ("12", S(d.value));  // the stored value anywhere in the text
}

TEST(TemplateParamDecl, DefaultsOfMissingTags) {
  // Two plain quotes read as an empty default, while quotes written as entities stay part of the
  // value. The "&gt;" does not end the tag as a bare ">" would.
  const auto decls = ReadAll("$=<PARDEF:x>$=<PARDEF:empty=\"\">$=<PARDEF:q=&quot;a&gt;b&quot;>");
  ASSERT_EQ(3u, decls.size());
  EXPECT_EQ("x", S(decls[0].name));
  EXPECT_EQ("", S(decls[0].defaultValue));
  // Without a PARDSC tag the name serves as the title.
  EXPECT_EQ("x", S(decls[0].title));
  EXPECT_EQ("text", S(decls[0].type));
  EXPECT_EQ("0", S(decls[0].minimum));
  EXPECT_EQ("9999", S(decls[0].maximum));
  EXPECT_EQ("", S(decls[1].defaultValue));
  EXPECT_EQ("", S(decls[1].value));
  EXPECT_EQ("\"a>b\"", S(decls[2].defaultValue));  // entities decoded
}

TEST(TemplateParamDecl, DescriptionTagsBeforeTheDeclarationAreNotSeen) {
  const auto decls = ReadAll(
      "$=<PARDSC:t=Early>$=<PARTYP:t=bool>$=<PARDEF:t=1>$=<PARDSC:t=First>$=<PARDSC:t=Second>"
      "$=<PARVAL:t=0>");
  ASSERT_EQ(1u, decls.size());
  // "Early" stands before the declaration and is passed over; of the two titles after it the first
  // wins. The type falls back to "text" for the same reason, despite the earlier PARTYP.
  EXPECT_EQ("First", S(decls[0].title));
  EXPECT_EQ("text", S(decls[0].type));
  EXPECT_EQ("0", S(decls[0].value));
}

TEST(TemplateParamDecl, DetailIsSearchedAfterTheTitleElseFromTheStart) {
  auto decls = ReadAll("$=<PARDET:a=Before>$=<PARDEF:a=1>$=<PARDSC:a=T>$=<PARDET:a=After>");
  ASSERT_EQ(1u, decls.size());
  EXPECT_EQ("After", S(decls[0].description));
  decls = ReadAll("$=<PARDET:a=Before>$=<PARDEF:a=1>");
  ASSERT_EQ(1u, decls.size());
  EXPECT_EQ("Before", S(decls[0].description));
}

TEST(TemplateParamDecl, AnEmptyDeclarationEndsTheWalk) {
  // The declaration without a name stops the walk, so "b" is never reached and the count is 1.
  EXPECT_EQ(1u, ReadAll("$=<PARDEF:a=1>$=<PARDEF:>$=<PARDEF:b=2>").size());
  // A declaration that is never closed does not count.
  EXPECT_EQ(0u, ReadAll("$=<PARDEF:a=1").size());
  EXPECT_EQ(0u, ReadAll("").size());
}

TEST(TemplateParamDecl, DirlistMaskAndFolder) {
  const struct {
    const char* list;
    const char* folder;
    const char* mask;
  } cases[] = {
      {"C:\\Skins\\*.skn", "C:\\Skins\\", "*.skn"},
      {"C:/Skins/*.skn", "C:/Skins/", "*.skn"},
      {"C:\\a/b\\*.x", "C:\\a/b\\", "*.x"},
      {"Skins", "Skins", "*.def"},
  };
  for (const auto& c : cases) {
    CString folder, mask;
    SplitDirlistMask(c.list, folder, mask);
    EXPECT_EQ(c.folder, S(folder)) << c.list;
    EXPECT_EQ(c.mask, S(mask)) << c.list;
  }
}

TEST(TemplateParamDecl, PositionDescriptor) {
  CPositionDescriptor d = ParsePositionDescriptor("OC:(7) X:(left) Y:(top) W:(wide) H:(high)");
  EXPECT_EQ(7, d.group);
  EXPECT_EQ("left", S(d.x));
  EXPECT_EQ("top", S(d.y));
  EXPECT_EQ("wide", S(d.w));
  EXPECT_EQ("high", S(d.h));
  d = ParsePositionDescriptor("X:(a)");
  // Parts missing from the descriptor give group 0 and empty strings.
  EXPECT_EQ(0, d.group);
  EXPECT_EQ("", S(d.h));
}

// Tags are found by the name they carry up to their first "=", wherever
// that "=" is, exactly as a search for the whole tag open would find them.
TEST(TemplateParamDecl, AwkwardTagsReadAsTheyAreWritten) {
  auto decls = ReadAll(
      "$=<PARVAL:d=Stored>"
      "$=<PARDEF:d=1>$=<PARDSC:dd=Longer>$=<PARDSC:d=One>$=<PARMIN:d=5"
      "$=<PARDEF:d=2>$=<PARDSC:d=Two>$=<PARVAL:d=Later>"
      "$=<PARDEF:x$=3>$=<PARDSC:x$=<PARDSC:y=T>"
      "$=<PARDEF:a&amp;b=4>$=<PARDSC:a&b=Plain>$=<PARDSC:a&amp;b=Escaped>"
      "$=<PARDEF:c=5>$=<PARACTION:c=X:(1)>$=<PARDSC:c=Open");
  // The second declaration of "d" counts although the unclosed PARMIN before it swallows its
  // opening as part of a value.
  ASSERT_EQ(5u, decls.size());
  // The tag for "dd" comes first but must not match "d", which is only the start of its name.
  EXPECT_EQ("One", S(decls[0].title));
  EXPECT_EQ("5$=<PARDEF:d=2", S(decls[0].minimum));  // up to the next ">"
  EXPECT_EQ("Stored", S(decls[0].value));           // the first one in the text
  EXPECT_EQ("Two", S(decls[1].title));              // tags after its own declaration
  EXPECT_EQ("0", S(decls[1].minimum));
  EXPECT_EQ("Stored", S(decls[1].value));
  EXPECT_EQ("x$", S(decls[2].name));
  // The "$=" after "x" ends the name "x$" instead of opening a new tag, so the text that follows,
  // up to the next ">", is the title.
  EXPECT_EQ("<PARDSC:y=T", S(decls[2].title));
  EXPECT_EQ("a&b", S(decls[3].name));  // the decoded name, searched as it is
  EXPECT_EQ("Plain", S(decls[3].title));
  EXPECT_EQ("", S(decls[4].action));  // no "/>" after it
  EXPECT_EQ("", S(decls[4].title));  // an unclosed title is empty, not missing
}

}  // namespace
