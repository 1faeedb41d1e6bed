// The renderer's report of one RenderScript call: every element it
// skipped or could draw only in part, with the reason. The test tool and a
// debugger read it; the user never sees it.
#include "classlib/Core.h"

#ifndef RENDERER_RENDERREPORT_H
#define RENDERER_RENDERREPORT_H

// Starts an empty report.
void ResetRenderReport();
// One line: "<kind> element <number>: <reason>" (number counts the blocks
// of that kind from 1; 0 for the script as a whole).
void ReportElement(const char* kind, int number, const char* reason);

#ifdef _WIN32
// Hands the report to the debugger output and, when the environment
// variable "DK_PAINTRIX_REPORT" names a file, writes it there whole.
void PublishRenderReport();
#endif

#endif  // RENDERER_RENDERREPORT_H
