/*
 * Builds cache names: picture 5 without a prefix becomes "IML_5".
 */
#include "support/ImageListName.h"

CString GetImageListBitmapName(int n, const char* prefix) {
  CString name;
  name.Format("%s%i", (prefix && *prefix) ? prefix : "IML_", n);
  return name;
}
