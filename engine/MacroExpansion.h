// One template expansion's budget and the text operations charged to it,
// shared by the parts of the macro language (engine/TemplateMacros.cpp,
// engine/MacroParameters.cpp, engine/MacroConditions.cpp).
#ifndef ENGINE_MACROEXPANSION_H
#define ENGINE_MACROEXPANSION_H

#include "classlib/Core.h"
#include "engine/TemplateMacros.h"

class IMacroEnvironment;

namespace macro_detail {

// One expansion: its environment and what it has used of its budget. The
// public operations share the expansion of their caller on the same thread,
// so a nested pass counts against the outer budget.
struct CExpansion {
  explicit CExpansion(IMacroEnvironment& environment)
      : env(environment), work(0), replacements(0), inclusions(0), stopped(false) {}
  // One step of a loop over text; TRUE once the text, the replacements or
  // the work went past the limits.
  bool Over(const CString& text) { return Over(text.GetLength()); }
  // The same for a text of length bytes.
  bool Over(int length) {
    if (stopped) return true;
    // A step searches the text and copies a part of it at least once.
    Charge(2.0 * length);
    if (length > kMacroMaxTextBytes || replacements > kMacroMaxReplacements) {
      stopped = true;
    }
    return stopped;
  }
  // Counts bytes walked or made; stops the expansion past the limit.
  void Charge(double bytes) {
    work += bytes + kStepBytes;
    if (work > (double)kMacroMaxWorkBytes) stopped = true;
  }
  // What a step costs besides its bytes, so that steps over short texts
  // are bounded too.
  static const int kStepBytes = 256;
  IMacroEnvironment& env;
  double work;
  long replacements;
  int inclusions;
  bool stopped;
};

// The position of what in text at or after from, or -1. A search by the
// first byte and a compare, so long texts with many hits stay linear.
int FindFrom(const char* text, int length, const char* what, int whatLength, int from);
int FindFrom(const CString& text, const CString& what, int from);

int Occurrences(const CString& text, const CString& what, int from = 0);

// Replaces every occurrence at or after from (callers pass the place of
// the first one); refuses (and stops the expansion) when the result would
// pass the size limit.
void ReplaceEverywhere(CString& text, const CString& what, const CString& with, CExpansion& x,
                       int from = 0);

// A raw value with its entities decoded.
CString Decoded(const CString& raw);

// A value as a script's string holds it.
CString EscapedForScript(const CString& value);

}  // namespace macro_detail

#endif  // ENGINE_MACROEXPANSION_H
