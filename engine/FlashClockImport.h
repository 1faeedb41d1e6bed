// Turning a plain clock page that shows a Flash movie into a clock
// template: the page's title, movie file and movie size are filled into
// the clock template "clocktempl.wpt" of the program folder, which declares
// the clock's parameters and holds "$=<PAR:CUTLINE>" so that the result is
// never converted again.
#ifndef ENGINE_FLASHCLOCKIMPORT_H
#define ENGINE_FLASHCLOCKIMPORT_H

#include "classlib/Core.h"

// The clock template's file name, in the program folder.
extern const char kClockTemplateFile[];  // "clocktempl.wpt"

// Reads a movie's pixel size from its file; FALSE when it cannot.
typedef BOOL (*MovieSizeReader)(const char* path, int* width, int* height);

// Fills templateText's placeholders "%TITLE%", "%SWF%", "%LEFT%", "%TOP%",
// "%X%" and "%Y%" from the page text of the clock file clockPath and puts
// the result in text. The title is the page's "<title>", else the file
// name (underscores as blanks, first letter capital); the movie is the
// ".swf" named in the page's "<object>", else the page's own name; a size
// in percent is taken of the desktop, and a missing size is read from the
// movie file beside the page by readSize, else 800 x 600. An empty
// template gives 0 and leaves text alone; otherwise 1.
int FillClockTemplate(const char* clockPath, CString& text, const CString& templateText,
                      MovieSizeReader readSize, int desktopWidth, int desktopHeight);

#ifdef _WIN32
// FillClockTemplate with "clocktempl.wpt" of the program folder, the movie
// header reader and the desktop window's size. 0 (text left alone, the
// caller keeps the clock file) when the template is missing or empty.
int ImportFlashClock(const char* clockPath, CString& text);
#endif

#endif  // ENGINE_FLASHCLOCKIMPORT_H
