/*
 * Registers the first CFetchBudget opened on a thread in a per-thread slot; nested ones leave that
 * slot alone, and Limit reads it to shorten a timeout.
 */
#include "support/FetchBudget.h"

#include "classlib/ThreadSlot.h"

namespace {

CThreadSlot<CFetchBudget>& RunningBudget() {
  static CThreadSlot<CFetchBudget> slot;
  return slot;
}

}  // namespace

CFetchBudget::CFetchBudget(DWORD milliseconds)
    : m_started(GetTickCount()), m_length(milliseconds), m_own(RunningBudget().Get() == NULL) {
  if (m_own) RunningBudget().Set(this);
}

CFetchBudget::~CFetchBudget() {
  if (m_own) RunningBudget().Set(NULL);
}

DWORD CFetchBudget::Limit(DWORD limitMs) {
  const CFetchBudget* budget = RunningBudget().Get();
  if (budget == NULL) return limitMs;
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
  const DWORD spent = GetTickCount() - budget->m_started;
  const DWORD left = spent >= budget->m_length ? 0 : budget->m_length - spent;
  return left < limitMs ? left : limitMs;
}
