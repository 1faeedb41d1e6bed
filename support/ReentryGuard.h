// The re-entry guard: refuses an operation while it already runs, on the
// same thread (through a nested message loop) or on another one.
#include "classlib/Core.h"

#ifndef SUPPORT_REENTRYGUARD_H
#define SUPPORT_REENTRYGUARD_H

// Tag of the constructor that enters only when the counter is idle.
enum ReentryTryEnter { kReentryTryEnter };

// A scoped hold on a counter owned by the guarded code (a member of a window
// or a static LONG, 0 while the operation is idle). A guarded operation
// builds the guard with kReentryTryEnter and returns at once, doing nothing,
// when IsEntered() is FALSE:
//
//   static LONG s_running = 0;
//   CReentryGuard guard(&s_running, kReentryTryEnter);
//   if (!guard.IsEntered()) return 0;
//
// The test and the entry are one interlocked step, so two threads never both
// pass; leaving the scope by any way makes the operation available again.
class CReentryGuard {
 public:
  // Enters unconditionally: the counter is raised whatever its value.
  explicit CReentryGuard(LONG* counter);
  // Enters only when the counter is 0 (it then becomes 1); otherwise the
  // guard holds nothing and the counter is left alone.
  CReentryGuard(LONG* counter, ReentryTryEnter);
  ~CReentryGuard();
  CReentryGuard(const CReentryGuard&) = delete;
  CReentryGuard& operator=(const CReentryGuard&) = delete;

  // TRUE while this guard holds its counter.
  BOOL IsEntered() const { return m_counter != NULL; }

 private:
  LONG* m_counter;
};

#endif  // SUPPORT_REENTRYGUARD_H
