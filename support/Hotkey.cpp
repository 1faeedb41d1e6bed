/*
 * Keeps key combinations as a modifier mask, option flags and an array of key codes, with
 * alternatives linked behind the first, and converts them to and from stored text and into display
 * text. Codes are packed from the first slot, because comparing, adding and looking for events
 * stop at the first 0. An event takes two slots, the marker HKCODE_EVENT and then its identifier.
 * The head owns its chain: copying clones it, and a link must be detached before it is deleted,
 * since the destructor deletes whatever still follows.
 */
#include "support/Hotkey.h"

#include <ctype.h>
#include <string.h>

#include "support/SystemKeyName.h"
#include "support/Translation.h"

namespace {

const char kOr[] = "(or)";
// Must equal the length of kOr, as ParseStoredText skips the separator by this count.
const int kOrLength = 4;

struct KeyName {
  DWORD code;
  const char* name;
};

// Names of mouse buttons, Keytrap's special codes and the keys whose system
// names are unhelpful; searched in this order, first match wins.
const KeyName kKeyNames[] = {
    {1, "@LMB"},          {2, "@RMB"},          {4, "@MMB"},
    {494, "@2xMMB"},      {495, "@2xLMB"},      {493, "@2xRMB"},
    {509, "@Wheel Click"},{511, "@Wheel Up"},   {510, "@Wheel Down"},
    {508, "@X1MB"},       {507, "@X2MB"},       {506, "@X3MB"},
    {505, "@X4MB"},       {504, "@RT-Corner"},  {503, "@RB-Corner"},
    {502, "@LT-Corner"},  {501, "@LB-Corner"},  {499, "@T-Border"},
    {498, "@B-Border"},   {497, "@R-Border"},   {496, "@L-Border"},
    {487, "@MOverSys"},   {488, "@MOverMax"},   {489, "@MOverMin"},
    {490, "@MOverClose"}, {491, "@MOverTitle"}, {484, "@MOverHelp"},
    {486, "2x"},          {485, "3x"},          {492, "(P+H)"},
    {174, "Volume Down"}, {175, "Volume Up"},   {173, "Volume Mute"},
    {172, "@Browser"},    {166, "@Back"},       {167, "@Forw."},
    {168, "@Refr."},      {169, "@Stop"},       {170, "@Find"},
    {171, "@Fav."},       {176, "@Next"},       {177, "@Prev."},
    {178, "@Stop"},       {179, "@Play"},       {180, "@EMail"},
    {181, "@Media"},      {34, "PageDown"},     {33, "PageUp"},
    {36, "Home"},         {45, "Ins"},          {35, "End"},
    {46, "Delete"},       {8, "Backspace"},     {38, "Up"},
    {40, "Down"},         {37, "Left"},         {39, "Right"},
    {144, "NumLock"},     {500, "???"}};

// Names used when the system has none for a key.
const KeyName kFallbackNames[] = {{44, "Prt Scr"}, {32, "Space"}, {93, "Apps"},
                                  {19, "Pause"},   {9, "Tab"},    {27, "Esc"}};

// Abbreviations of the short form, applied in this order.
const char* const kShortForms[][2] = {
    {"Ctrl", "Ct"},        {"Alt", "Al"},         {"Shift", "Sh"},
    {"Num ", "Nm"},        {"Win", "Wn"},         {"Wheel", "Wl"},
    {"PageDown", "PgD"},   {"PageUp", "PgU"},     {"Down", "Dn"},
    {"Left", "Lf"},        {"Right", "Rt"},       {"Corner", "Cn"},
    {"Border", "Br"},      {"Delete", "Dl"},      {"Backspace", "Bs"},
    {"NumLock", "NL"},     {"Volume", "Vl"},      {"Home", "Hm"},
    {"Scroll Lock", "ScLc"},{"Caps Lock", "Caps"},{"Browser", "Brw"},
    {"Print", "Prn"},      {"Screen", "Scr"},     {"Pause", "Ps"},
    {"Apps", "Ap"},        {"Return", "Ret"},     {"Enter", "En"},
    {"Over", "O"},         {"Title", "T"},        {"Close", "C"}};

// One modifier key in its three forms. AddModifier keeps the generic flag and the side flags from
// being set together; comparison lets the generic flag match either side.
struct ModifierGroup {
  DWORD generic;
  DWORD sides;  // the left and right flags
  const char* name;
};

// In the order of the display text.
const ModifierGroup kGroups[] = {{HKMOD_CTRL, HKMOD_LCTRL | HKMOD_RCTRL, "Ctrl"},
                                 {HKMOD_SHIFT, HKMOD_LSHIFT | HKMOD_RSHIFT, "Shift"},
                                 {HKMOD_ALT, HKMOD_LALT | HKMOD_RALT, "Alt"},
                                 {HKMOD_WIN, HKMOD_LWIN | HKMOD_RWIN, "Win"}};

// The order in which AddModifier settles the groups.
const ModifierGroup* const kAddOrder[] = {&kGroups[0], &kGroups[2], &kGroups[1],
                                          &kGroups[3]};

const char* FindName(const KeyName* table, size_t count, DWORD code) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].name;
  }
  return NULL;
}

// Codes between the browser/media keys and the top of the virtual keys that
// are shown as a hexadecimal number rather than by the system's name.
bool IsHexNamedCode(DWORD code) {
  if (code < 166 || code > 256) return false;
  // These two ranges go to the system for their names instead. Codes listed in kKeyNames never get
  // here, because KeyCodeName looks there first.
  if (code >= 186 && code <= 192) return false;
  if (code >= 219 && code <= 222) return false;
  return true;
}

CString SystemKeyName(DWORD code) {
  char buffer[32];
  memset(buffer, 0, sizeof(buffer));
  // The buffer starts with the code as a character. If the call returns 0, leaves the buffer alone
  // and there is no fallback name, that character is the result: 65 gives "A".
  buffer[0] = (char)code;
  if (GetSystemKeyName(code, buffer, (int)sizeof(buffer)) == 0) {
    const char* fallback = FindName(kFallbackNames, _countof(kFallbackNames), code);
    if (fallback) return TranslateText(fallback);
  }
  // Ends the text even if the call filled all 32 bytes.
  buffer[sizeof(buffer) - 1] = 0;
  return CString(buffer);
}

CString KeyCodeName(DWORD code) {
  const char* name = FindName(kKeyNames, _countof(kKeyNames), code);
  if (name) return TranslateText(name);
  CString text;
  if (IsHexNamedCode(code)) {
    text.Format("@%2x", (unsigned)code);
  } else if (code > 256) {
    text = "@";
    // Each of the two low hexadecimal digits becomes a letter from A to P: 0x1A3 gives "@KD".
    // Higher digits are dropped, so 0x2A3 reads the same.
    text += (char)('A' + ((code >> 4) & 0xF));
    text += (char)('A' + (code & 0xF));
  } else {
    text = SystemKeyName(code);
  }
  return text;
}

// The identifier holds up to four characters, lowest byte first: 0x44434241 reads "@Event:ABCD".
// Zero bytes are skipped.
CString EventName(DWORD identifier) {
  CString text("@Event:");
  for (int i = 0; i < 4; ++i) {
    const char ch = (char)((identifier >> (8 * i)) & 0xFF);
    if (ch) text += ch;
  }
  return text;
}

void AppendName(CString& text, const CString& name) {
  if (!text.IsEmpty()) text += '-';
  text += name;
}

// The long text of one combination.
CString CombinationText(const CHotkey& hotkey) {
  CString text;
  if (!hotkey.IsSet()) return text;
  for (const ModifierGroup& group : kGroups) {
    // Generic, left and right flags all give the same single name, so the text does not tell the
    // sides apart.
    if (hotkey.m_modifiers & (group.generic | group.sides)) {
      AppendName(text, TranslateText(group.name));
    }
  }
  for (int i = 0; i < HOTKEY_KEY_SLOTS; ++i) {
    const DWORD code = hotkey.m_keys[i];
    if (code == 0) continue;
    // The marker uses up the next slot as well, so the identifier is not shown as a key. A marker
    // in the last slot or followed by 0 is named like an ordinary code.
    if (code == HKCODE_EVENT && i + 1 < HOTKEY_KEY_SLOTS && hotkey.m_keys[i + 1]) {
      AppendName(text, EventName(hotkey.m_keys[i + 1]));
      ++i;
      continue;
    }
    AppendName(text, KeyCodeName(code));
  }
  return text;
}

bool IsSpace(char ch) { return isspace((unsigned char)ch) != 0; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A decimal number with optional leading white space and sign, kept as its
// 32-bit pattern (stored numbers above 2147483647 are written negative).
DWORD LeadingNumber(const char* p, const char* end) {
  while (p < end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = (*p++ == '-');
  DWORD value = 0;
  while (p < end && IsDigit(*p)) value = value * 10 + (DWORD)(*p++ - '0');
  // Unsigned arithmetic wraps modulo 2^32, so "-1" gives 4294967295.
  return negative ? (DWORD)(0u - value) : value;
}

// Returns end, not null, when ch is absent, so callers test for a hit with "< end".
const char* FindIn(const char* p, const char* end, char ch) {
  const void* found = memchr(p, ch, (size_t)(end - p));
  return found ? (const char*)found : end;
}

// Without a separator this is the terminating zero, which ends the loop in ParseStoredText.
const char* FindOr(const char* p) {
  const char* found = strstr(p, kOr);
  return found ? found : p + strlen(p);
}

}  // namespace

CHotkey::CHotkey() : m_modifiers(0), m_options(0), m_next(NULL) {
  memset(m_keys, 0, sizeof(m_keys));
}

// The high 16 bits are the modifiers and the low 16 the key: 131137 is 2 * 65536 + 65, so
// modifiers 2 and key 65.
CHotkey::CHotkey(DWORD numericForm) : CHotkey() {
  m_modifiers = HIWORD(numericForm);
  m_keys[0] = LOWORD(numericForm);
}

CHotkey::CHotkey(DWORD keyCode, DWORD modifiers) : CHotkey() {
  m_modifiers = modifiers;
  m_keys[0] = keyCode;
}

// Delegating first sets m_next to null and completes the object, so if an allocation throws
// halfway, the destructor still frees the links made so far.
CHotkey::CHotkey(const CHotkey& other) : CHotkey() {
  CopyCombination(other);
  CopyAlternativesOf(other);
}

CHotkey::~CHotkey() { DeleteAlternatives(); }

CHotkey& CHotkey::operator=(const CHotkey& other) {
  // Without this test, self-assignment would delete the chain it is about to copy.
  if (this == &other) return *this;
  CopyCombination(other);
  DeleteAlternatives();
  CopyAlternativesOf(other);
  return *this;
}

// The chain is walked, not recursed, so that a long chain read from a file
// cannot exhaust the stack.
void CHotkey::DeleteAlternatives() {
  CHotkey* next = m_next;
  m_next = NULL;
  while (next) {
    CHotkey* after = next->m_next;
    // Detached first, so that the destructor run by delete finds no chain and does not free the
    // links still to be walked.
    next->m_next = NULL;
    delete next;
    next = after;
  }
}

// Expects m_next to be null, as an existing chain would be overwritten and leak. Appending at the
// tail keeps the order of the alternatives.
void CHotkey::CopyAlternativesOf(const CHotkey& other) {
  CHotkey* tail = this;
  for (const CHotkey* from = other.m_next; from; from = from->m_next) {
    tail->m_next = new CHotkey();
    tail = tail->m_next;
    tail->CopyCombination(*from);
  }
}

void CHotkey::CopyCombination(const CHotkey& other) {
  m_modifiers = other.m_modifiers;
  m_options = other.m_options;
  memcpy(m_keys, other.m_keys, sizeof(m_keys));
}

void CHotkey::Clear() {
  m_modifiers = 0;
  m_options = 0;
  memset(m_keys, 0, sizeof(m_keys));
  DeleteAlternatives();
}

// Options and alternatives do not count; modifiers alone are enough.
BOOL CHotkey::IsSet() const {
  if (m_modifiers) return TRUE;
  for (DWORD code : m_keys) {
    if (code) return TRUE;
  }
  return FALSE;
}

// Options and alternatives are not compared. Equality is not transitive: a generic Ctrl equals
// both left and right Ctrl, but those two differ from each other.
bool CHotkey::operator==(const CHotkey& other) const {
  DWORD mine = m_modifiers;
  DWORD theirs = other.m_modifiers;
  if (mine != theirs) {
    // A generic flag on one side matches a left or right flag of the same
    // key on the other: both then carry every flag of that key.
    for (const ModifierGroup& group : kGroups) {
      const DWORD all = group.generic | group.sides;
      const bool match = ((mine & group.generic) && (theirs & group.sides)) ||
                         ((theirs & group.generic) && (mine & group.sides));
      if (!match) continue;
      // With left Ctrl here and generic Ctrl there, both sides end up with both flags and compare
      // equal; flags of other groups must still agree.
      const DWORD merged = (mine | theirs) & all;
      mine = (mine & ~all) | merged;
      theirs = (theirs & ~all) | merged;
    }
  }
  if (mine != theirs) return false;
  for (int i = 0; i < HOTKEY_KEY_SLOTS; ++i) {
    if (m_keys[i] != other.m_keys[i]) return false;
    // Both slots are 0 here, so both key lists end and later slots are ignored.
    if (m_keys[i] == 0) break;
  }
  return true;
}

CHotkey CHotkey::GetModifiersPart() const {
  CHotkey part;
  part.m_modifiers = m_modifiers;
  return part;
}

// Unlike GetModifiersPart, this keeps the options and the alternatives, and the alternatives keep
// their own modifiers.
CHotkey CHotkey::GetKeysPart() const {
  CHotkey part(*this);
  part.m_modifiers = 0;
  return part;
}

BOOL CHotkey::HasEvent() const {
  for (DWORD code : m_keys) {
    if (code == 0) break;
    if (code == HKCODE_EVENT) return TRUE;
  }
  return FALSE;
}

// Only the first key fits in this form. A result of 0 can mean an event or an unset combination.
DWORD CHotkey::GetNumericForm() const {
  if (HasEvent()) return 0;
  return m_modifiers * 65536u + m_keys[0];
}

BOOL CHotkey::AddModifier(DWORD flag) {
  m_modifiers |= flag;
  for (const ModifierGroup* group : kAddOrder) {
    // The newest form wins: left added to generic leaves left, generic added to left leaves
    // generic. The order of the two tests matters; swapped, adding left to generic would clear
    // both.
    if (flag & group->sides) m_modifiers &= ~group->generic;
    if (m_modifiers & group->generic) m_modifiers &= ~group->sides;
  }
  return TRUE;
}

// Inserts before the first greater code, so adding 70 to 65, 90 gives 65, 70, 90. In ascending
// keys a duplicate is met before that point. Returns FALSE for 0, a duplicate, or when no place is
// found.
BOOL CHotkey::AddKey(DWORD code) {
  if (code == 0) return FALSE;
  int place = 0;
  while (place < HOTKEY_KEY_SLOTS && m_keys[place]) {
    if (m_keys[place] == code) return FALSE;
    if (m_keys[place] > code) break;
    ++place;
  }
  if (place == HOTKEY_KEY_SLOTS) return FALSE;
  // The count leaves out the last slot, so the move stays inside the array; when all slots are
  // used, the last code drops off.
  memmove(&m_keys[place + 1], &m_keys[place],
          sizeof(DWORD) * (HOTKEY_KEY_SLOTS - 1 - place));
  m_keys[place] = code;
  return TRUE;
}

BOOL CHotkey::AddEvent(DWORD identifier) {
  // A marker needs a slot after it for the identifier, so it can start no later than the last but
  // one.
  const int lastMarkerSlot = HOTKEY_KEY_SLOTS - 2;
  int slot = 0;
  while (slot <= lastMarkerSlot && m_keys[slot]) {
    if (m_keys[slot] == HKCODE_EVENT) {
      if (m_keys[slot + 1] == identifier) return FALSE;
      // Stepping over the pair keeps an identifier from being taken for a key or another marker.
      ++slot;  // the identifier belongs to the marker
    }
    ++slot;
  }
  if (slot > lastMarkerSlot) return FALSE;
  m_keys[slot] = HKCODE_EVENT;
  m_keys[slot + 1] = identifier;
  return TRUE;
}

BOOL CHotkey::RemoveLastKey() {
  int last = HOTKEY_KEY_SLOTS - 1;
  while (last >= 0 && m_keys[last] == 0) --last;
  // With no key left, one call clears all the modifiers together.
  if (last < 0) {
    m_modifiers = 0;
    return TRUE;
  }
  m_keys[last] = 0;
  // An event goes as a pair, since its marker means nothing without the identifier.
  if (last > 0 && m_keys[last - 1] == HKCODE_EVENT) m_keys[last - 1] = 0;
  return TRUE;
}

// The head stays even when it is unset. After a removal kept does not advance, so several empty
// links in a row are all dropped.
BOOL CHotkey::PruneEmptyAlternatives() {
  CHotkey* kept = this;
  while (CHotkey* next = kept->m_next) {
    if (next->IsSet()) {
      kept = next;
      continue;
    }
    kept->m_next = next->m_next;
    // The rest of the chain now hangs on kept; left linked here, it would be deleted along with
    // next.
    next->m_next = NULL;
    delete next;
  }
  return TRUE;
}

CString CHotkey::GetStoredText(BOOL nested) const {
  CString text;
  // The first key is written even when it is 0, so modifiers 2 alone give "%2-0". With both
  // options and keys 65 and 70 the text is "%2@~-65,70".
  text.Format("%%%lu%s%s-%lu", (unsigned long)m_modifiers,
              (m_options & HKOPT_ON_UNPRESS) ? "@" : "",
              (m_options & HKOPT_PASS_THROUGH) ? "~" : "", (unsigned long)m_keys[0]);
  for (int i = 1; i < HOTKEY_KEY_SLOTS; ++i) {
    if (m_keys[i] == 0) continue;
    CString key;
    key.Format(",%lu", (unsigned long)m_keys[i]);
    text += key;
  }
  if (nested) return text;
  for (const CHotkey* alternative = m_next; alternative; alternative = alternative->m_next) {
    text += kOr;
    // Nested, so that each alternative writes only itself and not the links behind it again.
    text += alternative->GetStoredText(TRUE);
  }
  return text;
}

// Replaces the whole chain; null text leaves it empty, and nested reads only up to the first
// separator. An empty part, as after a trailing "(or)", still adds an unset link, which
// PruneEmptyAlternatives can remove.
BOOL CHotkey::ParseStoredText(const char* text, BOOL nested) {
  Clear();
  if (!text) return TRUE;
  const char* end = FindOr(text);
  ParseCombination(text, end);
  if (nested) return TRUE;
  CHotkey* tail = this;
  while (*end) {
    const char* start = end + kOrLength;
    end = FindOr(start);
    tail->m_next = new CHotkey();
    tail = tail->m_next;
    tail->ParseCombination(start, end);
  }
  return TRUE;
}

// One combination, text up to end: "%" modifiers ["@"] ["~"] "-" keys, or
// the numeric form. Key codes that read as 0 are dropped; reading stops at
// the first text that is not a number.
void CHotkey::ParseCombination(const char* text, const char* end) {
  if (text >= end) return;
  if (*text != '%') {
    const DWORD numeric = LeadingNumber(text, end);
    m_modifiers = HIWORD(numeric);
    m_keys[0] = LOWORD(numeric);
    return;
  }
  const char* modifiers = text + 1;
  // The option signs are looked for only before the dash. They follow the number, which
  // LeadingNumber ends at the first character that is not a digit.
  const char* dash = FindIn(modifiers, end, '-');
  if (FindIn(modifiers, dash, '@') < dash) m_options |= HKOPT_ON_UNPRESS;
  if (FindIn(modifiers, dash, '~') < dash) m_options |= HKOPT_PASS_THROUGH;
  m_modifiers = LeadingNumber(modifiers, dash);
  if (dash == end) return;

  const char* p = dash + 1;
  int count = 0;
  int filled = 0;
  // count limits the codes read, zeros included, while filled is the next free slot. So "%2-0,65"
  // puts 65 in the first slot and the keys stay packed.
  while (p < end && count < HOTKEY_KEY_SLOTS) {
    while (p < end && IsSpace(*p)) ++p;
    if (p == end || !IsDigit(*p)) break;
    DWORD code = 0;
    while (p < end && IsDigit(*p)) code = code * 10 + (DWORD)(*p++ - '0');
    ++count;
    if (code) m_keys[filled++] = code;
    while (p < end && (*p == ',' || IsSpace(*p))) ++p;
  }
}

CString GetHotkeyText(const CHotkey& hotkey, BOOL withAlternatives, BOOL shortForm) {
  CString text = CombinationText(hotkey);
  // An unset head gives an empty text even if it has alternatives.
  if (text.IsEmpty()) return text;
  if (withAlternatives) {
    for (const CHotkey* alternative = hotkey.m_next; alternative;
         alternative = alternative->m_next) {
      text += ", ";
      text += CombinationText(*alternative);
    }
  }
  if (shortForm) {
    // Each replacement works on the result of the one before, so longer names must come first:
    // "PageDown" becomes "PgD" only because its pair precedes "Down".
    for (const auto& pair : kShortForms) text.Replace(pair[0], pair[1]);
  }
  return text;
}
