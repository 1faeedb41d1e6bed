// Pages of the maker's web site, opened in the user's browser. Their base
// is the option "dkrm-makerSiteUrl"; since a restored settings archive can
// carry any text there, only an "http://" or "https://" base opens.
#ifndef SHELL_MAKERPAGES_H
#define SHELL_MAKERPAGES_H

#include "classlib/Core.h"

// The base address ending in "/", or empty when the option holds no web
// address.
CString GetMakerSiteBase(const char* option);
// Opens page (relative to the base) with the shell; 1 when the shell took
// it, 0 when nothing was started. When nothing opens it, a notice gives
// its address.
int OpenMakerPage(const char* page);

#endif  // SHELL_MAKERPAGES_H
