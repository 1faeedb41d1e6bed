# Makes the program's pictures into ${DK_PROGRAM_PICTURES_DIR} and lists
# them in DK_PROGRAM_PICTURES: the icons, the 16 x 16 strip of the image
# list and the tray menu's pictures, from the Tango icon set as Pictures.md
# describes them, and two drawn by ImageMagick here:
#   dk_dropdown.bmp   12 x 12 drop-down arrow on white
#   logo.jpg          the About box's picture (lies beside the program)
include(${CMAKE_CURRENT_LIST_DIR}/PictureTools.cmake)
set(DK_PROGRAM_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(DK_PROGRAM_PICTURES
  ${DK_PROGRAM_PICTURES_DIR}/dk_main.ico
  ${DK_PROGRAM_PICTURES_DIR}/dk_changing.ico
  ${DK_PROGRAM_PICTURES_DIR}/dk_busy.ico
  ${DK_PROGRAM_PICTURES_DIR}/dk_update.ico
  ${DK_PROGRAM_PICTURES_DIR}/dk_imagelist.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_dropdown.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_menu_options.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_menu_help.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_menu_about.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_menu_list.bmp
  ${DK_PROGRAM_PICTURES_DIR}/dk_menu_clocks.bmp
  ${DK_PROGRAM_PICTURES_DIR}/logo.jpg)
dk_make_pictures(dk_ ${DK_PROGRAM_PICTURES_DIR} "${DK_PROGRAM_PICTURES}"
  "Making the program's pictures"
  COMMAND ${DK_CONVERT} -size 12x12 xc:white -fill black -draw "polygon 2,4 9,4 5,8"
          -type TrueColor BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_dropdown.bmp
  COMMAND ${DK_CONVERT} -size 384x163 "gradient:#0050B4-#00B4A0" -fill "#F0F000"
          -draw "circle 300,50 330,50" -fill "#003040" -draw "polygon 0,163 120,70 220,163"
          -fill "#005060" -draw "polygon 140,163 260,90 384,163" -quality 90
          ${DK_PROGRAM_PICTURES_DIR}/logo.jpg)
