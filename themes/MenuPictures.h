#pragma once
// The pictures of the themes window's menus and buttons, as the image
// cache holds them: picture n of the application image list, and a
// 16 x 16 picture of the program's resources. Null when there is none.
#include <windows.h>

HBITMAP ListPicture(int n);
HBITMAP ResourcePicture(UINT id);
