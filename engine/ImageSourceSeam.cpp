// Seam (see engine/EngineSeams.h): the image cache is not part of this
// build, so modules get no image source and their "_bmpX" slot stays empty.
#include "engine/EngineSeams.h"

IImageSource* GetModuleImageSource() { return NULL; }
