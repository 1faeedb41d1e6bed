# Makes the pictures of the themes window's buttons and menus into
# ${DK_THEMES_PICTURES_DIR} and lists them in DK_THEMES_PICTURES: 32 x 32
# and 16 x 16 bitmaps on white (the buttons draw white as their
# background), from the Tango icon set as Pictures.md describes them.
include(${CMAKE_CURRENT_LIST_DIR}/PictureTools.cmake)
set(DK_THEMES_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/themes-pictures)
set(DK_THEMES_PICTURES "")
foreach(name add_images add_folder archive new_theme theme_menu sort_menu sync_menu remove_image
             more add_template set_wallpaper sort add sync clear delete_file)
  list(APPEND DK_THEMES_PICTURES ${DK_THEMES_PICTURES_DIR}/tw_${name}.bmp)
endforeach()
dk_make_pictures(tw_ ${DK_THEMES_PICTURES_DIR} "${DK_THEMES_PICTURES}"
  "Making the themes window's pictures")
