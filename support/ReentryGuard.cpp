/*
 * Raises a caller's counter for one scope; m_counter stays null when nothing was entered, so the
 * destructor lowers only what was raised.
 */
#include "support/ReentryGuard.h"

CReentryGuard::CReentryGuard(LONG* counter) : m_counter(counter) {
  if (m_counter) InterlockedIncrement(m_counter);
}

CReentryGuard::CReentryGuard(LONG* counter, ReentryTryEnter) : m_counter(NULL) {
  if (counter && InterlockedCompareExchange(counter, 1, 0) == 0) m_counter = counter;
}

CReentryGuard::~CReentryGuard() {
  if (m_counter) InterlockedDecrement(m_counter);
}
