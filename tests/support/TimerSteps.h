// Steps of a window test run one after another from thread timers, each
// inside whatever modal loop runs on the thread when its timer fires.
#ifndef TESTS_SUPPORT_TIMERSTEPS_H
#define TESTS_SUPPORT_TIMERSTEPS_H

#include <windows.h>

#include <functional>
#include <vector>

namespace timer_steps {

inline std::vector<std::function<void()>>& Pending() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

inline UINT& Interval() {
  static UINT ms = 100;
  return ms;
}

// The timer of the next step, 0 when none waits.
inline UINT_PTR& Current() {
  static UINT_PTR timer = 0;
  return timer;
}

inline void Cancel() {
  if (Current() != 0) ::KillTimer(NULL, Current());
  Current() = 0;
}

inline void CALLBACK RunNext(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(NULL, timer);
  if (timer != Current()) return;  // left from steps since replaced or stopped
  Current() = 0;
  std::vector<std::function<void()>>& steps = Pending();
  if (steps.empty()) return;
  std::function<void()> step = steps.front();
  steps.erase(steps.begin());
  step();
  if (!steps.empty()) Current() = ::SetTimer(NULL, 0, Interval(), RunNext);
}

}  // namespace timer_steps

// Runs the first step firstMs after the call, each next one intervalMs
// after the one before it ends; steps still waiting from an earlier call
// are dropped.
inline void RunTimerSteps(std::vector<std::function<void()>> steps, UINT firstMs,
                          UINT intervalMs) {
  timer_steps::Cancel();
  timer_steps::Pending() = std::move(steps);
  timer_steps::Interval() = intervalMs;
  timer_steps::Current() = ::SetTimer(NULL, 0, firstMs, timer_steps::RunNext);
}

// Drops the steps that have not run yet.
inline void StopTimerSteps() {
  timer_steps::Cancel();
  timer_steps::Pending().clear();
}

// TRUE once every step has run.
inline bool TimerStepsDone() { return timer_steps::Pending().empty(); }

#endif  // TESTS_SUPPORT_TIMERSTEPS_H
