// IHostServices: how code outside the program calls back into it. The
// template renderer gets it with every script it draws and the template
// extension libraries with every zone action: a picture of the user's
// collection, an active zone, a tray balloon, a picture drawn at a size.
//
// The slot order and the argument lists are binding: separately built
// libraries call the slots by position. There are no data members and no
// virtual destructor; the program owns the object.
#ifndef SUPPORT_HOSTSERVICES_H
#define SUPPORT_HOSTSERVICES_H

#include "classlib/Core.h"

#ifdef _WIN32

class IHostServices {
 public:
  // Slot 0: the path of the next (1), previous (-1) or a random (0)
  // picture of the rotation, which moves on; empty when there is none.
  virtual CString GetPicturePath(int direction) = 0;
  // Slot 1: registers an active zone (rectangle in wallpaper coordinates
  // and its action text, both copied); nothing for a null argument. 1.
  virtual int AddZone(const RECT* rect, const char* action) = 0;
  // Slot 2: a balloon on the program's tray icon for 9 seconds. 1.
  virtual int ShowBalloon(const char* text, const char* title) = 0;
  // Slot 3: draws entry index of the collection at width x height into a
  // new bitmap stored in *result, which the caller deletes; templates only
  // when withTemplates is set. A theme, an empty slot or no entry leaves
  // *result as it was. 1.
  virtual int DrawPicture(int index, HBITMAP* result, int width, int height,
                          int withTemplates) = 0;
};

#endif  // _WIN32

#endif  // SUPPORT_HOSTSERVICES_H
