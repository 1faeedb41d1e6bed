// Where the image tests find the pictures that ImageMagick made for them
// at build time (tests/support/make-image-fixtures.sh), and ImageMagick's
// own decode of each.
#ifndef TESTS_SUPPORT_IMAGEFIXTURES_H
#define TESTS_SUPPORT_IMAGEFIXTURES_H

#include <stdio.h>

#include <string>
#include <vector>

#include "classlib/Core.h"

namespace image_fixtures {

// The fixture folder in the form the program's file calls take: under
// Wine the build's Unix path is reached through drive Z:.
inline std::string Folder() {
  std::string folder = DK_IMAGE_FIXTURES;
#ifdef _WIN32
  if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
  for (char& c : folder)
    if (c == '/') c = '\\';
#endif
  return folder;
}

inline std::string Path(const std::string& name) {
#ifdef _WIN32
  return Folder() + "\\" + name;
#else
  return Folder() + "/" + name;
#endif
}

inline std::string Read(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[8192];
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, count);
  fclose(file);
  return bytes;
}

// ImageMagick's decode of a fixture: RGB rows from the top, transparent
// parts laid on black.
struct CReference {
  int width = 0;
  int height = 0;
  std::string rgb;
  DWORD At(int x, int y) const {
    const unsigned char* p = (const unsigned char*)rgb.data() + ((size_t)y * width + x) * 3;
    return (DWORD)((p[0] << 16) | (p[1] << 8) | p[2]);
  }
};

inline CReference Reference(const std::string& name, int width, int height) {
  CReference reference;
  reference.width = width;
  reference.height = height;
  reference.rgb = Read(Path(name + ".rgb"));
  return reference;
}

}  // namespace image_fixtures

#endif  // TESTS_SUPPORT_IMAGEFIXTURES_H
