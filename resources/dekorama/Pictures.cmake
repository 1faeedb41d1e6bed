# Draws the program's pictures with ImageMagick into ${DK_PROGRAM_PICTURES_DIR}
# and lists them in DK_PROGRAM_PICTURES:
#   dk_main.ico       the program's icon: a blue-green landscape frame (32, 16)
#   dk_changing.ico   the same in amber: a wallpaper is being made
#   dk_busy.ico       grey with a dark frame: the collection is being worked on
#   dk_update.ico     a white arrow on blue: an update check is in progress
#   dk_imagelist.bmp  the 16 x 16 picture strip of the image list (96 pictures)
#   dk_dropdown.bmp   12 x 12 drop-down arrow on white
#   dk_menu_*.bmp     16 x 16 pictures of the tray menu: options (a cog-like
#                     ring), help (a question mark), about (an "i"), the
#                     wallpapers list (stacked frames) and clocks (a dial)
#   logo.jpg          the About box's picture (lies beside the program)
find_program(DK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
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

# The tree glyphs come first (0 collapsed and 1 expanded button, 2 branch,
# 3 last branch, 4 line through), then one square per picture, its hue
# stepping round.
set(DK_STRIP_DRAW -fill white -stroke "#808080"
    -draw "rectangle 4,4 12,12" -draw "rectangle 20,4 28,12"
    -stroke black -draw "line 6,8 10,8" -draw "line 8,6 8,10" -draw "line 22,8 26,8"
    -stroke "#808080" -draw "line 40,0 40,15" -draw "line 40,8 47,8"
    -draw "line 56,0 56,8" -draw "line 56,8 63,8" -draw "line 72,0 72,15" -stroke none)
foreach(i RANGE 5 95)
  math(EXPR left "${i} * 16 + 2")
  math(EXPR right "${i} * 16 + 13")
  math(EXPR hue "(${i} * 37) % 360")
  list(APPEND DK_STRIP_DRAW -fill "hsl(${hue},75%,45%)" -draw "rectangle ${left},2 ${right},13")
endforeach()

add_custom_command(
  OUTPUT ${DK_PROGRAM_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DK_PROGRAM_PICTURES_DIR}
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#00B4A0" -fill "#0050B4" -draw "rectangle 0,20 31,31"
          -fill "#F0F000" -draw "circle 22,9 26,9" -fill none -stroke "#003040"
          -draw "rectangle 0,0 31,31" -define icon:auto-resize=32,16
          ${DK_PROGRAM_PICTURES_DIR}/dk_main.ico
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#F0A000" -fill "#B45000" -draw "rectangle 0,20 31,31"
          -fill none -stroke "#402000" -draw "rectangle 0,0 31,31" -define icon:auto-resize=32,16
          ${DK_PROGRAM_PICTURES_DIR}/dk_changing.ico
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#A0A0A0" -fill none -stroke "#303030"
          -draw "rectangle 0,0 31,31" -draw "line 4,16 27,16" -define icon:auto-resize=32,16
          ${DK_PROGRAM_PICTURES_DIR}/dk_busy.ico
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#2060D0" -fill white
          -draw "polygon 16,4 27,16 20,16 20,28 12,28 12,16 5,16" -fill none -stroke "#102040"
          -draw "rectangle 0,0 31,31" -define icon:auto-resize=32,16
          ${DK_PROGRAM_PICTURES_DIR}/dk_update.ico
  COMMAND ${DK_CONVERT} -size 1536x16 xc:white ${DK_STRIP_DRAW}
          -type TrueColor BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_imagelist.bmp
  COMMAND ${DK_CONVERT} -size 12x12 xc:white -fill black -draw "polygon 2,4 9,4 5,8"
          -type TrueColor BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_dropdown.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#707070" -draw "circle 8,8 8,1"
          -fill white -draw "circle 8,8 8,5" -type TrueColor
          BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_menu_options.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#0050B4" -draw "circle 8,8 8,1"
          -fill white -draw "rectangle 7,10 9,12" -draw "rectangle 5,4 10,6"
          -draw "rectangle 8,6 10,8" -type TrueColor
          BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_menu_help.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#00A050" -draw "circle 8,8 8,1"
          -fill white -draw "rectangle 7,3 9,4" -draw "rectangle 7,6 9,12" -type TrueColor
          BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_menu_about.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#00B4A0" -stroke "#003040"
          -draw "rectangle 1,1 11,9" -draw "rectangle 4,6 14,14" -type TrueColor
          BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_menu_list.bmp
  COMMAND ${DK_CONVERT} -size 16x16 xc:white -fill "#F0F0D0" -stroke "#404040"
          -draw "circle 8,8 8,1" -draw "line 8,8 8,3" -draw "line 8,8 12,8" -type TrueColor
          BMP3:${DK_PROGRAM_PICTURES_DIR}/dk_menu_clocks.bmp
  COMMAND ${DK_CONVERT} -size 384x163 "gradient:#0050B4-#00B4A0" -fill "#F0F000"
          -draw "circle 300,50 330,50" -fill "#003040" -draw "polygon 0,163 120,70 220,163"
          -fill "#005060" -draw "polygon 140,163 260,90 384,163" -quality 90
          ${DK_PROGRAM_PICTURES_DIR}/logo.jpg
  COMMENT "Drawing the program's pictures"
  VERBATIM)
