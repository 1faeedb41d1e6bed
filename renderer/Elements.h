// The three kinds of template element, each drawn by its pass of
// RenderScript from its block text.
#include "classlib/Core.h"

#ifndef RENDERER_ELEMENTS_H
#define RENDERER_ELEMENTS_H

class IHostServices;

// What every element of one call draws with: the call's display context,
// the caller's canvas (not selected anywhere between elements) and the
// host (may be null).
struct CRenderPass {
  HDC display;
  HBITMAP canvas;
  IHostServices* host;
};

// number counts the blocks of the element's kind from 1 (for the report).
void DrawCalendarElement(const CString& block, const CRenderPass& pass, int number);
void DrawTextElement(const CString& block, const CRenderPass& pass, int number);
void DrawImageElement(const CString& block, const CRenderPass& pass, int number);

// Tests swap in their own connection test for network pictures (null:
// the system's again).
typedef BOOL (*ConnectionCheckFn)(const char* address);
void SetConnectionCheckForTests(ConnectionCheckFn check);

#endif  // RENDERER_ELEMENTS_H
