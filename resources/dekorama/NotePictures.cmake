# Draws the pictures of the desktop notes with ImageMagick into
# ${DK_NOTE_PICTURES_DIR}; the target note_pictures makes them. All are
# 16 x 16 bitmaps on white:
#   note_clear.bmp        a grey cross (clear a history)
#   note_bg_row.bmp       a filled square (background colour row)
#   note_save_item.bmp    a green square (save)
#   note_delete_item.bmp  a red square (delete)
#   note_text_row.bmp     a grey "T" (text colour row)
#   note_font_row.bmp     a grey "F" (font row)
#   note_font_button.bmp  an "A" on a frame (font button)
#   note_no_icon.bmp      a grey frame with a diagonal (no icon), 48 x 48
#   note_delete.bmp, note_save.bmp, note_layout.bmp   red, green and black
#                         title-bar buttons
#   note_layout_button.bmp, note_type_button.bmp      the small buttons
# The five button pictures are bitmaps made into icons at run time: icon
# resources of several resource scripts in one program would share the
# numbers of their images.
find_program(DK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(DK_NOTE_PICTURES_DIR ${CMAKE_BINARY_DIR}/note-pictures)
set(DK_NOTE_PICTURES
  ${DK_NOTE_PICTURES_DIR}/note_clear.bmp
  ${DK_NOTE_PICTURES_DIR}/note_bg_row.bmp
  ${DK_NOTE_PICTURES_DIR}/note_save_item.bmp
  ${DK_NOTE_PICTURES_DIR}/note_delete_item.bmp
  ${DK_NOTE_PICTURES_DIR}/note_text_row.bmp
  ${DK_NOTE_PICTURES_DIR}/note_font_row.bmp
  ${DK_NOTE_PICTURES_DIR}/note_font_button.bmp
  ${DK_NOTE_PICTURES_DIR}/note_no_icon.bmp
  ${DK_NOTE_PICTURES_DIR}/note_delete.bmp
  ${DK_NOTE_PICTURES_DIR}/note_save.bmp
  ${DK_NOTE_PICTURES_DIR}/note_layout.bmp
  ${DK_NOTE_PICTURES_DIR}/note_layout_button.bmp
  ${DK_NOTE_PICTURES_DIR}/note_type_button.bmp)
set(B -type TrueColor)
add_custom_command(
  OUTPUT ${DK_NOTE_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DK_NOTE_PICTURES_DIR}
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -stroke "#606060" -strokewidth 2
          -draw "line 3,3 12,12" -draw "line 12,3 3,12" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_clear.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#4060C0" -draw "rectangle 2,2 13,13"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_bg_row.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#00B000" -draw "rectangle 2,2 13,13"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_save_item.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#D00000" -draw "rectangle 2,2 13,13"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_delete_item.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#A0A0A0" -draw "rectangle 2,2 13,4"
          -draw "rectangle 7,2 8,13" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_text_row.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#A0A0A0" -draw "rectangle 3,2 5,13"
          -draw "rectangle 3,2 12,4" -draw "rectangle 3,7 10,8"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_font_row.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill none -stroke black -draw "rectangle 0,0 15,15"
          -draw "line 4,12 8,3" -draw "line 8,3 12,12" -draw "line 6,9 10,9"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_font_button.bmp
  COMMAND ${DK_CONVERT} -size 48x48 "xc:#E0E0E0" -fill none -stroke "#808080" -strokewidth 2
          -draw "rectangle 1,1 46,46" -draw "line 4,44 44,4"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_no_icon.bmp
  COMMAND ${DK_CONVERT} -size 16x16 "xc:#E00000" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_delete.bmp
  COMMAND ${DK_CONVERT} -size 16x16 "xc:#00C000" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_save.bmp
  COMMAND ${DK_CONVERT} -size 16x16 "xc:#000000" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_layout.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#404040" -draw "rectangle 3,3 12,6"
          -draw "rectangle 3,9 12,12" ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_layout_button.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#404040" -draw "polygon 3,5 12,5 8,11"
          ${B} BMP3:${DK_NOTE_PICTURES_DIR}/note_type_button.bmp
  COMMENT "Drawing the pictures of the desktop notes"
  VERBATIM)
add_custom_target(note_pictures DEPENDS ${DK_NOTE_PICTURES})
