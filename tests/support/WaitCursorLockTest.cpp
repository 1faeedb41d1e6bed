#include "support/WaitCursorLock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A lock that counts how often it is held.
class CCountingLock : public CSyncObject {
 public:
  BOOL Lock(DWORD) override {
    ++held;
    return TRUE;
  }
  BOOL Unlock() override {
    --held;
    return TRUE;
  }
  int held = 0;
};

TEST(WaitCursorLock, LocksTwiceAndReleasesEachLockOnce) {
  CCountingLock object;
  {
    CWaitCursorLock lock(&object, TRUE, CWaitCursorLock::kKeepCursor);
    EXPECT_EQ(2, object.held);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(1, lock.m_ownLock);
  }
  EXPECT_EQ(0, object.held);
  {
    CWaitCursorLock lock(&object, FALSE, CWaitCursorLock::kKeepCursor);
    EXPECT_EQ(0, object.held);
  }
  EXPECT_EQ(0, object.held);
  { CWaitCursorLock lock(NULL, TRUE, CWaitCursorLock::kKeepCursor); }
}

TEST(WaitCursorLock, WorksOnARecursiveCriticalSection) {
  CCriticalSection section;
  { CWaitCursorLock lock(&section, TRUE, CWaitCursorLock::kKeepCursor); }
  // Fully released: the section can be taken and given back again.
  EXPECT_TRUE(section.Lock());
  EXPECT_TRUE(section.Unlock());
}

TEST(WaitCursorLock, KeepsTheCursorAtLeastTheMinimumTime) {
  const auto start = std::chrono::steady_clock::now();
  {
    CWaitCursorLock lock(NULL, FALSE, CWaitCursorLock::kWaitCursor);
    lock.m_minShowTime = 100;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The lock measures with the tick count, which may step by up to 16 ms.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 100 - 16);
}

#ifdef _WIN32
TEST(WaitCursorLock, ShowsTheWaitCursorAndRestoresThePreviousOne) {
  HCURSOR arrow = LoadCursor(NULL, IDC_ARROW);
  HCURSOR wait = LoadCursor(NULL, IDC_WAIT);
  SetCursor(arrow);
  {
    CWaitCursorLock lock(NULL, FALSE, CWaitCursorLock::kWaitCursor);
    EXPECT_EQ(wait, GetCursor());
  }
  EXPECT_EQ(arrow, GetCursor());
  {
    CWaitCursorLock lock(NULL, FALSE, CWaitCursorLock::kKeepCursor);
    SetCursor(wait);  // changed by someone else while the lock lives
  }
  EXPECT_EQ(wait, GetCursor());  // left alone
  SetCursor(arrow);
  { CWaitCursorLock lock(NULL, FALSE, 31999); }  // no such cursor resource
  EXPECT_EQ(arrow, GetCursor());
}
#endif

}  // namespace
