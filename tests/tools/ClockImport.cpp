// Converts a plain clock page into a clock template from the command line,
// the way the clock options do the first time they open such a page.
//
//   dk_clock_import.exe page.html template.wpt WxH
//
// The page's title, movie and movie size are filled into the template for
// a desktop of W x H pixels (a movie size missing from the page is read
// from the movie file beside it). Prints the converted text, or "failed"
// (exit code 1) when the page or the template cannot be read or the size
// is not W x H.
#include <stdio.h>
#include <stdlib.h>

#include "engine/FlashClockImport.h"
#include "support/FileOps.h"
#include "support/ImageFileSize.h"

int main(int argc, char** argv) {
  int width = 0, height = 0;
  CString page, templateText;
  if (argc != 4 || sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
      !ReadFileToString(argv[1], page) || !ReadFileToString(argv[2], templateText) ||
      !FillClockTemplate(argv[1], page, templateText, &GetImageFileSize, width, height)) {
    printf("failed\n");
    return 1;
  }
  fwrite((const char*)page, 1, (size_t)page.GetLength(), stdout);
  return 0;
}
