#include "engine/ZoneNoteEditor.h"

#include <atomic>

namespace {

std::atomic<const CZoneNoteEditor*> g_editor(nullptr);

}  // namespace

CZoneNote::CZoneNote()
    : icon(999),
      text(0),
      background(0),
      noColorSelect(0),
      titleDisabled(0),
      noSize(0),
      noMove(0),
      noIcon(0),
      fullWindowEdit(0) {
  SetRectEmpty(&rect);
}

const CZoneNoteEditor* SetZoneNoteEditor(const CZoneNoteEditor* editor) {
  return g_editor.exchange(editor);
}

const CZoneNoteEditor* GetZoneNoteEditor() { return g_editor.load(); }
