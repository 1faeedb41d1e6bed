// The layer pass: the active renderer templates drawn onto a wallpaper
// bitmap by the modules they name, in five layers, and the gathering of the
// Active Desktop templates' text.
#ifndef ENGINE_TEMPLATELAYERS_H
#define ENGINE_TEMPLATELAYERS_H

#include "classlib/Core.h"

#ifdef _WIN32

// One pass over the active templates. With a layer and a bitmap it draws
// the renderer templates of that layer (case-insensitive); with no layer,
// no bitmap and a page it appends the Active Desktop templates' expanded
// text to page. Returns 1.
int RenderTemplateLayer(const char* layer, HBITMAP* bitmap, CString* page);

// The whole layer sequence on a wallpaper bitmap: "bg", "bg-1", "bg-2",
// "bg-3", the desktop animation's background, "fg". Always 1.
int ComposeTemplateLayers(HBITMAP* bitmap, int fillKind);

#endif  // _WIN32

#endif  // ENGINE_TEMPLATELAYERS_H
