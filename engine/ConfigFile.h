// The configuration file: a document of the XML-like store with the root
// "application-config", read once at start by CAppSettings::LoadSettings
// and written whole by CAppSettings::SaveSettings (both in ConfigFile.cpp),
// and the few registry values written at start.
#ifndef ENGINE_CONFIGFILE_H
#define ENGINE_CONFIGFILE_H

#include "classlib/Core.h"

// The root element of the configuration file.
extern const char kConfigRootName[];

// What was found at the configuration file's path.
enum ConfigFileCondition {
  kConfigMissing = 0,  // no file, or an empty one: the first start
  kConfigReadable,     // a file with the root element
  kConfigUnreadable    // a file that cannot be read, or has no root element
};

// Examines the file at path without changing it.
int ExamineConfigFile(const char* path);

// The name under which an unreadable configuration file is kept: its path
// with ".bad" appended.
CString GetKeptConfigPath(const char* path);

// Writes "ConfigFile" (configPath) and "UserData" (its drive and folder)
// under the program's registry key, and at the first start "InstallDate"
// (today, "%d.%m.%Y") and "AffData" (the content of "affinfo.txt" in the
// program folder). Registry failures are silent; returns 1 when the key
// could be opened or created.
int WriteStartRegistryValues(const char* configPath, BOOL firstStart);

#endif  // ENGINE_CONFIGFILE_H
