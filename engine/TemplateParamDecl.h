// Reading the parameter declarations of a template text: each
// "$=<PARDEF:" tag with the description tags of the same name that follow
// it, the stored value, and the small item texts of "dirlist" lists and
// position descriptors. Plain text work, also built natively.
#ifndef ENGINE_TEMPLATEPARAMDECL_H
#define ENGINE_TEMPLATEPARAMDECL_H

#include "classlib/Core.h"

#include <vector>

struct CTemplateParamDecl {
  CString name;
  CString defaultValue;  // a default of exactly two double quotes is empty
  CString title;         // the name when there is no title tag
  CString description;
  CString type;  // lower case; "text" when missing
  CString list;
  CString minimum;  // "0" when missing
  CString maximum;  // "9999" when missing
  CString action;
  CString applyGroup;
  CString parent;
  CString value;  // the stored value, else the default
};

// The declarations of text in order, up to the first empty one (or the
// end). One walk of the text, whatever the number of declarations.
std::vector<CTemplateParamDecl> ReadParamDecls(const CString& text);

// Splits the list of a "dirlist" that names files into folder (ending with
// its separator) and mask: the mask is what follows the last "\" (else the
// last "/"); without a separator the whole text is the folder and the mask
// "*.def".
void SplitDirlistMask(const CString& list, CString& folder, CString& mask);

// The parts of a position descriptor "OC:(g) X:(x) Y:(y) W:(w) H:(h)".
struct CPositionDescriptor {
  int group;
  CString x, y, w, h;
};
CPositionDescriptor ParsePositionDescriptor(const CString& text);

#endif  // ENGINE_TEMPLATEPARAMDECL_H
