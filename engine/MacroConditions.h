// The IF blocks of a template text: "$=<IF:a==b?text/IF>" (and the same
// with a suffixed name, "$=<IF1:...>/IF1>") becomes text when its condition
// holds, else nothing. Each block, once evaluated, replaces every later
// copy of itself at once, and the search goes on at its result, so a
// result holding a block is expanded in turn.
#ifndef ENGINE_MACROCONDITIONS_H
#define ENGINE_MACROCONDITIONS_H

#include "engine/MacroExpansion.h"

namespace macro_detail {

// The text a block's content (condition "?" text) gives.
CString EvaluateCondition(const CString& content);

// The blocks of one name at or after from; TRUE when one was expanded. In
// one walk when no result can change what a later search finds, else
// block by block; text and budget end the same either way.
BOOL ExpandConditionals(const CString& name, CString& text, CExpansion& x, int from = 0);

// Block by block, each replacing its copies in the rest of the text.
BOOL ExpandConditionalsStepwise(const CString& name, CString& text, CExpansion& x, int from);

// The walk: FALSE, with text and budget untouched, when some result or
// block could change what a later search finds; else changed is what
// ExpandConditionalsStepwise would return.
bool ExpandConditionalsAtOnce(const CString& name, CString& text, CExpansion& x, int from,
                                 BOOL& changed);

}  // namespace macro_detail

#endif  // ENGINE_MACROCONDITIONS_H
