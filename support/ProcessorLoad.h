// The processor load, in percent, from two samples of the processors' idle
// time taken a measured interval apart.
#include "classlib/Core.h"

#ifndef SUPPORT_PROCESSORLOAD_H
#define SUPPORT_PROCESSORLOAD_H

// idleBefore and idleAfter: the idle time summed over all processors, in
// 100-nanosecond units; elapsed: the wall-clock time between the samples in
// the same units. The busy share of processors x elapsed, clamped to
// 0..100; 0 when nothing can be measured (no processor, no time passed).
double ComputeProcessorLoad(ULONGLONG idleBefore, ULONGLONG idleAfter, int processors,
                            ULONGLONG elapsed);

// A percentage read from elsewhere, clamped to 0..100.
double ClampPercent(double percent);

#endif  // SUPPORT_PROCESSORLOAD_H
