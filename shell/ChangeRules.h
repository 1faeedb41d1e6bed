// The decisions of the scheduler and of the change job as functions of
// their inputs (ticks, dates, lock state, memory, processor load, window
// titles), so that they can be tested without a desktop.
#ifndef SHELL_CHANGERULES_H
#define SHELL_CHANGERULES_H

#include <stdint.h>

// --- Scheduler pass -------------------------------------------------------

struct CSchedulerInput {
  int trayWindow;            // the tray window exists
  int themesWindowOpen;      // the open-themes-window counter is above 0
  int changePeriodically;    // "dkrm-changePeriodically"
  int changeAtStart;         // the one-shot change flag
  int imageCount;            // pictures in the collection
  unsigned periodMin;        // "dkrm-changePeriodMin" (0 counts as 30)
  uint32_t lastChangeTick;
  uint32_t now;              // GetTickCount
  int lockWatch;             // "dkrm-hideConfidDataInLock" on or a cover picture set
  int coverPicture;          // "dkrm-hideConBmpDataInLock2" names a picture
  int screensaverOrLocked;
  unsigned screensaverMode;  // "uint-changeWPInScrSaverMode"
  int screensaverPasses;     // change jobs run during this screensaver run
  int lockStateBefore;       // the lock state of the previous pass
  int newDay;                // the date changed since the previous pass
  int dayRedraw;             // a template asked to be redrawn on a new day
};

struct CSchedulerOutput {
  int postChange;            // post the change command
  int regenerate;            // set the change request to -3 first
  int coverAsSource;         // make the cover picture the wallpaper source
  int restoreUserSource;     // unlocked: the user's source comes back
  int fixPeriod;             // a period of 0 is stored as 30
  int lockState;             // the lock state from now on
  int resetPasses;           // set the screensaver passes to 0
  int waitMs;                // wait before the next pass; no longer than until a due change
  uint32_t nextChangeTick;
};

CSchedulerOutput RunSchedulerPass(const CSchedulerInput& in);

// --- Change job -----------------------------------------------------------

enum SkipReason { kNoSkip = 0, kSkipScreensaver, kSkipMemory, kSkipCpu, kSkipWindow };

struct CSkipInput {
  int lockWatch;             // as above: the screensaver rule is then left out
  int screensaverOrLocked;
  unsigned screensaverMode;
  int screensaverPasses;
  int memoryRule;            // "uint-skipChangeInMemDefic"
  unsigned memoryThreshold;  // percent
  double memoryUsage;        // percent
  int cpuRule;
  unsigned cpuThreshold;
  double cpuUsage;
  int windowRule;            // "uint-skipChangeInWndPresent" is not empty
  int windowFound;           // a visible window with a matching title exists
};

// The first rule that holds; *passes is the screensaver passes counter
// afterwards (raised while the screensaver runs, 0 when it does not).
SkipReason DecideSkip(const CSkipInput& in, int* passes);

// Memory in use, in percent of physical memory.
double MemoryUsagePercent(unsigned long long total, unsigned long long available);

// The balloon of a memory or processor skip: "<lead>\n<cause>: <usage>%"
// with two decimals, cut to the buffer.
void FormatSkipUsage(char* buffer, unsigned size, const char* lead, const char* cause,
                     double usage);

// A top-level window as the window rule sees it.
struct CWindowFacts {
  const char* title;
  int visible;
};

// The first visible window whose title matches the mask list ("*" and "?",
// separated by ";" or tabs), or -1.
int FindListedWindow(const CWindowFacts* windows, int count, const char* masks);

enum ChoiceOutcome { kChoiceStop = 0, kChoiceShow, kChoiceCurrentAgain };

// What the job does with the chosen position: -1 ends it (nothing to
// show), a position inside the collection is shown, any other value (the
// store was busy) draws the current source again.
ChoiceOutcome DecideChoice(int position, int imageCount);

// The job's mode from "dkrm-cycleType", the change request (-99 none) and
// whether there is a current wallpaper source: 1, -1, 0 or -2.
int ResolveChangeMode(int cycleType, int request, int hasCurrentSource);

// --- Screensaver ----------------------------------------------------------

// A target path the screensaver may ask for: absolute on a local drive
// ("X:\\..."), ending in ".bmp" (any case), without empty parts or parts
// made of dots and blanks only (".", "..", "..."), control characters or the
// characters Windows forbids in names ("/ : * ? \" < > |").
int IsAcceptableSaverPath(const char* path);

#endif  // SHELL_CHANGERULES_H
