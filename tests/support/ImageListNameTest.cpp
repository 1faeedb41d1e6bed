/*
 * Pins an image list's bitmap name as prefix plus signed decimal number, with IML_ used when the
 * prefix is omitted, NULL or empty.
 */
#include "support/ImageListName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImageListName, PrefixAndNumber) {
  EXPECT_EQ("IML_5", std::string(GetImageListBitmapName(5, NULL)));
  EXPECT_EQ("IML_0", std::string(GetImageListBitmapName(0)));
  EXPECT_EQ("X5", std::string(GetImageListBitmapName(5, "X")));
  EXPECT_EQ("IML_-1", std::string(GetImageListBitmapName(-1, "")));
}

}  // namespace
