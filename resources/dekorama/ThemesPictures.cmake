# Draws the pictures of the themes window's buttons and menus with
# ImageMagick into ${DK_THEMES_PICTURES_DIR} and lists them in
# DK_THEMES_PICTURES: plain 32 x 32 or 16 x 16 symbols on white (the
# buttons draw white as their background).
find_program(DK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(DK_THEMES_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/themes-pictures)

# name size colour drawing
set(DK_THEMES_PICTURE_LIST
  "tw_add_images|32|#2070C0|rectangle 4,8 27,25"
  "tw_add_folder|32|#C09020|polygon 3,10 12,10 15,13 28,13 28,26 3,26"
  "tw_archive|32|#806040|rectangle 7,4 24,28"
  "tw_new_theme|32|#20A040|circle 16,16 16,5"
  "tw_theme_menu|32|#C03030|rectangle 6,6 25,25"
  "tw_sort_menu|32|#6040A0|polygon 5,26 16,5 27,26"
  "tw_sync_menu|32|#2090A0|circle 16,16 16,6"
  "tw_remove_image|16|#C03030|rectangle 3,3 12,12"
  "tw_more|16|#404040|circle 8,8 8,3"
  "tw_add_template|16|#20A040|rectangle 3,7 12,8"
  "tw_set_wallpaper|16|#2070C0|rectangle 2,4 13,11"
  "tw_sort|16|#6040A0|polygon 2,13 8,2 13,13"
  "tw_add|16|#20A040|rectangle 7,2 8,13"
  "tw_sync|16|#2090A0|circle 8,8 8,3"
  "tw_clear|16|#A0A0A0|rectangle 3,3 12,12"
  "tw_delete_file|16|#802020|rectangle 4,2 11,13")

set(DK_THEMES_PICTURES "")
set(DK_THEMES_COMMANDS "")
foreach(entry ${DK_THEMES_PICTURE_LIST})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(GET parts 2 colour)
  list(GET parts 3 drawing)
  set(file ${DK_THEMES_PICTURES_DIR}/${name}.bmp)
  list(APPEND DK_THEMES_PICTURES ${file})
  list(APPEND DK_THEMES_COMMANDS
    COMMAND ${DK_CONVERT} -size ${size}x${size} xc:white -fill ${colour} -draw ${drawing}
            -type TrueColor BMP3:${file})
endforeach()

add_custom_command(
  OUTPUT ${DK_THEMES_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DK_THEMES_PICTURES_DIR}
  ${DK_THEMES_COMMANDS}
  COMMENT "Drawing the themes window's pictures"
  VERBATIM)
