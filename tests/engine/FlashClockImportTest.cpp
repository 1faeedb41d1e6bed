/*
 * Checks how a clock page's title, movie name and size are carried into a template, with the movie
 * centred on the desktop. Fill passes a page through FillClockTemplate and returns the resulting
 * text, which the tests compare whole. The table test swaps in stub size readers, so its paths
 * need no files; the last test writes real movies to a scratch folder and reads them with
 * GetImageFileSize.
 */
#include "engine/FlashClockImport.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ImageFileSize.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SwfFixture.h"

namespace {

// The last field is a tag that the fill must pass through untouched.
const char kTemplate[] = "T=%TITLE%|S=%SWF%|L=%LEFT%|P=%TOP%|X=%X%|Y=%Y%|$=<PAR:CUTLINE>";

// Adds ".swf" to movie itself, so "%SWF%" becomes "%SWF%.swf" in the page, yet the expected name
// has the extension once.
std::string ObjectPage(const std::string& title, const std::string& width,
                       const std::string& height, const std::string& movie) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY>"
         "<OBJECT classid=\"clsid:D27CDB6E\" WIDTH=\"" + width + "\" HEIGHT=\"" + height + "\">"
         "<PARAM NAME=\"MOVIE\" VALUE=\"" + movie + ".swf\"></OBJECT></BODY></HTML>";
}

BOOL NoMovie(const char*, int* width, int* height) {
  *width = *height = -1;
  return FALSE;
}

BOOL SmallMovie(const char*, int* width, int* height) {
  *width = 320;
  *height = 240;
  return TRUE;
}

// The fixed desktop size keeps the expected positions independent of the screen the test runs on.
std::string Fill(const std::string& clockPath, const std::string& page, MovieSizeReader reader,
                 int desktopWidth = 1024, int desktopHeight = 768) {
  CString text(page.c_str());
  if (!FillClockTemplate(clockPath.c_str(), text, kTemplate, reader, desktopWidth, desktopHeight)) {
    return "failed";
  }
  return std::string((const char*)text);
}

// A percentage is taken of the desktop side: 50% of 1024 is 512, so left is (1024 - 512) / 2 =
// 256. A movie wider than the desktop gets a negative left: (1024 - 2000) / 2 = -488. A zero width
// with no readable movie gives 800 x 600.
TEST(FlashClockImport, TitleMovieAndSizeGoIntoTheTemplate) {
  struct Case {
    std::string path, page;
    MovieSizeReader reader;
    std::string expected;
  } cases[] = {
      {"c/my.html", ObjectPage("My Clock", "50%", "200", "hands"), &NoMovie,
       "T=My Clock|S=hands.swf|L=256|P=284|X=512|Y=200|$=<PAR:CUTLINE>"},
      {"c/digital_clock.html", ObjectPage("%TITLE%", "100", "100", "%SWF%"), &SmallMovie,
       "T=Digital clock|S=digital_clock.swf|L=352|P=264|X=320|Y=240|$=<PAR:CUTLINE>"},
      {"c/zero.html", ObjectPage("Zero", "0", "300", "z"), &NoMovie,
       "T=Zero|S=z.swf|L=112|P=84|X=800|Y=600|$=<PAR:CUTLINE>"},
      {"c/plain_page.html", "<html><title>Plain</title><body>no movie</body></html>", &SmallMovie,
       "T=Plain|S=plain_page.swf|L=352|P=264|X=320|Y=240|$=<PAR:CUTLINE>"},
      {"c/lower.html",
       "<title>Lower</title><object width=\"640\" height=\"480\"><param name=\"movie\" "
       "value=\"inner.swf\"></object>",
       &NoMovie, "T=Lower|S=inner.swf|L=192|P=144|X=640|Y=480|$=<PAR:CUTLINE>"},
      {"c/wide.html", ObjectPage("Wide", "2000", "50%", "w"), &NoMovie,
       "T=Wide|S=w.swf|L=-488|P=192|X=2000|Y=384|$=<PAR:CUTLINE>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Fill(c.path, c.page, c.reader)) << c.path;
}

// The text is both input and output, so a failed call must leave the caller's page in it.
TEST(FlashClockImport, MissingTemplateLeavesTheTextAlone) {
  CString text("<title>Kept</title>");
  EXPECT_EQ(0, FillClockTemplate("a.html", text, CString(), &SmallMovie, 1024, 768));
  EXPECT_EQ(std::string("<title>Kept</title>"), std::string((const char*)text));
}

TEST(FlashClockImport, MovieSizeComesFromTheFileBesideThePage) {
  CScratchFolder folder;
  const std::string page = ObjectPage("%title%", "10", "10", "%swf%");
  for (bool compressed : {false, true}) {
    CScratchFolder::WriteFile(folder.Path("digital_clock.swf"), SwfOfSize(320, 240, compressed));
    EXPECT_EQ("T=Digital clock|S=digital_clock.swf|L=352|P=264|X=320|Y=240|$=<PAR:CUTLINE>",
              Fill(folder.Path("digital_clock.html"), page, &GetImageFileSize))
        << (compressed ? "compressed" : "plain");
  }
  // A movie that cannot be read gives the default size.
  CScratchFolder::WriteFile(folder.Path("digital_clock.swf"), "FWS");
  // The page's own 10 x 10 is not the fallback: 800 x 600 centred gives 112 and 84.
  EXPECT_EQ("T=Digital clock|S=digital_clock.swf|L=112|P=84|X=800|Y=600|$=<PAR:CUTLINE>",
            Fill(folder.Path("digital_clock.html"), page, &GetImageFileSize));
}

}  // namespace
