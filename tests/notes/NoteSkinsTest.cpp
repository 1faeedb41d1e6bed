/*
 * Builds the skin list from real folders and bitmap files in a scratch directory, then checks the
 * records in the shared settings and the pictures in the image cache. The current skin's number is
 * set before the list is built, because that number decides whose pictures are loaded. The list,
 * the cache and the number outlive a single test, so the fixture releases the skins and puts the
 * number back.
 */
#include "notes/NoteSkins.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/AppSettings.h"
#include "notes/NoteSkin.h"
#include "support/ImageCache.h"
#include "tests/notes/NoteTestFiles.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

class NoteSkinsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_savedSkin = objSettings.m_defNoteSkin; }
  void TearDown() override {
    ReleaseNoteSkins();
    objSettings.m_defNoteSkin = m_savedSkin;
  }
  // The trailing backslash belongs to the folder argument; skin folders are stored with one too.
  std::string Folder() const { return m_scratch.Root() + "\\"; }
  // An empty definition makes the folder but writes no skin.def.
  void MakeSkin(const std::string& name, const std::string& definition) {
    std::filesystem::create_directories(m_scratch.Path(name));
    if (!definition.empty()) CScratchFolder::WriteFile(m_scratch.Path(name + "\\skin.def"), definition);
  }
  bool Cached(DWORD skin, const char* kind, DWORD item) {
    return GetImageCache().FindImage(MakeSkinImageId(skin, kind, item)) != nullptr;
  }

  CScratchFolder m_scratch;
  DWORD m_savedSkin = 1;
};

TEST_F(NoteSkinsTest, OnlyTheCurrentSkinLoadsItsPicturesUpToTheFirstGap) {
  // The skins are numbered 0 for NoteA, 1 for NoteB and 2 for the stray file NoteX.txt. Other.txt
  // lacks the "Note" at the start and is left out.
  MakeSkin("NoteA", "TITLE=First\n");
  MakeSkin("NoteB", "TITLE=Second\nICON0_TITLE=Pin\n");
  const std::string b = m_scratch.Path("NoteB") + "\\";
  WriteColourBitmap(b + "icon0.bmp", 40, 30, 0xFF0000);
  WriteColourBitmap(b + "icon1.bmp", 20, 20, 0x00FF00);
  // There is no icon2.bmp, so the count ends at 2 and this picture is not reached.
  WriteColourBitmap(b + "icon3.bmp", 20, 20, 0x0000FF);
  WriteColourBitmap(b + "textbg.bmp", 8, 8, 0xFFFF00);
  WriteColourBitmap(m_scratch.Path("NoteA") + "\\icon0.bmp", 10, 10, 0);
  CScratchFolder::WriteFile(m_scratch.Path("NoteX.txt"), "not a folder");
  CScratchFolder::WriteFile(m_scratch.Path("Other.txt"), "not listed");
  // The cache is shared by the whole process. An entry left under this id would make the check
  // that skin 0 loaded nothing fail.
  GetImageCache().RemoveImage(MakeSkinImageId(0, "ICO", 0));

  objSettings.m_defNoteSkin = 1;
  BuildNoteSkinList(Folder().c_str());
  ASSERT_EQ(3, objSettings.m_noteSkins.GetSize());
  CNoteSkin& first = *objSettings.m_noteSkins[0];
  CNoteSkin& second = *objSettings.m_noteSkins[1];
  CNoteSkin& stray = *objSettings.m_noteSkins[2];
  EXPECT_EQ("First", Str(first.m_title));
  EXPECT_EQ(0, first.m_imagesLoaded);
  EXPECT_EQ(0, first.m_iconCount);
  EXPECT_FALSE(Cached(0, "ICO", 0));

  EXPECT_EQ("Second", Str(second.m_title));
  EXPECT_EQ(b, Str(second.m_folder));
  EXPECT_EQ(1, second.m_imagesLoaded);
  // The count follows the picture files, not the titles: two icons here, but one title.
  EXPECT_EQ(2, second.m_iconCount);
  EXPECT_TRUE(Cached(1, "ICO", 0));
  EXPECT_TRUE(Cached(1, "ICO_TN", 1));
  EXPECT_TRUE(Cached(1, "TEXT", 0));
  // The 40 x 30 picture is cached under "ICO" at its full size.
  BITMAP info = {};
  GetImageCache().FindImage(MakeSkinImageId(1, "ICO", 0))->GetBitmap(&info);
  EXPECT_EQ(40, info.bmWidth);
  EXPECT_EQ(30, info.bmHeight);
  EXPECT_EQ(second.m_iconTitles.GetSize(), 1);
  EXPECT_EQ(&second, GetCurrentNoteSkin());
  // The base paths the zone actions name an entry's icon by: only pictures
  // the cache holds (icon 3 lies past the gap).
  EXPECT_EQ(b + "icon0", Str(CurrentSkinIconBase(0)));
  EXPECT_EQ(b + "icon1", Str(CurrentSkinIconBase(1)));
  EXPECT_EQ("", Str(CurrentSkinIconBase(3)));

  // The stray file counts as a skin without skin.def.
  EXPECT_EQ("Skin #2", Str(stray.m_title));
  EXPECT_EQ(0xFFFFFFu, stray.m_textColor);
}

TEST_F(NoteSkinsTest, ALoneSkinIsNotCurrentByDefaultAndReReadingReplacesTheRecord) {
  MakeSkin("NoteOnly", "TITLE=Only\n");
  WriteColourBitmap(m_scratch.Path("NoteOnly") + "\\icon0.bmp", 10, 10, 0);
  objSettings.m_defNoteSkin = 1;
  BuildNoteSkinList(Folder().c_str());
  ASSERT_EQ(1, objSettings.m_noteSkins.GetSize());
  // Number 1 lies past the end of a list of one, so there is no current skin and no pictures were
  // loaded.
  EXPECT_EQ(nullptr, GetCurrentNoteSkin());
  EXPECT_EQ(0, objSettings.m_noteSkins[0]->m_imagesLoaded);

  // The last argument asks for the pictures, although this skin is not the current one.
  LoadNoteSkin(0, objSettings.m_noteSkins[0]->m_folder, 1);
  EXPECT_EQ(1, objSettings.m_noteSkins[0]->m_imagesLoaded);
  EXPECT_EQ(1, objSettings.m_noteSkins[0]->m_iconCount);
  LoadNoteSkin(5, "nowhere\\", 1);  // past the end: nothing
  EXPECT_EQ(1, objSettings.m_noteSkins.GetSize());
}

}  // namespace
