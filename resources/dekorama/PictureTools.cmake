# What the three picture scripts (Pictures.cmake, ThemesPictures.cmake,
# NotePictures.cmake) share: ImageMagick, the Tango icon set and the rule
# that makes the pictures of Pictures.md with MakePictures.cmake.
find_program(DK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(DK_TANGO_DIR /usr/share/icons/Tango CACHE PATH "The Tango icon set (Debian's tango-icon-theme)")
if(NOT EXISTS ${DK_TANGO_DIR}/16x16/places/folder.png OR
   NOT EXISTS ${DK_TANGO_DIR}/32x32/places/folder.png)
  message(FATAL_ERROR "The program's pictures are made from the Tango icon set, which is not in "
          "${DK_TANGO_DIR}: install the Debian package tango-icon-theme (scripts/setup does), "
          "or name its folder with -DDK_TANGO_DIR=...")
endif()
set(DK_PICTURES_TABLE ${CMAKE_CURRENT_LIST_DIR}/Pictures.md)
set(DK_PICTURES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MakePictures.cmake)

# Makes, into the folder, the pictures of Pictures.md whose file names
# start with the prefix (and for "dk_" the image list's strip); outputs
# are the files the rule makes.
function(dk_make_pictures prefix folder outputs comment)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -DCONVERT=${DK_CONVERT} -DTANGO=${DK_TANGO_DIR}
            -DTABLE=${DK_PICTURES_TABLE} -DPREFIX=${prefix} -DOUT=${folder} -P ${DK_PICTURES_SCRIPT}
    ${ARGN}
    DEPENDS ${DK_PICTURES_TABLE} ${DK_PICTURES_SCRIPT}
    COMMENT "${comment}"
    VERBATIM)
endfunction()
