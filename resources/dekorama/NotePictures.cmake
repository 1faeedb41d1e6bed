# Makes the pictures of the desktop notes into ${DK_NOTE_PICTURES_DIR};
# the target note_pictures makes them. 16 x 16 bitmaps on white (the
# picture that stands for no icon 48 x 48), from the Tango icon set as
# Pictures.md describes them. The five button pictures (the title bar's
# delete, save and layout buttons, the layout and type buttons) are
# bitmaps made into icons at run time: icon resources of several resource
# scripts in one program would share the numbers of their images.
include(${CMAKE_CURRENT_LIST_DIR}/PictureTools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NotePictureList.cmake)
dk_make_pictures(note_ ${DK_NOTE_PICTURES_DIR} "${DK_NOTE_PICTURES}"
  "Making the pictures of the desktop notes")
add_custom_target(note_pictures DEPENDS ${DK_NOTE_PICTURES})
