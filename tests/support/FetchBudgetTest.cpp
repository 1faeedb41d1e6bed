/*
 * Checks that CFetchBudget::Limit cuts a requested number of milliseconds down to what is left of
 * the calling thread's budget, and returns the request unchanged where no budget runs.
 */
#include "support/FetchBudget.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(FetchBudget, OneBudgetPerThreadThatInnerOnesJoin) {
  EXPECT_EQ(5000u, CFetchBudget::Limit(5000));
  {
    const CFetchBudget budget(2000);
    // The lower bound allows 200 ms to pass since the budget began.
    EXPECT_GE(CFetchBudget::Limit(5000), 1800u);
    EXPECT_LE(CFetchBudget::Limit(5000), 2000u);
    EXPECT_EQ(300u, CFetchBudget::Limit(300));
    {
      // An inner one neither lengthens nor restarts the running budget.
      const CFetchBudget inner(60000);
      EXPECT_LE(CFetchBudget::Limit(5000), 2000u);
    }
    EXPECT_LE(CFetchBudget::Limit(5000), 2000u);
    // Other threads have none.
    DWORD elsewhere = 0;
    std::thread([&elsewhere] { elsewhere = CFetchBudget::Limit(5000); }).join();
    EXPECT_EQ(5000u, elsewhere);
  }
  EXPECT_EQ(5000u, CFetchBudget::Limit(5000));
  const CFetchBudget spent(100);
  // Sleeping past the 100 ms leaves zero, not a wrapped negative number.
  Sleep(150);
  EXPECT_EQ(0u, CFetchBudget::Limit(5000));
}

}  // namespace
