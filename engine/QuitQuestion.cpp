/*
 * Raises an interlocked counter for each quit question; the guard that takes it from 0 to 1 is
 * first, a later one takes its count back at once.
 */
#include "engine/QuitQuestion.h"

#include "engine/DesktopWindows.h"

namespace {

volatile LONG g_openQuestions = 0;

}  // namespace

CQuitQuestionGuard::CQuitQuestionGuard() {
  m_first = InterlockedIncrement(&g_openQuestions) == 1;
  if (m_first) return;
  InterlockedDecrement(&g_openQuestions);
  BringWindowToFront(FindBoxBeingAnswered(), 1);
}

CQuitQuestionGuard::~CQuitQuestionGuard() {
  if (m_first) InterlockedDecrement(&g_openQuestions);
}
