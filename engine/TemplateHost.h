// The template host: the list of template files of the "Template" folder,
// the active list, where template and configuration files live, reading a
// template's text, loading the modules templates name, and duplicating and
// removing template files.
#ifndef ENGINE_TEMPLATEHOST_H
#define ENGINE_TEMPLATEHOST_H

#include "classlib/Core.h"

#ifdef _WIN32

class CAppSettings;

// Fills the template lists of objSettings (names, titles, tray items) from
// folder, the program folder + "Template\" when empty; at most 100 files.
void LoadTemplateList(CString folder);
// The same for the settings object given.
void LoadTemplateListInto(CAppSettings& settings, CString folder);

// 1 when name is an entry of the active list (exact comparison).
int IsTemplateActive(const char* name);
// Removes name from the active list (0) or puts it first (1), deactivating
// the templates its "$=<AUTO-EXCLUDE:" names.
int ToggleTemplate(const char* name);

// The full path of a template or clock file name: a full path as it is; a
// "Profile:" name in the user-data folder (copied there from the template
// folder the first time; empty for a name that would leave that folder);
// any other name in the program's "Template\" folder.
CString ResolveTemplatePath(CString name);
CString GetTemplatePath(const char* name);
// The per-user configuration file of a template path ("Calendar.wpt" has
// "Calendar_wpt.cfg" in the user-data folder).
CString GetTemplateConfigPath(const char* path);

// The text of a template or clock page: its per-user configuration first,
// then the file, leading white space removed. 1 when the text is not empty;
// 0 when the file cannot be read.
int ReadTemplateText(CString path, CString* text);
// The configuration and the file's own text separately; FALSE when the
// file cannot be read (the configuration may still be filled).
BOOL ReadTemplateParts(const char* path, CString* config, CString* fileText);

// Loads the module name of the program's "Template\" folder by its full
// path, after checking the name (no folder part, no "..") and that the file
// is there, and writes the program's language number and image source into
// its "GetApplicationLang" and "_bmpX" slots. Null when refused or not
// loaded. The caller frees it.
HMODULE LoadTemplateModule(const char* name);

// Copies template index to the first free "_#2" .. "_#11" name and reloads
// the list: 1; 0 (reported) when it may not be cloned, all ten names are
// taken or the copy fails.
int DuplicateTemplate(int index);
// Deletes template index and reloads the list: 1; 0 (reported) when the
// file could not be deleted.
int RemoveTemplate(int index);

// Sets the templates-changed flag of the settings.
void MarkTemplatesChanged();

// The template host's report of a template it did not draw: the line
// "template <name>: <reason>" to the debugger output and, when the
// environment variable "DK_TEMPLATE_REPORT" names a file, added to it.
void ReportTemplate(const char* name, const char* reason);
// A template whose macro expansion a limit ended before its end, which is
// therefore not drawn at all: reported, and the user told (with popups in
// difficult situations on) once a run for each template.
void ReportTemplateCutShort(const char* name);

#endif  // _WIN32

#endif  // ENGINE_TEMPLATEHOST_H
