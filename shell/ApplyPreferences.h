// What OK and Apply of the Preferences do: the side effects of every apply
// group with a changed option, then the save; and starting the slide-show
// screensaver DKSaver.
#ifndef SHELL_APPLYPREFERENCES_H
#define SHELL_APPLYPREFERENCES_H

class COptionsDialog;

// The finish callback of the Preferences. code 1 (OK or Apply) runs the
// changed groups' side effects and saves; anything else (Cancel) does
// nothing. 1 when the tree must be rebuilt (the language or the template
// list changed), else 0.
int __stdcall ApplyPreferences(int closing, int code, COptionsDialog* dialog);

// Starts DKSaver of the program folder with "/i /t=<image time> /e=<template
// mode>", and " /d" when not interactive (after a change of the image time).
// When interactive and it cannot start, says so. Returns 1.
int InstallScreensaver(int interactive);

// The "Install screensaver" link: InstallScreensaver (1); returns 0.
int __stdcall OnInstallScreensaver(int context, COptionsDialog* dialog);

#endif  // SHELL_APPLYPREFERENCES_H
