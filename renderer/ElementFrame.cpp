/*
 * Reads an element's rectangle and opacity from its block and, for an interactive element with a
 * host, registers the rectangle as a zone. Either output pointer may be null.
 */
#include "renderer/ElementFrame.h"

#include <limits.h>

#include "renderer/ScriptKeys.h"
#include "support/HostServices.h"

int SaturatedAdd(int a, int b) {
  const long long sum = (long long)a + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return (int)sum;
}

int ReadElementFrame(const char* block, int* opacity, RECT* rectangle, IHostServices* host,
                     const char* defaultTooltip) {
  const int x = ReadKeyNumber(block, "X:(");
  const int y = ReadKeyNumber(block, "Y:(");
  const int w = ReadKeyNumber(block, "W:(");
  const int h = ReadKeyNumber(block, "H:(");
  RECT frame = {x, y, SaturatedAdd(x, w), SaturatedAdd(y, h)};
  if (rectangle != NULL) *rectangle = frame;

  // Read as text first, because a missing key means 100 while a written 0 means fully transparent;
  // ReadKeyNumber alone could not tell them apart.
  const CString opacityText = ReadKeyValue(block, "OPACITY:(");
  int value = 100;
  if (!opacityText.IsEmpty()) {
    value = ParseScriptNumber(opacityText);
    if (value < 0) value = 0;
    if (value > 100) value = 100;
  }
  if (opacity != NULL) *opacity = value;

  // Rectangle and opacity are already delivered, so leaving here skips only the zone.
  if (ReadKeyNumber(block, "INTERACTIVITY:(") == 0 || host == NULL) return 1;
  CString action = ReadKeyValue(block, "INTERACTIVITY_ACTION:(");
  if (action.IsEmpty())
    action = ReadTagValue(block, "<INTERACTIVITY_ACTION>", "</INTERACTIVITY_ACTION>");
  CString tooltip = ReadKeyValue(block, "INTERACTIVITY_TOOLTIP:(");
  if (tooltip.IsEmpty() && defaultTooltip != NULL) tooltip = defaultTooltip;
  // A tooltip alone makes the action non-empty, so an element without an action still gets a zone.
  if (!tooltip.IsEmpty()) action += "<TOOLTIP>" + tooltip + "</TOOLTIP>";
  if (!action.IsEmpty()) host->AddZone(&frame, action);
  return 1;
}
