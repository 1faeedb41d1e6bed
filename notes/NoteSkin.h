// CNoteSkin: one note skin, a folder of pictures under "Skins" with its
// definition file "skin.def"; and the image-cache names of skin pictures.
#ifndef NOTES_NOTESKIN_H
#define NOTES_NOTESKIN_H

#include "classlib/Core.h"

class CNoteSkin {
 public:
  CNoteSkin();
  CNoteSkin(const CNoteSkin& other);
  CNoteSkin& operator=(const CNoteSkin& other);
  virtual ~CNoteSkin();

  int m_imagesLoaded;  // 1 once the pictures are in the image cache
  int m_iconCount;     // icons 0 .. count-1 loaded
  CString m_title;
  CString m_author;
  CString m_folder;    // ends with a backslash
  COLORREF m_textColor;
  COLORREF m_bgColor;
  int m_iconLeftAlign;
  double m_iconXDelta;
  int m_iconTopAlign;
  double m_iconYDelta;
  CStringArray m_iconTitles;  // index n: icon n
};

// Fills skin from the text of a skin.def file. A key counts only at the
// start of a line; its value runs to the line end, trimmed (a carriage
// return goes too); a missing key gives an empty value. An empty "TITLE="
// gives the translated "Skin" and the skin number ("%s #%lu"). Icon titles
// are read for 0, 1, 2 ... up to the first empty one.
void ParseSkinDefinition(const char* text, DWORD skinNumber, CNoteSkin& skin);

// out = the image-cache name of a skin picture: kind ("ICO", "ICO_TN",
// "TITLE", "TEXT"), skin number and item as "%s_s%lu_%lu". Returns out.
CString* MakeSkinImageId(CString* out, DWORD skin, const char* kind, DWORD item);
CString MakeSkinImageId(DWORD skin, const char* kind, DWORD item);

#endif  // NOTES_NOTESKIN_H
