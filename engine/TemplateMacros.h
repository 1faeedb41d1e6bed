// The template macro language: every tag begins "$=<". The expansion
// replaces variables, parameters, choices, conditions, inclusions and the
// functions that read files, the registry, the theme store and the network;
// the final pass cuts the header off, joins item blocks and removes the tags
// left. Templates are files users download: every expansion finishes and
// stays within a budget (text size, number of replacements, work done,
// number of inclusions) on any input. The budget counts work, not time: a
// slow network wait (bounded by its own limit) costs nothing of it.
// Portable; the world outside comes through engine/MacroEnvironment.h.
#ifndef ENGINE_TEMPLATEMACROS_H
#define ENGINE_TEMPLATEMACROS_H

#include "classlib/Core.h"

struct CMacroRequest;

// Limits of one expansion (and of one final pass). The work is counted in
// bytes: every step of a loop counts the length of the text it searches,
// every replacement the length of the text it makes.
enum {
  kMacroMaxTextBytes = 8 * 1024 * 1024,
  kMacroMaxReplacements = 200000,
  kMacroMaxWorkBytes = 128 * 1024 * 1024,
  kMacroMaxInclusions = 32
};

// The basic variables (lateOnly 0) and then the late functions GETHOST and
// INTEXPR; with lateOnly 1 only the late functions.
void ExpandBasicMacros(CString& text, int lateOnly);
// Basic variables, parameters, late functions, RND, SWITCH, IF blocks,
// IN_LIST, RND_LIST.
void ExpandParameterMacros(CString& text);
// The full expansion; request may be null (no render request). FALSE when
// a limit ended it before its end: the text is then only partly expanded.
BOOL ExpandTemplateMacrosFor(CString& text, const CMacroRequest* request);
// The final pass: keepSpecial 1 keeps tags beginning "_", "!", "/_", "/!".
// FALSE when its own limits ended it before its end.
BOOL FinishTemplateText(CString& text, int keepSpecial);
// The Active Desktop page's own tags; background receives the page's
// background image (featured unless a template names another).
void ApplyDesktopPageTags(CString& text, CString featured, CString& background);

#ifdef _WIN32
class CRenderRequest;
// The full expansion with the render request of the wallpaper being made;
// FALSE as ExpandTemplateMacrosFor.
BOOL ExpandTemplateMacros(CString& text, const CRenderRequest* request);
#endif

#endif  // ENGINE_TEMPLATEMACROS_H
