/*
 * Decides the outcome by a fixed order of tests, the first match winning: a zone hit outranks a
 * new note, and acting on the result is left to the caller.
 */
#include "shell/DesktopClick.h"

namespace {

bool ModifierHeld(const CDesktopClick& click) {
  switch (click.modifierOption) {
    case 1: return click.shiftDown != 0;
    case 2: return click.ctrlDown != 0;
    case 3: return click.altDown != 0;
    default: return true;
  }
}

}  // namespace

int FindZoneAt(const CZoneBox* zones, int count, int x, int y) {
  if (zones == nullptr) return -1;
  // Backwards, so with zones 0 and 1 both around the point the result is 1.
  for (int i = count - 1; i >= 0; --i) {
    const CZoneBox& box = zones[i];
    if (box.left < x && x < box.right && box.top < y && y < box.bottom) return i;
  }
  return -1;
}

DesktopClickOutcome DecideDesktopClick(const CDesktopClick& click, const CZoneBox* zones,
                                       int count, int* zone) {
  if (zone != nullptr) *zone = -1;
  if (click.foreignWallpaper) return kClickIgnored;
  if (!click.hover && !ModifierHeld(click)) return kClickNothing;
  if (click.lParam != 0) return kClickNothing;
  const int hit = click.skipZones ? -1 : FindZoneAt(zones, count, click.x, click.y);
  if (hit >= 0) {
    if (zone != nullptr) *zone = hit;
    return kClickZone;
  }
  // Reached without a zone hit: disabled notes stop new notes here, yet zones above still react.
  if (click.hover || click.notesDisabled) return kClickNothing;
  return click.changeJobRunning ? kClickBusyBalloon : kClickNewNote;
}
