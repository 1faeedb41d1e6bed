// The registry key holder.
#include <gtest/gtest.h>

#include "classlib/Registry.h"

namespace {

// Each test has a key of its own: the tests run in parallel.
struct RegistryFixture : ::testing::Test {
  CRegistryKey key;
  // Built from the running test's name in SetUp and kept so that TearDown deletes the same key.
  CString name;
  void SetUp() override {
    name = CString("DekoramaTest_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted run may have left, so the test does not start with old values.
    // The key is usually absent, so the result is ignored.
    RemoveKey();
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\" + name), ERROR_SUCCESS);
  }
  void TearDown() override {
    // Closed first because a deleted key lingers until its last handle is closed.
    key.Close();
    RemoveKey();
  }
  void RemoveKey() {
    CRegistryKey parent;
    if (parent.Open(HKEY_CURRENT_USER, "Software") == ERROR_SUCCESS) parent.RecurseDeleteKey(name);
  }
};

TEST_F(RegistryFixture, ValuesRoundTripAndWrongTypesFail) {
  EXPECT_EQ(key.SetStringValue("Text", "C:\\Pictures\\a.bmp"), ERROR_SUCCESS);
  EXPECT_EQ(key.SetDWORDValue("Number", 0xDEADBEEF), ERROR_SUCCESS);
  const BYTE blob[3] = {1, 2, 3};
  EXPECT_EQ(key.SetBinaryValue("Blob", blob, sizeof(blob)), ERROR_SUCCESS);

  CString text;
  EXPECT_EQ(key.QueryStringValue("Text", text), ERROR_SUCCESS);
  EXPECT_STREQ(text, "C:\\Pictures\\a.bmp");
  DWORD number = 0;
  EXPECT_EQ(key.QueryDWORDValue("Number", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 0xDEADBEEFu);
  BYTE read[8] = {};
  // Goes in as the capacity, 8, and comes back as the number of bytes stored, 3.
  ULONG size = sizeof(read);
  EXPECT_EQ(key.QueryBinaryValue("Blob", read, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(read[2], 3);

  EXPECT_EQ(key.QueryDWORDValue("Text", number), ERROR_INVALID_DATA);
  EXPECT_EQ(key.QueryStringValue("Number", text), ERROR_INVALID_DATA);
  EXPECT_EQ(key.QueryStringValue("Missing", text), ERROR_FILE_NOT_FOUND);
  // The failed read leaves the string empty; the path read earlier does not survive.
  EXPECT_TRUE(text.IsEmpty());

  EXPECT_EQ(key.DeleteValue("Text"), ERROR_SUCCESS);
  EXPECT_EQ(key.QueryStringValue("Text", text), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryFixture, TextIsAlwaysTerminatedAndTooSmallBuffersAreReported) {
  // Stored without its terminating zero, as other programs may do.
  ASSERT_EQ(key.SetValue("Raw", REG_SZ, "abcdef", 6), ERROR_SUCCESS);
  CString text;
  EXPECT_EQ(key.QueryStringValue("Raw", text), ERROR_SUCCESS);
  EXPECT_STREQ(text, "abcdef");

  // An exact fit: six characters plus the terminator the reader adds. The 'x' filling would reveal
  // a missing one, and the returned count of 7 includes it.
  char buffer[7];
  memset(buffer, 'x', sizeof(buffer));
  ULONG chars = sizeof(buffer);
  EXPECT_EQ(key.QueryStringValue("Raw", buffer, &chars), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(chars, 7u);

  // Four characters cannot hold the text, so the buffer is emptied, not cut to "abc", and the
  // count reports the room needed.
  chars = 4;
  EXPECT_EQ(key.QueryStringValue("Raw", buffer, &chars), ERROR_MORE_DATA);
  EXPECT_STREQ(buffer, "");
  EXPECT_GE(chars, 7u);
}

TEST_F(RegistryFixture, OpenFailsOnMissingKeysAndTreesAreDeletedWhole) {
  CRegKey other;  // the other name of the same class
  EXPECT_EQ(other.Open(key, "Nope", KEY_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(other.m_hKey, nullptr);

  CRegistryKey deep;
  DWORD disposition = 0;
  // One call creates all three levels.
  ASSERT_EQ(deep.Create(key, "A\\B\\C", NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  deep.Close();
  EXPECT_EQ(deep.m_hKey, nullptr);
  // Windows refuses a plain delete of a key with subkeys, so C and B have to go before A.
  EXPECT_EQ(key.RecurseDeleteKey("A"), ERROR_SUCCESS);
  EXPECT_EQ(other.Open(key, "A", KEY_READ), ERROR_FILE_NOT_FOUND);
}

}  // namespace
