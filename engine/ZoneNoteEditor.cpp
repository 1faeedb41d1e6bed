/*
 * Forwards note requests through one process-wide pointer; without an editor, RunNoteAction gets 0
 * and writes nothing.
 */
#include "engine/ZoneNoteEditor.h"

namespace {

int (*g_editor)(CZoneNoteRequest& request) = NULL;

}  // namespace

int RunZoneNoteEditor(CZoneNoteRequest& request) { return g_editor ? g_editor(request) : 0; }

void SetZoneNoteEditor(int (*editor)(CZoneNoteRequest& request)) { g_editor = editor; }
