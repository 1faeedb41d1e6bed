#include "support/ProcessorLoad.h"

double ClampPercent(double percent) {
  if (!(percent > 0.0)) return 0.0;  // also NaN
  return percent > 100.0 ? 100.0 : percent;
}

double ComputeProcessorLoad(ULONGLONG idleBefore, ULONGLONG idleAfter, int processors,
                            ULONGLONG elapsed) {
  if (processors <= 0 || elapsed == 0) return 0.0;
  // A counter that went backwards counts as fully idle rather than busy.
  if (idleAfter < idleBefore) return 0.0;
  const double capacity = (double)elapsed * (double)processors;
  const double idle = (double)(idleAfter - idleBefore);
  return ClampPercent(100.0 - idle * 100.0 / capacity);
}
