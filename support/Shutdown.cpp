/*
 * Keeps the flag in a function static, so all callers share one int.
 */
#include "support/Shutdown.h"

int* GetShutdownFlag() {
  static int flag = 0;
  return &flag;
}
