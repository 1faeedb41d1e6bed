// IHostServices: the services the program offers the libraries it loads
// (the template renderer, template extension libraries): a picture of the
// collection, an active desktop zone, a tray balloon and a picture of the
// collection drawn at a given size. The tray window implements it.
//
// Separately built libraries call it by slot position: the four operations
// stay in this order, and there is no virtual destructor (nobody deletes
// the host through this interface).
#include "classlib/Core.h"

#ifndef SUPPORT_HOSTSERVICES_H
#define SUPPORT_HOSTSERVICES_H

#ifndef _WIN32
// The handle type of the last operation, so that the pixel code and its
// fakes also build natively.
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
#endif

class IHostServices {
 public:
  // The path (or archive member path) of the picture the collection's
  // chooser gives for direction (1 next, -1 previous, 0 random); empty when
  // there is none.
  virtual CString GetPicturePath(int direction) = 0;
  // Registers the active zone rectangle (wallpaper coordinates) with its
  // action text; both are copied. Null arguments add nothing. Returns 1.
  virtual int AddZone(const RECT* rectangle, const char* action) = 0;
  // A balloon on the tray icon for 9000 ms. Returns 1.
  virtual int ShowBalloon(const char* text, const char* title) = 0;
  // Draws the collection's entry (with the templates when asked) into a new
  // bitmap of width x height stored in *result, which the caller deletes;
  // *result is left alone when the entry is no picture. Returns 1.
  virtual int DrawPicture(int entryIndex, HBITMAP* result, int width, int height,
                          int withTemplates) = 0;

 protected:
  ~IHostServices() {}
};

#endif  // SUPPORT_HOSTSERVICES_H
