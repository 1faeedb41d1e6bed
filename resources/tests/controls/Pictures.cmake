# Draws the pictures of the interface controls' tests with ImageMagick
# into ${DK_TEST_PICTURES_DIR} and lists them in DK_TEST_PICTURES:
#   test_tray.ico        magenta square with a dark frame (32 and 16 pixels)
#   test_tray_other.ico  cyan square with a dark frame
#   test_button.bmp      16 x 16 red, white 4 x 4 top-left corner
#   test_dropdown.bmp    12 x 12 blue, white corners
find_program(DK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(DK_TEST_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(DK_TEST_PICTURES
  ${DK_TEST_PICTURES_DIR}/test_tray.ico
  ${DK_TEST_PICTURES_DIR}/test_tray_other.ico
  ${DK_TEST_PICTURES_DIR}/test_button.bmp
  ${DK_TEST_PICTURES_DIR}/test_dropdown.bmp)
add_custom_command(
  OUTPUT ${DK_TEST_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DK_TEST_PICTURES_DIR}
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#FA00FA" -fill none -stroke "#500050"
          -draw "rectangle 0,0 31,31" -define icon:auto-resize=32,16
          ${DK_TEST_PICTURES_DIR}/test_tray.ico
  COMMAND ${DK_CONVERT} -size 32x32 "xc:#00E0E0" -fill none -stroke "#005050"
          -draw "rectangle 0,0 31,31" -define icon:auto-resize=32,16
          ${DK_TEST_PICTURES_DIR}/test_tray_other.ico
  COMMAND ${DK_CONVERT} -size 16x16 "xc:#FF0000" -fill "#FFFFFF" -draw "rectangle 0,0 3,3"
          -type TrueColor BMP3:${DK_TEST_PICTURES_DIR}/test_button.bmp
  COMMAND ${DK_CONVERT} -size 12x12 "xc:#0000FF" -fill "#FFFFFF" -draw "point 0,0" -draw "point 11,0"
          -draw "point 0,11" -draw "point 11,11"
          -type TrueColor BMP3:${DK_TEST_PICTURES_DIR}/test_dropdown.bmp
  COMMENT "Drawing the controls' test pictures"
  VERBATIM)
