/*
 * Exercises CHotkey as a value: parsing its stored text, writing it back, showing it to the user,
 * comparing, copying and editing it. A hotkey holds modifier flags, option flags and up to ten key
 * codes packed from the first slot, and m_next links it to alternative combinations. Most tests
 * build a value with Parsed() and check the outcome through GetStoredText(), so a fault in parsing
 * or writing shows up in the editing tests as well. The tables pair an input with its expected
 * texts, and a new case needs only a new row.
 */
#include "support/Hotkey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// Uses EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
// value. A failed parse is reported and the test goes on.
CHotkey Parsed(const char* text) {
  CHotkey hotkey;
  EXPECT_EQ(TRUE, hotkey.ParseStoredText(text));
  return hotkey;
}

// Counts the hotkey itself, so 1 means that it has no alternatives.
int ChainLength(const CHotkey& hotkey) {
  int length = 0;
  for (const CHotkey* p = &hotkey; p; p = p->m_next) ++length;
  return length;
}

// Letters and the keys named by the program's own tables read the same in
// the native build and under the system's keyboard layout.
struct RoundTrip {
  const char* stored;
  const char* display;
  const char* shortDisplay;
};

const RoundTrip kRoundTrips[] = {
    {"%0-0", "", ""},
    {"%3-65,66", "Ctrl-Shift-A-B", "Ct-Sh-A-B"},
    {"%2~-46", "Ctrl-Delete", "Ct-Dl"},
    {"%6@-87", "Ctrl-Alt-W", "Ct-Al-W"},
    {"%6@~-87", "Ctrl-Alt-W", "Ct-Al-W"},
    {"%6-34", "Ctrl-Alt-PageDown", "Ct-Al-PgD"},
    // left and right variants are shown with the generic name
    {"%1024-65", "Ctrl-A", "Ct-A"},
    {"%2048-65", "Ctrl-A", "Ct-A"},
    {"%768-65", "Shift-A", "Sh-A"},
    {"%12288-65", "Alt-A", "Al-A"},
    {"%49152-65", "Win-A", "Wn-A"},
    {"%65280-90", "Ctrl-Shift-Alt-Win-Z", "Ct-Sh-Al-Wn-Z"},
    {"%15-90", "Ctrl-Shift-Alt-Win-Z", "Ct-Sh-Al-Wn-Z"},
    {"%2-0", "Ctrl", "Ct"},
    // mouse buttons, wheel, screen corners and borders
    {"%2-1", "Ctrl-@LMB", "Ct-@LMB"},
    {"%0-2", "@RMB", "@RMB"},
    {"%8-4", "Win-@MMB", "Wn-@MMB"},
    {"%0-495", "@2xLMB", "@2xLMB"},
    {"%0-511", "@Wheel Up", "@Wl Up"},
    {"%4-510", "Alt-@Wheel Down", "Al-@Wl Dn"},
    {"%0-509", "@Wheel Click", "@Wl Click"},
    {"%0-501", "@LB-Corner", "@LB-Cn"},
    {"%1-504", "Shift-@RT-Corner", "Sh-@RT-Cn"},
    {"%0-499", "@T-Border", "@T-Br"},
    {"%0-490", "@MOverClose", "@MOC"},
    {"%0-491", "@MOverTitle", "@MOT"},
    {"%0-37,39", "Left-Right", "Lf-Rt"},
    {"%0-174,175", "Volume Down-Volume Up", "Vl Dn-Vl Up"},
    // codes named by number: hexadecimal, or two letters above 256
    {"%0-200", "@c8", "@c8"},
    {"%0-255", "@ff", "@ff"},
    {"%0-300", "@CM", "@CM"},
    // an event and its identifier ("ABCD", first character in the low byte)
    {"%0-500,1145258561", "@Event:ABCD", "@Event:ABCD"},
    {"%2-65,500,1145258561", "Ctrl-A-@Event:ABCD", "Ct-A-@Event:ABCD"},
    {"%0-500", "???", "???"},
    {"%0-93", "Apps", "Ap"},
    // ten keys, the most a hotkey holds
    {"%0-65,66,67,68,69,70,71,72,73,74", "A-B-C-D-E-F-G-H-I-J", "A-B-C-D-E-F-G-H-I-J"},
};

TEST(HotkeyText, StoredAndDisplayFormsRoundTrip) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.stored);
    CHotkey hotkey = Parsed(c.stored);
    EXPECT_EQ(c.stored, Text(hotkey.GetStoredText()));
    EXPECT_EQ(c.display, Text(GetHotkeyText(hotkey)));
    // The second argument asks for the alternatives too, the third for the short names.
    EXPECT_EQ(c.shortDisplay, Text(GetHotkeyText(hotkey, FALSE, TRUE)));
    CHotkey again = Parsed(hotkey.GetStoredText());
    EXPECT_TRUE(again == hotkey);
    // Checked apart, because operator== ignores the options.
    EXPECT_EQ(hotkey.m_options, again.m_options);
  }
}

TEST(HotkeyText, ParsedFieldsOfTheStoredForm) {
  CHotkey empty = Parsed("%0-0");
  EXPECT_FALSE(empty.IsSet());

  CHotkey two = Parsed("%3-65,66");
  EXPECT_EQ((DWORD)(HKMOD_SHIFT | HKMOD_CTRL), two.m_modifiers);
  EXPECT_EQ(65u, two.m_keys[0]);
  EXPECT_EQ(66u, two.m_keys[1]);
  EXPECT_EQ(0u, two.m_keys[2]);

  CHotkey passThrough = Parsed("%2~-46");
  EXPECT_EQ((DWORD)HKMOD_CTRL, passThrough.m_modifiers);
  EXPECT_EQ((DWORD)HKOPT_PASS_THROUGH, passThrough.m_options);
  EXPECT_EQ(46u, passThrough.m_keys[0]);

  CHotkey onUnpress = Parsed("%6@-87");
  EXPECT_EQ((DWORD)HKOPT_ON_UNPRESS, onUnpress.m_options);
}

TEST(HotkeyText, AlternativesChainsRoundTrip) {
  CHotkey one = Parsed("%6@-87(or)%8-65");
  ASSERT_EQ(2, ChainLength(one));
  EXPECT_EQ((DWORD)HKMOD_WIN, one.m_next->m_modifiers);
  EXPECT_EQ(65u, one.m_next->m_keys[0]);
  EXPECT_EQ("%6@-87(or)%8-65", Text(one.GetStoredText()));
  // TRUE writes this combination alone, without its alternatives.
  EXPECT_EQ("%6@-87", Text(one.GetStoredText(TRUE)));
  EXPECT_EQ("Ctrl-Alt-W", Text(GetHotkeyText(one)));
  EXPECT_EQ("Ctrl-Alt-W, Win-A", Text(GetHotkeyText(one, TRUE)));
  EXPECT_EQ("Ct-Al-W, Wn-A", Text(GetHotkeyText(one, TRUE, TRUE)));

  CHotkey three = Parsed("%2-65(or)%4-66(or)%8-67");
  ASSERT_EQ(3, ChainLength(three));
  EXPECT_EQ(67u, three.m_next->m_next->m_keys[0]);
  EXPECT_EQ("%2-65(or)%4-66(or)%8-67", Text(three.GetStoredText()));
  EXPECT_EQ("Ctrl-A, Alt-B, Win-C", Text(GetHotkeyText(three, TRUE)));

  // Nested parsing takes the first combination only.
  CHotkey nested;
  nested.ParseStoredText("%2-65(or)%4-66", TRUE);
  EXPECT_EQ(1, ChainLength(nested));
  EXPECT_EQ("%2-65", Text(nested.GetStoredText()));

  // Parsing replaces the whole chain.
  three.ParseStoredText("%1-70");
  EXPECT_EQ(1, ChainLength(three));

  // A very long chain is read, written and freed without recursion.
  std::string longText = "%2-65";
  // 20000 alternatives and the main combination make 20001. One stack frame for each link could
  // overflow the stack while parsing, copying or destroying the chain.
  for (int i = 0; i < 20000; ++i) longText += "(or)%4-66";
  CHotkey chain = Parsed(longText.c_str());
  EXPECT_EQ(20001, ChainLength(chain));
  CHotkey copy(chain);
  EXPECT_EQ(20001, ChainLength(copy));
  EXPECT_EQ(longText, Text(copy.GetStoredText()));
}

TEST(HotkeyText, NumericFormIsReadAsModifiersAndKey) {
  // The high 16 bits are the modifiers and the low 16 bits the key, so 393303 is 0x60057: Ctrl and
  // Alt (6) with W (87). Writing it gives the "%" form, never the number.
  CHotkey hotkey = Parsed("393303");  // 6 x 65536 + 87
  EXPECT_EQ(6u, hotkey.m_modifiers);
  EXPECT_EQ(87u, hotkey.m_keys[0]);
  EXPECT_EQ("%6-87", Text(hotkey.GetStoredText()));
  EXPECT_EQ(393303u, hotkey.GetNumericForm());

  // Older files write numbers above 2147483647 as negative decimals.
  CHotkey rightWin = Parsed("-2147418025");  // 0x80010057
  EXPECT_EQ((DWORD)(HKMOD_RWIN | HKMOD_SHIFT), rightWin.m_modifiers);
  EXPECT_EQ(0x57u, rightWin.m_keys[0]);

  CHotkey withAlternative = Parsed("262231(or)%8-65");  // Alt+W
  EXPECT_EQ("%4-87(or)%8-65", Text(withAlternative.GetStoredText()));

  EXPECT_EQ(0x40057u, CHotkey(0x40057u).GetNumericForm());
  EXPECT_EQ((DWORD)HKMOD_ALT, CHotkey(0x40057u).m_modifiers);
}

struct Malformed {
  const char* text;
  const char* stored;  // what the value reads as
};

// Parsing keeps what it can read and drops the rest. Empty or zero entries are skipped and the
// keys close up, so "%2-0,65" holds 65 in the first slot. A key list ends at ten codes. Numbers
// wrap at 32 bits: 99999999999 - 23 x 4294967296 = 1215752191. Each "(or)" adds a combination even
// when nothing follows it.
const Malformed kMalformed[] = {
    {"", "%0-0"},
    {"%", "%0-0"},
    {"%-", "%0-0"},
    {"%2", "%2-0"},
    {"%2-", "%2-0"},
    {"%abc-xyz", "%0-0"},
    {"%2-65x66", "%2-65"},
    {"%2-x,65", "%2-0"},
    {"%2-65,,66", "%2-65,66"},
    {"%2- 65 , 66", "%2-65,66"},
    {"%2-0,65", "%2-65"},
    {"%2--5", "%2-0"},
    {"%0-1,2,3,4,5,6,7,8,9,10,11,12", "%0-1,2,3,4,5,6,7,8,9,10"},
    {"%99999999999-65", "%1215752191-65"},
    {"%0-99999999999", "%0-1215752191"},
    {"garbage", "%0-0"},
    {"(or)", "%0-0(or)%0-0"},
    {"%2-65(or)", "%2-65(or)%0-0"},
    {"%2-65(or)(or)%4-66", "%2-65(or)%0-0(or)%4-66"},
    {"%6(or)%8-112", "%6-0(or)%8-112"},
};

TEST(HotkeyText, MalformedTextGivesAWellFormedValue) {
  for (const Malformed& c : kMalformed) {
    SCOPED_TRACE(c.text);
    CHotkey hotkey;
    // Filled beforehand so that a modifier, key or alternative left over from the old value would
    // show in the result.
    hotkey.ParseStoredText("%15-65(or)%2-66");  // replaced by every parse
    EXPECT_EQ(TRUE, hotkey.ParseStoredText(c.text));
    EXPECT_EQ(c.stored, Text(hotkey.GetStoredText()));
    // No key slot is left empty before a filled one.
    bool ended = false;
    // After the first zero every later slot must be zero too, because a zero marks the end of the
    // keys.
    for (DWORD code : hotkey.m_keys) {
      if (ended) {
        EXPECT_EQ(0u, code);
      }
      if (code == 0) ended = true;
    }
  }
  CHotkey fromNull;
  fromNull.ParseStoredText("%2-65");
  // A null pointer reads like empty text: it clears the old value and still returns TRUE.
  EXPECT_EQ(TRUE, fromNull.ParseStoredText(NULL));
  EXPECT_FALSE(fromNull.IsSet());
}

TEST(HotkeyText, NotSetGivesEmptyTextEvenWithAlternatives) {
  CHotkey hotkey = Parsed("%0-0(or)%2-65");
  // The main combination decides: when it is not set the text is empty, even though alternatives
  // were asked for and Ctrl-A is there.
  EXPECT_EQ("", Text(GetHotkeyText(hotkey, TRUE)));
}

// A generic flag matches either side, but left and right do not match each other. Equality is
// therefore not transitive: left Ctrl equals Ctrl and Ctrl equals right Ctrl, yet left differs
// from right. Don't use it to group hotkeys or as the key of a container.
TEST(HotkeyValue, EqualityMatchesGenericAndSideModifiers) {
  EXPECT_TRUE(CHotkey(65, HKMOD_CTRL) == CHotkey(65, HKMOD_RCTRL));
  EXPECT_TRUE(CHotkey(65, HKMOD_RCTRL) == CHotkey(65, HKMOD_CTRL));
  EXPECT_FALSE(CHotkey(65, HKMOD_LCTRL) == CHotkey(65, HKMOD_RCTRL));
  EXPECT_TRUE(CHotkey(65, HKMOD_CTRL | HKMOD_LALT) == CHotkey(65, HKMOD_RCTRL | HKMOD_ALT));
  EXPECT_FALSE(CHotkey(65, HKMOD_CTRL) == CHotkey(65, HKMOD_CTRL | HKMOD_SHIFT));
  EXPECT_FALSE(CHotkey(65, HKMOD_CTRL) == CHotkey(66, HKMOD_CTRL));
  EXPECT_TRUE(CHotkey(65, HKMOD_CTRL) != CHotkey(66, HKMOD_CTRL));

  // Options and alternatives are not compared.
  CHotkey a = Parsed("%2@-65(or)%4-66");
  CHotkey b = Parsed("%2-65");
  EXPECT_TRUE(a == b);

  // Keys are compared up to the first empty slot of the left side.
  EXPECT_FALSE(Parsed("%2-65") == Parsed("%2-65,66"));
  EXPECT_FALSE(Parsed("%2-65,66") == Parsed("%2-65"));
}

TEST(HotkeyValue, CopiesAreDeepAndIndependent) {
  CHotkey original = Parsed("%2-65(or)%4-66(or)%8-67");
  CHotkey copy(original);
  CHotkey assigned;
  assigned = original;
  // Changing a linked node, then pruning and clearing the original, would damage the copies if
  // they shared any part of the chain.
  original.m_next->m_keys[0] = 90;
  original.PruneEmptyAlternatives();
  original.Clear();
  EXPECT_EQ("%2-65(or)%4-66(or)%8-67", Text(copy.GetStoredText()));
  EXPECT_EQ("%2-65(or)%4-66(or)%8-67", Text(assigned.GetStoredText()));
  // Self-assignment must not free the alternatives before they have been copied.
  assigned = assigned;
  EXPECT_EQ("%2-65(or)%4-66(or)%8-67", Text(assigned.GetStoredText()));

  // CopyCombination keeps the own alternatives.
  CHotkey target = Parsed("%1-70(or)%8-71");
  // Modifiers, options and keys come from the source, but its alternative %4-66 is left behind.
  target.CopyCombination(Parsed("%2@-65(or)%4-66"));
  EXPECT_EQ("%2@-65(or)%8-71", Text(target.GetStoredText()));

  // The keys part clears the modifiers and keeps the alternatives, while the modifiers part below
  // drops keys, options and alternatives.
  CHotkey keys = Parsed("%6-87(or)%8-65").GetKeysPart();
  EXPECT_EQ("%0-87(or)%8-65", Text(keys.GetStoredText()));
  CHotkey modifiers = Parsed("%6@-87(or)%8-65").GetModifiersPart();
  EXPECT_EQ("%6-0", Text(modifiers.GetStoredText()));
}

TEST(HotkeyValue, SetAndEventTests) {
  EXPECT_FALSE(CHotkey().IsSet());
  EXPECT_TRUE(CHotkey(0, HKMOD_WIN).IsSet());
  EXPECT_TRUE(CHotkey(65, 0).IsSet());
  CHotkey optionsOnly;
  // Options() gives access to the field itself. An option without a key or modifier does not make
  // the hotkey set.
  optionsOnly.Options() = HKOPT_ON_UNPRESS;
  EXPECT_FALSE(optionsOnly.IsSet());

  CHotkey event = Parsed("%2-500,1145258561");
  EXPECT_TRUE(event.HasEvent());
  // An event has no numeric form, so the result is 0, the same as for an empty hotkey.
  EXPECT_EQ(0u, event.GetNumericForm());
  EXPECT_FALSE(Parsed("%2-65").HasEvent());
}

// A side flag replaces the generic flag of its own modifier, and the two sides can stand together.
// Adding the generic flag then replaces both. Flags of other modifiers are left alone.
TEST(HotkeyEditing, AddModifierReplacesGenericAndSideFlags) {
  CHotkey hotkey(0, HKMOD_ALT);
  hotkey.AddModifier(HKMOD_LALT);
  EXPECT_EQ((DWORD)HKMOD_LALT, hotkey.m_modifiers);
  hotkey.AddModifier(HKMOD_RALT);
  EXPECT_EQ((DWORD)(HKMOD_LALT | HKMOD_RALT), hotkey.m_modifiers);
  EXPECT_EQ(TRUE, hotkey.AddModifier(HKMOD_ALT));
  EXPECT_EQ((DWORD)HKMOD_ALT, hotkey.m_modifiers);

  CHotkey mixed(0, HKMOD_CTRL | HKMOD_LSHIFT);
  mixed.AddModifier(HKMOD_RCTRL);
  mixed.AddModifier(HKMOD_SHIFT);
  mixed.AddModifier(HKMOD_LWIN);
  EXPECT_EQ((DWORD)(HKMOD_RCTRL | HKMOD_SHIFT | HKMOD_LWIN), mixed.m_modifiers);
}

TEST(HotkeyEditing, AddKeyKeepsAscendingOrderWithoutDuplicates) {
  CHotkey hotkey = Parsed("%0-65,67");
  EXPECT_EQ(TRUE, hotkey.AddKey(66));
  EXPECT_EQ("%0-65,66,67", Text(hotkey.GetStoredText()));
  // A code already present and the code 0 are refused with FALSE, and the list stays as it was.
  EXPECT_EQ(FALSE, hotkey.AddKey(65));
  EXPECT_EQ(FALSE, hotkey.AddKey(0));
  EXPECT_EQ(TRUE, hotkey.AddKey(10));
  EXPECT_EQ(TRUE, hotkey.AddKey(90));
  EXPECT_EQ("%0-10,65,66,67,90", Text(hotkey.GetStoredText()));

  // All ten slots are taken. Inserting 5 in front moves the rest up by one and pushes out 20,
  // while 30 would sort past the last slot and is refused.
  CHotkey full = Parsed("%0-11,12,13,14,15,16,17,18,19,20");
  EXPECT_EQ(FALSE, full.AddKey(30));  // every slot holds a smaller code
  EXPECT_EQ(TRUE, full.AddKey(5));    // the largest code drops out
  EXPECT_EQ("%0-5,11,12,13,14,15,16,17,18,19", Text(full.GetStoredText()));
}

TEST(HotkeyEditing, AddEventNeedsTwoFreeSlotsAndIsUnique) {
  // The first character goes into the low byte, so this is 0x44434241, the 1145258561 seen in the
  // stored texts.
  const DWORD abcd = 'A' | ('B' << 8) | ('C' << 16) | ((DWORD)'D' << 24);
  const DWORD wxyz = 'W' | ('X' << 8) | ('Y' << 16) | ((DWORD)'Z' << 24);
  CHotkey hotkey(65, HKMOD_CTRL);
  EXPECT_EQ(TRUE, hotkey.AddEvent(abcd));
  EXPECT_EQ(FALSE, hotkey.AddEvent(abcd));
  // Uniqueness is judged by the identifier and not by the code 500, so a second event with another
  // identifier fits.
  EXPECT_EQ(TRUE, hotkey.AddEvent(wxyz));
  EXPECT_EQ("Ctrl-A-@Event:ABCD-@Event:WXYZ", Text(GetHotkeyText(hotkey)));

  // Nine keys leave one free slot, too few for the code and its identifier. Eight leave two, and
  // the pair lands in slots 8 and 9.
  CHotkey nine = Parsed("%0-1,2,3,4,5,6,7,8,9");
  EXPECT_EQ(FALSE, nine.AddEvent(abcd));
  CHotkey eight = Parsed("%0-1,2,3,4,5,6,7,8");
  EXPECT_EQ(TRUE, eight.AddEvent(abcd));
  EXPECT_EQ(500u, eight.m_keys[8]);
  EXPECT_EQ(abcd, eight.m_keys[9]);
}

TEST(HotkeyEditing, RemoveLastKeyTakesEventsWholeThenModifiers) {
  CHotkey hotkey = Parsed("%2-65,500,1145258561");
  hotkey.RemoveLastKey();
  EXPECT_EQ("%2-65", Text(hotkey.GetStoredText()));
  hotkey.RemoveLastKey();
  EXPECT_EQ("%2-0", Text(hotkey.GetStoredText()));
  // With no key left, the next removal clears the modifiers.
  EXPECT_EQ(TRUE, hotkey.RemoveLastKey());
  EXPECT_FALSE(hotkey.IsSet());

  CHotkey eventOnly = Parsed("%0-500,1145258561");
  eventOnly.RemoveLastKey();
  EXPECT_FALSE(eventOnly.IsSet());
}

TEST(HotkeyEditing, PruneEmptyAlternativesKeepsOrder) {
  // Covers an empty alternative in the middle, two in a row and one at the end, so unlinking must
  // cope with each position.
  CHotkey hotkey = Parsed("%2-65(or)%0-0(or)%4-66(or)%0-0(or)%0-0(or)%8-67(or)%0-0");
  EXPECT_EQ(TRUE, hotkey.PruneEmptyAlternatives());
  EXPECT_EQ("%2-65(or)%4-66(or)%8-67", Text(hotkey.GetStoredText()));
  // The value itself stays even when it is not set.
  CHotkey empty = Parsed("%0-0(or)%0-0");
  empty.PruneEmptyAlternatives();
  EXPECT_EQ("%0-0", Text(empty.GetStoredText()));
}

#ifdef _WIN32
TEST(HotkeyText, OtherKeysUseTheSystemKeyNames) {
  char name[32] = {0};
  // The name depends on the keyboard layout, so the test asks the system for it. GetKeyNameText
  // expects the scan code from bit 16 upwards, hence the shift.
  ASSERT_GT(GetKeyNameTextA((LONG)MapVirtualKeyA(VK_F1, 0) << 16, name, 32), 0);
  EXPECT_EQ(std::string("Win-") + name, Text(GetHotkeyText(CHotkey(VK_F1, HKMOD_WIN))));
}
#endif

}  // namespace
