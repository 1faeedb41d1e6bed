// A yes-or-no test that may block (a connection check of the network) run
// on a worker thread of its own, so that the caller waits no longer than
// its own limit; a test that outlives the wait ends by itself and its
// answer is dropped.
#ifndef SUPPORT_BOUNDEDCHECK_H
#define SUPPORT_BOUNDEDCHECK_H

#include "classlib/Core.h"

#ifdef _WIN32

typedef BOOL (*BlockingCheck)(const char* address);

// TRUE when check(address) answered TRUE within limitMs (INFINITE: no
// limit). FALSE when it answered FALSE, took longer, or no worker could be
// started. The worker holds the module of this code (the caller's, which
// links it) loaded until it ends.
BOOL RunCheckWithin(BlockingCheck check, const char* address, DWORD limitMs);

#endif  // _WIN32

#endif  // SUPPORT_BOUNDEDCHECK_H
