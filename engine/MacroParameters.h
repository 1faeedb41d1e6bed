// The parameters of a template text: each declaration "$=<PARDEF:name=...>"
// in turn, from the start, gives every "$=<PAR:name>" its value (the
// stored "$=<PARVAL:name=...>" when there is one, else the declared one,
// "\"\"" for empty) and every "$=<PAR:name,ESC>" the value escaped for a
// script. A later declaration sees the text as the earlier ones left it.
#ifndef ENGINE_MACROPARAMETERS_H
#define ENGINE_MACROPARAMETERS_H

#include "engine/MacroExpansion.h"

namespace macro_detail {

// The expansion: in one walk when the values cannot change what a later
// declaration finds, else declaration by declaration; text and budget end
// the same either way.
void ExpandParameters(CString& text, CExpansion& x);

// Declaration by declaration, each replacing its parameter in the whole
// text.
void ExpandParametersStepwise(CString& text, CExpansion& x);

// The walk: FALSE, with text and budget untouched, when some value or
// the place of some parameter could change what a later declaration
// finds (ExpandParametersStepwise then gives the result).
bool ExpandParametersAtOnce(CString& text, CExpansion& x);

}  // namespace macro_detail

#endif  // ENGINE_MACROPARAMETERS_H
