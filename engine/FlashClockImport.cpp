/*
 * Fills the clock template from a page that shows a Flash movie. The page text is first brought to
 * lower-case tag words, then title, movie name and size are cut out of it as strings, each with a
 * fallback when the page gives nothing usable. The size ends up in pixels, because the centred
 * position is worked out from it. ImportFlashClock only supplies the template text, the size
 * reader and the desktop's extent; the text parameter is both the input page and the output, and
 * it is overwritten at the very end.
 */
#include "engine/FlashClockImport.h"

#include <stdlib.h>

#include "support/Paths.h"
#include "support/TextBetween.h"
#ifdef _WIN32
#include "engine/RenderRequest.h"
#include "support/FileOps.h"
#include "support/ImageFileSize.h"
#include "support/UserData.h"
#endif

const char kClockTemplateFile[] = "clocktempl.wpt";

namespace {

enum { kDefaultMovieWidth = 800, kDefaultMovieHeight = 600 };

// Tags and attributes written in capitals are found by the lower-case
// searches below.
void LowerTagWords(CString& text) {
  static const char* const kWords[] = {"TITLE", "SWF", "OBJECT", "MOVIE", "VALUE", "WIDTH", "HEIGHT"};
  for (const char* word : kWords) {
    CString lower(word);
    lower.MakeLower();
    text.Replace(word, lower);
  }
}

// The clock's name from its file: "digital_clock.html" gives "Digital clock".
CString TitleFromFileName(const char* clockPath) {
  CString title = GetPathParts(clockPath, FALSE, FALSE, TRUE, FALSE);
  title.Replace('_', ' ');
  if (!title.IsEmpty() && title[0] >= 'a' && title[0] <= 'z') {
    title.SetAt(0, (char)(title[0] - 'a' + 'A'));
  }
  return title;
}

CString Number(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

// A size given in percent becomes pixels of the desktop's extent.
void PercentToPixels(CString& size, int extent) {
  if (size.Find('%') < 0) return;
  // atol stops at the percent sign, so "50%" of an extent of 1920 gives 50 * 1920 / 100 = 960. The
  // product is formed in 64 bits so that a large number cannot overflow before the division.
  size = Number((long long)atol(size) * extent / 100);
}

}  // namespace

int FillClockTemplate(const char* clockPath, CString& text, const CString& templateText,
                      MovieSizeReader readSize, int desktopWidth, int desktopHeight) {
  if (templateText.IsEmpty()) return 0;
  CString page(text);
  LowerTagWords(page);

  CString title = GetTextBetween("<title>", "</title>", page);
  // A title that is still the placeholder "%title%" counts as missing. The flag also decides below
  // whether the page's width and height are read at all.
  const bool titleFromFile = title.IsEmpty() || title.CompareNoCase("%title%") == 0;
  if (titleFromFile) title = TitleFromFileName(clockPath);

  const CString object = GetTextBetween("<object", "/object>", page);
  // The search for the value starts from the word "movie", so that the value of an earlier
  // parameter is not taken for the file name. Not found (-1) becomes 0, the start of the object
  // text.
  int moviePosition = object.Find("movie");
  if (moviePosition < 0) moviePosition = 0;
  CString movie = GetTextBetween("value=\"", ".swf\"", object, 0, &moviePosition);
  if (movie.IsEmpty() || movie.CompareNoCase("%swf%") == 0) {
    movie = GetPathParts(clockPath, FALSE, FALSE, TRUE, FALSE);
  }
  movie += ".swf";

  CString width("0"), height("0");
  if (!titleFromFile) {
    width = GetTextBetween("width=\"", "\"", object);
    height = GetTextBetween("height=\"", "\"", object);
  }
  PercentToPixels(width, desktopWidth);
  PercentToPixels(height, desktopHeight);
  // Percentages must be converted before this test, as atol would read "100%" as 100 pixels. One
  // unusable side replaces both: width "400" with an empty height takes both numbers from the
  // movie, which keeps its proportions.
  if (atol(width) < 1 || atol(height) < 1) {
    int movieWidth = 0, movieHeight = 0;
    const CString moviePath = GetFolderOfPath(clockPath) + movie;
    if (!readSize || !readSize(moviePath, &movieWidth, &movieHeight) || movieWidth < 1 ||
        movieHeight < 1) {
      movieWidth = kDefaultMovieWidth;
      movieHeight = kDefaultMovieHeight;
    }
    width = Number(movieWidth);
    height = Number(movieHeight);
  }

  CString filled(templateText);
  filled.Replace("%TITLE%", title);
  filled.Replace("%SWF%", movie);
  // Centres the movie: 800 wide on a 1920 desktop gives (1920 - 800) / 2 = 560. A movie larger
  // than the desktop gives a negative position.
  filled.Replace("%LEFT%", Number(((long long)desktopWidth - atol(width)) / 2));
  filled.Replace("%TOP%", Number(((long long)desktopHeight - atol(height)) / 2));
  filled.Replace("%X%", width);
  filled.Replace("%Y%", height);
  text = filled;
  return 1;
}

#ifdef _WIN32
int ImportFlashClock(const char* clockPath, CString& text) {
  CString templateText;
  CString templatePath(GetProgramFolder());
  templatePath += kClockTemplateFile;
  if (!ReadFileToString(templatePath, templateText) || templateText.IsEmpty()) return 0;
  const CRect desktop = GetDesktopScreenRect();
  return FillClockTemplate(clockPath, text, templateText, &GetImageFileSize, desktop.Width(),
                           desktop.Height());
}
#endif
