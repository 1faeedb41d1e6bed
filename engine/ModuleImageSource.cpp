// The image source handed to modules through their "_bmpX" slot: the
// program's one image cache.
#include "engine/SettingsParts.h"
#include "support/ImageCache.h"

IImageSource* GetModuleImageSource() { return &GetImageCache(); }
