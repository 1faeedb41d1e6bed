/*
 * Checks that hotkeys pass through the XML store in their stored text form and that a missing or
 * empty entry gives the caller's default. GetHotkey returns whether it found a value, but sets the
 * output either way.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Hotkey.h"
#include "support/XmlStore.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(XmlStoreHotkey, HotkeysAreStoredInValueFormAndReadBack) {
  CScratchFolder folder;
  const std::string path = folder.Path("hotkeys.conf");
  CHotkey withAlternative;
  withAlternative.ParseStoredText("%6@-87(or)%8-112");
  {
    // The block ends the store's life, which writes the file before it is read below.
    CXmlStore store(path.c_str(), "application-config", FALSE);
    EXPECT_EQ(TRUE, store.PutHotkey("uint-hotkey0", withAlternative));
    EXPECT_EQ(TRUE, store.PutHotkey("uint-hotkey1", CHotkey()));
  }
  const std::string file = CScratchFolder::ReadFile(path);
  EXPECT_NE(std::string::npos,
            file.find("<uint-hotkey0 value=\"%6@-87(or)%8-112\"/>\n"
                      "<uint-hotkey1 value=\"%0-0\"/>\n"));

  CXmlStore loaded(path.c_str(), "application-config", TRUE);
  const CHotkey fallback(87, HKMOD_ALT);
  CHotkey read;
  EXPECT_EQ(TRUE, loaded.GetHotkey("uint-hotkey0", read, fallback));
  EXPECT_EQ("%6@-87(or)%8-112", Text(read.GetStoredText()));
  EXPECT_EQ(TRUE, loaded.GetHotkey("uint-hotkey1", read, fallback));
  // A hotkey stored as unset counts as found, so the fallback does not replace it.
  EXPECT_FALSE(read.IsSet());
}

TEST(XmlStoreHotkey, AbsentOrEmptyValuesGiveTheDefault) {
  CHotkey fallback;
  fallback.ParseStoredText("%4-87(or)%2-65");
  CXmlStore store(
      "<empty value=\"\"/><numeric value=\"393303\"/><element>%2-65</element>");
  CHotkey read;
  // Starts with three alternatives, so one left over would show after the default with two is
  // copied.
  read.ParseStoredText("%1-70(or)%1-71(or)%1-72");
  EXPECT_EQ(FALSE, store.GetHotkey("missing", read, fallback));
  EXPECT_EQ("%4-87(or)%2-65", Text(read.GetStoredText()));
  read.Clear();
  EXPECT_EQ(FALSE, store.GetHotkey("empty", read, fallback));
  EXPECT_EQ("%4-87(or)%2-65", Text(read.GetStoredText()));
  // The default may be the value itself.
  EXPECT_EQ(FALSE, store.GetHotkey("missing", read, read));
  EXPECT_EQ("%4-87(or)%2-65", Text(read.GetStoredText()));

  // Older numeric values, and the element form, are read too.
  EXPECT_EQ(TRUE, store.GetHotkey("numeric", read, fallback));
  // 393303 is 6 * 65536 + 87: modifiers in the high word, key code in the low word.
  EXPECT_EQ("%6-87", Text(read.GetStoredText()));
  EXPECT_EQ(TRUE, store.GetHotkey("element", read, fallback));
  EXPECT_EQ("%2-65", Text(read.GetStoredText()));
}

}  // namespace
