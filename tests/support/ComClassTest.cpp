/*
 * Checks that a registered class id is found when written without braces, and that a braced, empty
 * or NULL id gives false.
 */
#include "support/ComClass.h"

#include <gtest/gtest.h>

namespace {

TEST(IsComClassRegistered, LooksUpTheClassKey) {
  EXPECT_TRUE(IsComClassRegistered("00021401-0000-0000-C000-000000000046"));  // shell link
  EXPECT_FALSE(IsComClassRegistered("D27CDB6E-AE6D-11cf-96B8-444553540000"));  // Flash player
  EXPECT_FALSE(IsComClassRegistered("{00021401-0000-0000-C000-000000000046}"));
  EXPECT_FALSE(IsComClassRegistered(""));
  EXPECT_FALSE(IsComClassRegistered(NULL));
}

}  // namespace
