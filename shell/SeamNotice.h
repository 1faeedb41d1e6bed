// The notice by which a seam says that the window asked for is not in
// this build.
#ifndef SHELL_SEAMNOTICE_H
#define SHELL_SEAMNOTICE_H

// A brief notice naming the window (translated).
void ShowNotInBuildNotice(const char* window);

#endif  // SHELL_SEAMNOTICE_H
