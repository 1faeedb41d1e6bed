// Opening a topic of the program's compiled help.
#include "classlib/Core.h"

#ifndef SUPPORT_HELPTOPIC_H
#define SUPPORT_HELPTOPIC_H

// The help file of the program in folder: the first that exists of
// name + "_l" + language + ".chm", name + "_l0.chm" and name + ".chm";
// empty when there is none.
CString FindHelpFile(const char* folder, const char* name, int language);

// Shows the topic (lower-cased) of the help file of the current language
// with the help viewer "hh.exe" as help file + "::/" + topic + ".shtml";
// without a help file, opens "help.html" of the program folder. Owned by
// the application's main window. When the shell cannot open it, a notice
// titled "Help topics" gives the path of the page (or help file).
void ShowHelpTopic(const char* topic);

#endif  // SUPPORT_HELPTOPIC_H
