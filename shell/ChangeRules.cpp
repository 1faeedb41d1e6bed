#include "shell/ChangeRules.h"

#include <stdio.h>
#include <string.h>

#include "support/Paths.h"
#include "support/TextHelpers.h"

namespace {

const unsigned kDefaultPeriodMin = 30;
const uint32_t kMinuteMs = 60000;
const int kWaitMs = 60000;
const int kLockWatchWaitMs = 10000;
const int kScreensaverWaitMs = 20000;
// The shortest wait before a change that is due soon: passes do not come
// closer together than this.
const int kDueWaitMinMs = 250;
const int kRequestNone = -99;

// A path part of dots and blanks only, with a dot.
bool IsDotsPart(const char* part, size_t length) {
  bool dot = false;
  for (size_t i = 0; i < length; ++i) {
    if (part[i] != '.' && part[i] != ' ') return false;
    dot = dot || part[i] == '.';
  }
  return dot;
}

}  // namespace

CSchedulerOutput RunSchedulerPass(const CSchedulerInput& in) {
  CSchedulerOutput out = {};
  out.lockState = in.lockStateBefore;
  out.waitMs = in.lockWatch ? kLockWatchWaitMs : kWaitMs;
  out.fixPeriod = in.periodMin == 0;
  const unsigned period = in.periodMin == 0 ? kDefaultPeriodMin : in.periodMin;
  out.nextChangeTick = in.lastChangeTick + period * kMinuteMs;
  int32_t dueInMs = 0;  // a change not yet due: the time until it is
  if (in.trayWindow && !in.themesWindowOpen) {
    if ((in.changePeriodically || in.changeAtStart) && in.imageCount > 0) {
      const int32_t due = (int32_t)(out.nextChangeTick - in.now);
      if (due <= 0) {
        out.postChange = 1;
      } else {
        dueInMs = due;
      }
    }
    if (in.lockWatch) {
      out.lockState = in.screensaverOrLocked ? 1 : 0;
      if (out.lockState != in.lockStateBefore) {
        if (in.screensaverMode != 2) {
          out.regenerate = 1;
          // While locked the cover picture is the source; at unlock the
          // user's own comes back.
          out.coverAsSource = in.coverPicture && out.lockState == 1;
          out.restoreUserSource = in.coverPicture && out.lockState == 0;
        }
        out.postChange = 1;
      }
    } else if (in.screensaverMode == 2) {
      out.waitMs = kScreensaverWaitMs;
      if (in.screensaverOrLocked) {
        if (in.screensaverPasses == 0) out.postChange = 1;
      } else {
        out.resetPasses = 1;
      }
    }
  }
  if (in.newDay && in.dayRedraw && in.trayWindow) {
    out.regenerate = 1;
    out.postChange = 1;
  }
  // A change due before the usual wait ends (the one at start, a short
  // period) wakes the next pass on time.
  if (dueInMs > 0 && dueInMs < out.waitMs) {
    out.waitMs = dueInMs < kDueWaitMinMs ? kDueWaitMinMs : (int)dueInMs;
  }
  return out;
}

SkipReason DecideSkip(const CSkipInput& in, int* passes) {
  int counter = passes != nullptr ? *passes : 0;
  SkipReason reason = kNoSkip;
  if (!in.lockWatch) {
    if (in.screensaverOrLocked) {
      if (in.screensaverMode == 0 || (in.screensaverMode == 2 && counter > 0)) {
        reason = kSkipScreensaver;
      } else {
        ++counter;
      }
    } else {
      counter = 0;
    }
  }
  if (reason == kNoSkip && in.memoryRule && in.memoryUsage > (double)in.memoryThreshold) {
    reason = kSkipMemory;
  }
  if (reason == kNoSkip && in.cpuRule && in.cpuUsage > (double)in.cpuThreshold) {
    reason = kSkipCpu;
  }
  if (reason == kNoSkip && in.windowRule && in.windowFound) reason = kSkipWindow;
  if (passes != nullptr) *passes = counter;
  return reason;
}

double MemoryUsagePercent(unsigned long long total, unsigned long long available) {
  if (total == 0) return 0.0;
  if (available > total) available = total;
  return (double)(total - available) * 100.0 / (double)total;
}

int ResolveChangeMode(int cycleType, int request, int hasCurrentSource) {
  int mode = request != kRequestNone ? request : cycleType;
  if (mode == -3) mode = -2;
  if (mode == -2 && !hasCurrentSource) mode = cycleType;
  return mode;
}

void FormatSkipUsage(char* buffer, unsigned size, const char* lead, const char* cause,
                     double usage) {
  if (buffer == nullptr || size == 0) return;
  snprintf(buffer, size, "%s\n%s: %.2f%%", lead ? lead : "", cause ? cause : "", usage);
}

int FindListedWindow(const CWindowFacts* windows, int count, const char* masks) {
  if (windows == nullptr || masks == nullptr || *masks == 0) return -1;
  for (int i = 0; i < count; ++i) {
    if (!windows[i].visible || windows[i].title == nullptr) continue;
    if (MatchesMaskList(windows[i].title, masks)) return i;
  }
  return -1;
}

ChoiceOutcome DecideChoice(int position, int imageCount) {
  if (position == -1) return kChoiceStop;
  if (position >= 0 && position < imageCount) return kChoiceShow;
  return kChoiceCurrentAgain;
}

int IsAcceptableSaverPath(const char* path) {
  if (path == nullptr) return 0;
  const size_t length = strlen(path);
  if (length < 8) return 0;  // "X:\\a.bmp" at the least
  const char drive = path[0];
  if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))) return 0;
  if (path[1] != ':' || path[2] != '\\') return 0;
  if (!MatchesWildcardNoCase(path + length - 4, ".bmp")) return 0;
  // Past the drive, none of the characters Windows forbids in names: a
  // ":" there would name a stream of another file.
  for (size_t i = 0; i < length; ++i) {
    if ((unsigned char)path[i] < 32) return 0;
    if (i >= 2 && strchr("/:*?\"<>|", path[i])) return 0;
  }
  // A part named like a device ("nul.bmp", "con", "com1.x") would send the
  // picture to that device.
  if (HasDeviceNamePart(path + 3)) return 0;
  // Every part between backslashes: none empty, and none made of dots
  // and blanks only (".", "..", "...", ". "), which Windows reads as this
  // folder or its parent once it drops trailing dots and blanks.
  size_t start = 3;
  while (start <= length) {
    size_t end = start;
    while (end < length && path[end] != '\\') ++end;
    if (end == start || IsDotsPart(path + start, end - start)) return 0;
    start = end + 1;
  }
  return 1;
}
