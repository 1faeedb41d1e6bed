// Reading the template script language: valued keys written as the key
// text (such as "X:("), the value and ")", flag words, tag pairs and the
// element blocks of the three passes.
//
// A key is found by a case-sensitive search for its text, first
// occurrence wins, but only where a key can start: at the start of the
// text or after any character that is not a letter, digit, "-" or "_". So
// "Y:(" is never read inside "OPACITY:(" and "W:(" never inside "SHADOW:(".
#include "classlib/Core.h"

#ifndef RENDERER_SCRIPTKEYS_H
#define RENDERER_SCRIPTKEYS_H

// Position of the first occurrence of key in text at or after start that
// stands at a key start; -1 when there is none.
int FindScriptKey(const char* text, const char* key, int start = 0);

// The value of key: the text after it up to the first ")" (the first ")"
// followed by a line feed for ReadKeyLineValue), entities decoded. Empty
// when the key is absent or its closing text does not follow.
CString ReadKeyValue(const char* text, const char* key);
CString ReadKeyLineValue(const char* text, const char* key);
// The value of a path key: pairs of "(" and ")" inside belong to the value
// ("NOTES-FILE:(C:\Program Files (x86)\notes.txt)"), entities decoded.
// A ")" that closes nothing ends the value too soon; when the rest of its
// line is more text up to a last ")" (no "(" of a key after it), the value
// runs to that last ")" ("NOTES-FILE:(D:\a b)\notes.txt)"). When keys
// follow on that line the value cannot be told from them: it stays cut at
// the first ")" and *doubtful (when given) is set.
CString ReadKeyPathValue(const char* text, const char* key, BOOL* doubtful = NULL);

// A leading decimal integer: leading blanks, an optional sign, digits; no
// digits reads as 0; values beyond the int range saturate.
int ParseScriptNumber(const char* text);
int ReadKeyNumber(const char* text, const char* key);

// The value read as a colour: "#RRGGBB" (exactly seven characters) or a
// decimal colour value; empty gives 0.
COLORREF ReadKeyColour(const char* text, const char* key);

// The text between the first open tag and the next close tag after it,
// raw (no entities decoded); empty when either is missing.
CString ReadTagPair(const char* text, const char* openTag, const char* closeTag);

// ReadTagPair with entities decoded: a tag pair read as a value.
CString ReadTagValue(const char* text, const char* openTag, const char* closeTag);

// Outcome of NextScriptBlock.
enum ScriptBlockScan {
  kBlockFound = 1,      // *block holds the text between the tags
  kBlockNone = 0,       // no further opening tag: the pass is over
  kBlockUnclosed = -1,  // an opening tag without its closing tag: the pass ends
};

// The next block between openTag and closeTag from *position (which moves
// behind the closing tag; -1 once the pass is over). The block is raw.
int NextScriptBlock(const char* script, const char* openTag, const char* closeTag, int* position,
                    CString* block);

#endif  // RENDERER_SCRIPTKEYS_H
