// The change job: one run of choosing the next wallpaper and showing it,
// on a thread of its own, at most one at a time; the scheduler thread that
// asks for it; and the regeneration at exit.
#ifndef SHELL_CHANGEJOB_H
#define SHELL_CHANGEJOB_H

#include "classlib/Core.h"

// One job: 1 when a picture was chosen and handed on, 0 when it ended early
// (another job runs, a skip rule held, nothing to show).
int ChangeWallpaperJob(void* ignored);
// Starts a job on a new thread.
void StartChangeJob();
// The next (32933), previous (32934) and random (32944) commands: the
// tray window's change request, then a job is asked for.
void RequestChange(UINT command);
// Command 32945: periodic change on or off.
void ToggleChangePeriodically();
// Draws the current wallpaper once more for the exit when the options ask
// for it (without notes, without clocks), on the calling thread. A job
// that runs is waited for first, at most 30 s with messages handled, so
// that none outlives the tray window.
void RegenerateOnExit(int final);

// The scheduler thread: the periodic change, the lock watch, the
// screensaver mode, a new day, the tray tip. It waits on the settings'
// scheduler event between its passes and ends with the tray window.
UINT __cdecl BackgroundWatcherThread(LPVOID ignored);
// Waits, handling sent messages, up to timeoutMs for the scheduler to end
// (at once when none runs): it removes the desktop hook on its way out,
// which the process's end would otherwise cut short.
void WaitForSchedulerEnd(DWORD timeoutMs);
// When update checks are on: the start and change counts as the query's
// statistics, and a check when the last one is old enough. At start and
// on each new day.
void StartUpdateCheckWithStatistics();

// The desktop's shell view (the "SHELLDLL_DefView" child of "Progman"),
// cached, else the desktop list view.
HWND FindDesktopShellView();
// Binds the desktop double-click hook of DKPinlet to the shell view and
// the tray window (argument: its handle); a balloon tells when it fails.
UINT __cdecl BindDesktopHook(LPVOID trayWindow);

// Whether the screensaver runs or the desktop is locked, as the scheduler
// and the job ask it: the system's answer unless a test put its own probe
// in place. SetScreenSaverProbe returns the probe it replaced; null puts the
// system's back.
typedef BOOL (*ScreenSaverProbe)();
ScreenSaverProbe SetScreenSaverProbe(ScreenSaverProbe probe);
BOOL ProbeScreenSaverOrLocked();

// Change jobs run while the screensaver or the locked desktop was seen.
extern volatile int g_screensaverPasses;

#endif  // SHELL_CHANGEJOB_H
