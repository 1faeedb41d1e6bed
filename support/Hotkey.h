// CHotkey: the value of every hotkey of the program (the action hotkeys of
// the settings, the hotkey options of the options dialog, the hotkey entry
// control): modifier keys, up to ten key codes, option bits and a chain of
// alternative combinations that trigger the same action. It also gives the
// text shown to the user and the text the configuration file stores.
#ifndef SUPPORT_HOTKEY_H
#define SUPPORT_HOTKEY_H

#include "classlib/Core.h"

// Modifier flags. The generic flag of a key means either side.
enum {
  HKMOD_SHIFT = 0x0001,
  HKMOD_CTRL = 0x0002,
  HKMOD_ALT = 0x0004,
  HKMOD_WIN = 0x0008,
  HKMOD_LSHIFT = 0x0100,
  HKMOD_RSHIFT = 0x0200,
  HKMOD_LCTRL = 0x0400,
  HKMOD_RCTRL = 0x0800,
  HKMOD_LALT = 0x1000,
  HKMOD_RALT = 0x2000,
  HKMOD_LWIN = 0x4000,
  HKMOD_RWIN = 0x8000,
  HKMOD_ANY_SHIFT = HKMOD_SHIFT | HKMOD_LSHIFT | HKMOD_RSHIFT,
  HKMOD_ANY_CTRL = HKMOD_CTRL | HKMOD_LCTRL | HKMOD_RCTRL,
  HKMOD_ANY_ALT = HKMOD_ALT | HKMOD_LALT | HKMOD_RALT,
  HKMOD_ANY_WIN = HKMOD_WIN | HKMOD_LWIN | HKMOD_RWIN
};

// Option bits.
enum {
  HKOPT_FROM_KEYTRAP = 0x1,   // the keys came from the Keytrap key buffer
  HKOPT_ON_UNPRESS = 0x4,     // act when the keys are released ("@" when stored)
  HKOPT_PASS_THROUGH = 0x8    // let the keys through ("~" when stored)
};

// Key slots and named key codes; the codes above 255 come from the Keytrap
// hook only.
enum {
  HOTKEY_KEY_SLOTS = 10,
  HKCODE_LMB = 1,
  HKCODE_RMB = 2,
  HKCODE_MMB = 4,
  HKCODE_EVENT = 500,  // event marker; the next slot holds the event identifier
  HKCODE_LB_CORNER = 501,
  HKCODE_LT_CORNER = 502,
  HKCODE_RB_CORNER = 503,
  HKCODE_RT_CORNER = 504,
  HKCODE_WHEEL_CLICK = 509,
  HKCODE_WHEEL_DOWN = 510,
  HKCODE_WHEEL_UP = 511
};

class CHotkey {
 public:
  CHotkey();
  // The numeric form: modifiers in the high 16 bits, the key in the low 16.
  explicit CHotkey(DWORD numericForm);
  CHotkey(DWORD keyCode, DWORD modifiers);
  CHotkey(const CHotkey& other);
  ~CHotkey();
  // Copies the combination and replaces the own alternatives by a deep copy
  // of the other's.
  CHotkey& operator=(const CHotkey& other);

  // Modifiers, options and key codes; the own alternatives stay.
  void CopyCombination(const CHotkey& other);
  // Empties the combination and deletes the alternatives.
  void Clear();
  // True when a modifier or a key is set (options and alternatives aside).
  BOOL IsSet() const;
  // Same modifiers (a generic flag matches a left or right one of the same
  // key) and same key codes; options and alternatives are not compared.
  bool operator==(const CHotkey& other) const;
  bool operator!=(const CHotkey& other) const { return !(*this == other); }

  DWORD& Options() { return m_options; }
  // A hotkey with only this one's modifiers.
  CHotkey GetModifiersPart() const;
  // A copy (alternatives included) without modifiers.
  CHotkey GetKeysPart() const;
  // True when an event marker is among the keys.
  BOOL HasEvent() const;
  // Modifiers x 65536 + the first key; 0 for a hotkey with an event.
  DWORD GetNumericForm() const;

  // Adds a modifier; a left or right flag replaces the generic flag of its
  // key and a generic flag replaces both sides. Returns 1.
  BOOL AddModifier(DWORD flag);
  // Inserts a key code in ascending order; 0 when it is present already,
  // when every slot holds a smaller code, or for the code 0.
  BOOL AddKey(DWORD code);
  // Appends the event marker and the identifier (4 characters, first one in
  // the low byte); 0 when that event is present or two slots are not free.
  BOOL AddEvent(DWORD identifier);
  // Removes the last key (an event together with its marker); without keys,
  // clears the modifiers. Returns 1.
  BOOL RemoveLastKey();
  // Deletes the alternatives that are not set. Returns 1.
  BOOL PruneEmptyAlternatives();

  // The stored form: "%" modifiers ["@"] ["~"] "-" keys joined by ",",
  // followed (unless nested) by "(or)" and each alternative.
  CString GetStoredText(BOOL nested = FALSE) const;
  // Replaces the value by the one the stored (or the older numeric) text
  // describes, alternatives included unless nested. Unreadable parts give
  // no key. Returns 1.
  BOOL ParseStoredText(const char* text, BOOL nested = FALSE);

  DWORD m_modifiers;                 // HKMOD_ flags
  DWORD m_keys[HOTKEY_KEY_SLOTS];    // filled from the first; 0 ends them
  DWORD m_options;                   // HKOPT_ bits
  CHotkey* m_next;                   // next alternative, owned; null for none

 private:
  void DeleteAlternatives();
  void CopyAlternativesOf(const CHotkey& other);
  void ParseCombination(const char* text, const char* end);
};

// The text shown for a hotkey: modifier and key names joined by "-", with
// its alternatives after ", " when asked, abbreviated in the short form;
// empty for a hotkey that is not set.
CString GetHotkeyText(const CHotkey& hotkey, BOOL withAlternatives = FALSE,
                      BOOL shortForm = FALSE);

#endif  // SUPPORT_HOTKEY_H
