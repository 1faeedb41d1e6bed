// CKeptPicture: the picture file of one image element, shared with the
// next element of the same render that shows the same file. Several
// full-screen elements over one picture (each with its own effects) are a
// common template, and decoding the file again for each costs more than
// most of their drawing. The picture stays with the render until the next
// file or the render's end; an element draws from it and never changes it.
// A second render running at the same time loads its own pictures.
#include "classlib/Core.h"

#ifndef RENDERER_KEPTPICTURE_H
#define RENDERER_KEPTPICTURE_H

class CKeptPicture {
 public:
  CKeptPicture() : m_picture(NULL), m_kept(FALSE) {}
  ~CKeptPicture();

  // The picture of the file at path, or null when it does not load. The
  // caller draws from it and passes it to Discard when done.
  HBITMAP Take(const char* path);
  // Deletes a picture of the element unless it is the kept one, which
  // stays for the next element. Null does nothing.
  void Discard(HBITMAP picture);
  // The file of the kept picture when picture is it, else empty.
  CString KeptPath(HBITMAP picture) const;

 private:
  HBITMAP m_picture;  // the kept picture while this element holds it
  BOOL m_kept;        // this element holds the render's kept picture

  CKeptPicture(const CKeptPicture&) = delete;
  CKeptPicture& operator=(const CKeptPicture&) = delete;
};

// Frees the kept picture unless an element is using it (the end of a
// render).
void FreeKeptPicture();

#endif  // RENDERER_KEPTPICTURE_H
