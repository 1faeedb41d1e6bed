// IHostServices: the one interface through which the template renderer and
// the template extension libraries call back into the program. The tray
// window implements it; a library gets its pointer (or null while there is
// no tray window) as an argument of the call the program makes.
//
// The slot order of the table is binding: libraries built on their own call
// the operations by position. No data members, no virtual destructor.
#ifndef SUPPORT_HOSTSERVICES_H
#define SUPPORT_HOSTSERVICES_H

#include "classlib/Core.h"

#ifdef _WIN32

class IHostServices {
 public:
  // Slot 0: the path of the next picture the program chooses (1 next,
  // -1 previous, 0 random); empty when there is none. Advances the rotation.
  virtual CString GetPicturePath(int direction) = 0;
  // Slot 1: registers an active zone (wallpaper coordinates) with its action
  // text; both are copied. Null arguments do nothing. Always 1.
  virtual int AddZone(const RECT* rectangle, const char* action) = 0;
  // Slot 2: a balloon on the program's tray icon. Always 1.
  virtual int ShowBalloon(const char* text, const char* title) = 0;
  // Slot 3: draws picture entry index at width x height into a new bitmap
  // stored through result (the caller deletes it); with withTemplates the
  // templates are drawn too. Always 1; result is left alone when the entry
  // is no picture.
  virtual int DrawPicture(int entryIndex, HBITMAP* result, int width, int height,
                          int withTemplates) = 0;
};

#endif  // _WIN32

#endif  // SUPPORT_HOSTSERVICES_H
