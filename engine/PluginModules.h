// Binding the program's own plug-in modules (the duplicate finder, the
// animated desktop). A module is always loaded by its full path in the
// program folder (LoadProgramModule, support/SystemLibrary.h), never
// through the library search path, so that a file of the same name in the
// current folder or on the PATH cannot stand in for it.
#ifndef ENGINE_PLUGINMODULES_H
#define ENGINE_PLUGINMODULES_H

#include "classlib/Core.h"

#include "support/SystemLibrary.h"

struct IImageSource;

// Writes source into the image-source slot of a module that exports
// "_bmpX". Returns 1 when the slot was written; 0 for no module, no export,
// a null slot or a null source.
int BindModuleImageSource(HMODULE module, IImageSource* source);

// Starts the animated-desktop module just loaded into *module: calls its
// "StartLivenor", which must come before any other call. A module without
// that export is freed and *module set to null. 1 when started.
int StartAnimationModule(HMODULE* module);

#endif  // ENGINE_PLUGINMODULES_H
