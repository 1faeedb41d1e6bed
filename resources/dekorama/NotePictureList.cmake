# The desktop notes' pictures, by file: ${DK_NOTE_PICTURES} in
# ${DK_NOTE_PICTURES_DIR}. NotePictures.cmake makes them; a resource script
# that takes them in (Notes.rc, and Dekorama.rc through it) names them as
# its OBJECT_DEPENDS, so that it is compiled again when they change.
set(DK_NOTE_PICTURES_DIR ${CMAKE_BINARY_DIR}/note-pictures)
set(DK_NOTE_PICTURES "")
foreach(name clear bg_row save_item delete_item text_row font_row font_button no_icon delete save
             layout layout_button type_button)
  list(APPEND DK_NOTE_PICTURES ${DK_NOTE_PICTURES_DIR}/note_${name}.bmp)
endforeach()
