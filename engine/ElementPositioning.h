// Placing a template's element by hand: a movable, resizable window laid
// exactly over the element on the desktop; when the user closes it, its
// place becomes the element's left, top, width and height.
#ifndef ENGINE_ELEMENTPOSITIONING_H
#define ENGINE_ELEMENTPOSITIONING_H

#include "classlib/Core.h"

#ifdef _WIN32

class COptionsDialog;
class CWnd;

// The action of a "set_position" option: descriptorIndex names the
// parameter's descriptor (GetTemplateParamAction). Starts the positioning
// on a thread of its own and returns 1 at once. What touches the dialog
// (applying and refreshing the descriptor's group, writing the four
// values, disabling and enabling it) runs on the dialog's thread, through
// a message-only window made here on that thread.
int __stdcall StartElementPositioning(int descriptorIndex, COptionsDialog* dialog);

// Shows the positioning window over the wallpaper rectangle x, y, w, h
// with parent disabled, and waits until it is closed in any way: 1 (the
// values take the window's place, or stay when it gave none, as when it
// was destroyed without closing); 0 when no window could be shown. Not on
// the thread of the message windows' host.
int EditElementPosition(CWnd* parent, int* x, int* y, int* w, int* h);

#endif  // _WIN32

#endif  // ENGINE_ELEMENTPOSITIONING_H
