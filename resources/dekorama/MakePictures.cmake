# Makes the program's pictures described in Pictures.md (beside this file)
# with ImageMagick, from the Tango icon set. Run in script mode:
#   cmake -DCONVERT=<convert> -DTANGO=<Tango folder> -DTABLE=<Pictures.md>
#         -DPREFIX=<dk_|tw_|note_> -DOUT=<folder> -P MakePictures.cmake
# It makes the pictures of the "Other pictures" table whose file name
# starts with PREFIX and, for the prefix dk_, the strip of the image list
# (dk_imagelist.bmp) from the slot table.
cmake_minimum_required(VERSION 3.16)
foreach(var CONVERT TANGO TABLE PREFIX OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakePictures.cmake needs -D${var}=...")
  endif()
endforeach()
set(WORK ${OUT}/work)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# "N.NN" of a hundredfold integer.
function(hundredths value out)
  math(EXPR whole "${value} / 100")
  math(EXPR part "${value} % 100 + 100")
  string(SUBSTRING ${part} 1 2 part)
  set(${out} "${whole}.${part}" PARENT_SCOPE)
endfunction()

function(im)
  execute_process(COMMAND ${CONVERT} ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ImageMagick failed (${result}): ${error}\n  convert ${ARGN}")
  endif()
endfunction()

# Drawings on a grid of 64 units to the 16 pixels (drawn four times larger
# and scaled down, so that the edges are smooth as the set's own).
set(DRAW_dial
    "fill #EEEEEC stroke #555753 stroke-width 4 circle 32,32 32,5"
    "stroke #888A85 stroke-width 3 line 32,9 32,14 line 55,32 50,32 line 32,55 32,50 line 9,32 14,32"
    "stroke #2E3436 stroke-width 5 stroke-linecap round line 32,32 32,15 line 32,32 45,38"
    "fill #CC0000 stroke none circle 32,32 32,28.5")
set(DRAW_sort
    "fill #729FCF stroke #204A87 stroke-width 3 rectangle 4,8 20,16 rectangle 4,26 29,34"
    "rectangle 4,44 38,52"
    "fill #555753 stroke #2E3436 stroke-width 2 polygon 47,6 55,6 55,34 61,34 51,48 41,34 47,34")
# The program's picture: a landscape (sky, sun, hills) in a wooden frame.
# Its sky is one flat colour, #729FCF.
set(DRAW_landscape
    "fill #729FCF stroke none rectangle 11,11 53,53"
    "fill #FCE94F stroke #EDD400 stroke-width 2 circle 21,21 21,15.5"
    "fill #73D216 stroke #4E9A06 stroke-width 2 polygon 11,53 11,44 23,37 35,45 43,40 53,46 53,53"
    "fill none stroke #C17D11 stroke-width 7 rectangle 8,8 56,56"
    "stroke #8F5902 stroke-width 2.5 rectangle 5,5 59,59 rectangle 12,12 52,52")
set(DRAW_note-delete
    "fill #CC0000 stroke #A40000 stroke-width 3 circle 32,32 32,4"
    "stroke white stroke-width 7 stroke-linecap round line 22,22 42,42 line 42,22 22,42")
set(DRAW_note-save
    "fill #4E9A06 stroke #3A7304 stroke-width 3 circle 32,32 32,4"
    "fill none stroke white stroke-width 7 stroke-linecap round stroke-linejoin round"
    "polyline 19,33 28,42 45,22")
set(DRAW_note-layout
    "fill #2E3436 stroke #000000 stroke-width 3 circle 32,32 32,4"
    "fill none stroke white stroke-width 5 rectangle 20,19 44,45 line 20,32 44,32")
set(DRAW_drop-down "fill #2E3436 stroke #000000 stroke-width 2 polygon 14,22 50,22 32,44")
set(DRAW_neutral "fill #D3D7CF stroke #BABDB6 stroke-width 3 circle 32,32 32,22")
# The tree glyphs, pixel for pixel at 16: they join the glyphs of the rows
# above and below.
set(PIXELS_tree-plus "fill #F3F3F1 stroke #888A85 rectangle 4,4 12,12"
    "stroke #2E3436 line 6,8 10,8 line 8,6 8,10")
set(PIXELS_tree-minus "fill #F3F3F1 stroke #888A85 rectangle 4,4 12,12" "stroke #2E3436 line 6,8 10,8")
set(PIXELS_tree-tee "stroke #888A85 line 8,0 8,15 line 8,8 15,8")
set(PIXELS_tree-corner "stroke #888A85 line 8,0 8,8 line 8,8 15,8")
set(PIXELS_tree-line "stroke #888A85 line 8,0 8,15")

# Badges on a grid of 40 units to a badge of 10 pixels (the badge of a
# 16-pixel picture): a disc with a white rim and a white sign.
set(BADGE_plus "#4E9A06" "fill white stroke none rectangle 16.5,9 23.5,31 rectangle 9,16.5 31,23.5")
set(BADGE_check "#4E9A06"
    "fill none stroke white stroke-width 5.5 stroke-linecap round stroke-linejoin round"
    "polyline 11,21 17.5,27.5 29,13")
set(BADGE_refresh "#F57900" "fill none stroke white stroke-width 5 circle 20,20 20,11.5"
    "fill #F57900 stroke none polygon 20,20 31,4 36,20 fill white polygon 22.5,11 33,11 29,21")
# At 10 pixels the ring of the refresh sign blurs into a target: there it
# is set pixel by pixel, an open ring with its arrow's head at the top.
set(BADGE10_refresh "point 4,2 point 5,2 point 3,3 point 2,4 point 2,5 point 3,6 point 4,7"
    "point 5,7 point 6,6 point 7,5 point 6,2 point 7,2 point 7,3 point 7,1")
set(BADGE_busy "#555753" "fill white stroke none polygon 12,9 28,9 21.5,20 28,31 12,31 18.5,20")
set(BADGE_update "#2060D0" "fill white stroke none polygon 20,32 9,20 16,20 16,8 24,8 24,20 31,20")
set(BADGE_no "#CC0000" "fill white stroke none rectangle 9,16.5 31,23.5")
set(BADGE_play "#3465A4" "fill white stroke none polygon 15,10 31,20 15,30")
set(BADGE_grid "#3465A4" "fill white stroke none rectangle 11,11 18.5,18.5 rectangle 21.5,11 29,18.5"
    "rectangle 11,21.5 18.5,29 rectangle 21.5,21.5 29,29")
set(BADGE_dots "#75507B" "fill white stroke none circle 12,20 12,16.5 circle 20,20 20,16.5"
    "circle 28,20 28,16.5")
set(BADGE_toggle "#4E9A06" "fill #CC0000 stroke none path 'M 20,2.5 A 17.5,17.5 0 0 1 20,37.5 Z'")

# The set draws most of its 16-pixel icons to the whole cell; those that
# cover every pixel of it (FULL_<path> set by find_full_icons) would leave
# the mask nothing, and are made one pixel smaller on each side.
function(find_full_icons)
  set(paths "")
  foreach(recipe ${ARGN})
    if(recipe MATCHES "^Tango ([^,]+)")
      foreach(size 16 32)
        set(path ${TANGO}/${size}x${size}/${CMAKE_MATCH_1}.png)
        if(EXISTS ${path})
          list(APPEND paths ${path})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES paths)
  if(paths STREQUAL "")
    return()
  endif()
  execute_process(COMMAND ${CONVERT} ${paths} -alpha extract -format "%[fx:minima]\n" info:
                  OUTPUT_VARIABLE minima RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ImageMagick could not read the Tango icons")
  endif()
  string(STRIP "${minima}" minima)
  string(REPLACE "\n" ";" minima "${minima}")
  foreach(path ${paths})
    list(POP_FRONT minima least)
    if(least GREATER_EQUAL 0.4)
      set(FULL_${path} 1 PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The Tango icon NAME (DIR/NAME) of SIZE pixels, its path in ${result}:
# the set's icon of that size as it is, with its own dark outline, unless
# it covers the whole cell; that one, and a larger one where the set has
# none of the size, is scaled into ${out} to keep a one-pixel margin; a
# smaller one is centred.
function(tango_icon name size out result)
  set(exact ${TANGO}/${size}x${size}/${name}.png)
  set(${result} ${out} PARENT_SCOPE)
  math(EXPR inner "${size} - 2")
  if(EXISTS ${exact} AND FULL_${exact})
    im(${exact} -resize ${inner}x${inner} -background none -gravity center
       -extent ${size}x${size} PNG32:${out})
    return()
  endif()
  if(EXISTS ${exact})
    set(${result} ${exact} PARENT_SCOPE)
    return()
  endif()
  set(source "")
  foreach(s 16 22 24 32)
    set(path ${TANGO}/${s}x${s}/${name}.png)
    if(NOT EXISTS ${path})
      continue()
    endif()
    set(source ${path})
    if(s GREATER size)
      im(${path} -resize ${inner}x${inner} -background none -gravity center
         -extent ${size}x${size} PNG32:${out})
      return()
    endif()
  endforeach()
  if(source STREQUAL "")
    message(FATAL_ERROR "The Tango icon set has no picture \"${name}\" (looked in ${TANGO})")
  endif()
  im(${source} -background none -gravity center -extent ${size}x${size} PNG32:${out})
endfunction()

# The drawing NAME at SIZE pixels: a PIXELS_ one as it stands (16 pixels
# only), a DRAW_ one from its 64-unit grid.
function(drawn name size out)
  if(DEFINED PIXELS_${name})
    if(NOT size EQUAL 16)
      message(FATAL_ERROR "The picture \"${name}\" is drawn at 16 pixels only")
    endif()
    string(JOIN " " mvg ${PIXELS_${name}})
    im(-size 16x16 xc:none +antialias -draw "${mvg}" PNG32:${out})
    return()
  endif()
  if(NOT DEFINED DRAW_${name})
    message(FATAL_ERROR "No drawing named \"${name}\" in MakePictures.cmake")
  endif()
  math(EXPR canvas "${size} * 4")
  math(EXPR scale100 "${size} * 100 / 16")
  hundredths(${scale100} scale)
  string(JOIN " " mvg ${DRAW_${name}})
  im(-size ${canvas}x${canvas} xc:none -draw "affine ${scale},0,0,${scale},0,0 ${mvg}"
     -filter box -resize ${size}x${size} PNG32:${out})
endfunction()

# Two of a Tango icon, one behind the other, at three quarters of SIZE
# (from the 16-pixel icon, which stays the clearest when made smaller).
function(stacked name size out)
  math(EXPR small "${size} * 3 / 4")
  math(EXPR front "${size} - ${small}")
  tango_icon(${name} 16 ${WORK}/stack-source.png source)
  im(-size ${size}x${size} xc:none
     ( ${source} -resize ${small}x${small} ) -geometry +0+0 -composite
     ( ${source} -resize ${small}x${small} ) -geometry +${front}+${front} -composite
     PNG32:${out})
endfunction()

function(add_badge kind size picture out)
  if(NOT DEFINED BADGE_${kind})
    message(FATAL_ERROR "No badge named \"${kind}\" in MakePictures.cmake")
  endif()
  set(parts ${BADGE_${kind}})
  list(POP_FRONT parts colour)
  string(JOIN " " sign ${parts})
  math(EXPR badge "(${size} * 10 + 8) / 16")
  math(EXPR canvas "${badge} * 4")
  math(EXPR at "${size} - ${badge}")
  math(EXPR scale100 "${badge} * 10")
  hundredths(${scale100} scale)
  set(disc "fill ${colour} stroke white stroke-width 3 circle 20,20 20,2.5")
  set(rim "fill none stroke white stroke-width 3 circle 20,20 20,2.5")
  set(pixels "")
  if(badge EQUAL 10 AND DEFINED BADGE10_${kind})
    set(sign "")
    string(JOIN " " points ${BADGE10_${kind}})
    set(pixels +antialias -fill white -draw "${points}")
  endif()
  im(${picture}
     ( -size ${canvas}x${canvas} xc:none
       -draw "affine ${scale},0,0,${scale},0,0 ${disc} ${sign} ${rim}"
       -filter box -resize ${badge}x${badge} ${pixels} ) -geometry +${at}+${at} -composite
     PNG32:${out})
endfunction()

# Makes the picture of a recipe of Pictures.md at SIZE as an RGBA PNG, in
# ${out} or, for a Tango icon taken as it is, in the set; its path in
# ${result}.
function(make_picture recipe size out result)
  string(REPLACE ", " ";" steps "${recipe}")
  list(POP_FRONT steps first)
  set(picture ${out})
  if(first MATCHES "^Tango (.+)$")
    tango_icon(${CMAKE_MATCH_1} ${size} ${out} picture)
  elseif(first MATCHES "^stack of Tango (.+)$")
    stacked(${CMAKE_MATCH_1} ${size} ${out})
  elseif(first MATCHES "^drawn (.+)$")
    drawn(${CMAKE_MATCH_1} ${size} ${out})
  elseif(first STREQUAL "neutral")
    set(picture ${WORK}/neutral-${size}.png)
    if(NOT EXISTS ${picture})
      drawn(neutral ${size} ${picture})
    endif()
  else()
    message(FATAL_ERROR "Pictures.md: cannot make \"${recipe}\"")
  endif()
  foreach(step ${steps})
    if(step STREQUAL "greyed")
      im(${picture} -modulate 125,0 PNG32:${out})
    elseif(step MATCHES "^badge (.+)$")
      add_badge(${CMAKE_MATCH_1} ${size} ${picture} ${out})
    elseif(step MATCHES "^on (#[0-9A-Fa-f]+)$")
      im(${picture} -background "${CMAKE_MATCH_1}" -flatten PNG32:${out})
    else()
      message(FATAL_ERROR "Pictures.md: unknown step \"${step}\" in \"${recipe}\"")
    endif()
    set(picture ${out})
  endforeach()
  set(${result} ${picture} PARENT_SCOPE)
endfunction()

# The 24-bit bitmap on white of an RGBA picture: the pixels covered by at
# least 40 % keep their own colour (no pale fringe on a dark ground), with
# pure white made off-white so that white, the mask colour, marks exactly
# the uncovered pixels.
function(masked_bitmap png bmp)
  im(${png} -alpha off -fill "#FEFEFE" -opaque white
     ( ${png} -alpha extract -threshold 40% ) -compose CopyOpacity -composite
     -background white -compose over -flatten -type TrueColor BMP3:${bmp})
endfunction()

file(STRINGS ${TABLE} lines)
set(recipes "")
foreach(line IN LISTS lines)
  # The last column of the two tables (a failed match clears the
  # matches of an earlier one, so the tests are apart).
  if(line MATCHES "^\\| [^|]+ \\| [^|]+ \\| ([^|]+) \\|$")
    list(APPEND recipes "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^\\| [^|]+ \\| [^|]+ \\| [^|]+ \\| ([^|]+) \\|$")
    list(APPEND recipes "${CMAKE_MATCH_1}")
  endif()
endforeach()
find_full_icons(${recipes})
if(PREFIX STREQUAL "dk_")
  set(tiles "")
  set(expected 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^\\| ([0-9]+) \\| [^|]+ \\| ([^|]+) \\|$")
      continue()
    endif()
    set(slot ${CMAKE_MATCH_1})
    set(recipe ${CMAKE_MATCH_2})
    if(NOT slot EQUAL expected)
      message(FATAL_ERROR "Pictures.md: slot ${slot} where slot ${expected} was due")
    endif()
    math(EXPR expected "${expected} + 1")
    make_picture("${recipe}" 16 ${WORK}/slot${slot}.png tile)
    list(APPEND tiles ${tile})
  endforeach()
  if(expected EQUAL 0)
    message(FATAL_ERROR "Pictures.md lists no slot of the image list")
  endif()
  im(${tiles} +append +repage PNG32:${WORK}/imagelist.png)
  masked_bitmap(${WORK}/imagelist.png ${OUT}/dk_imagelist.bmp)
endif()

foreach(line IN LISTS lines)
  if(NOT line MATCHES "^\\| (${PREFIX}[a-z_]+)\\.(bmp|ico) \\| ([0-9 ]+) \\| [^|]+ \\| ([^|]+) \\|$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  string(REPLACE " " ";" sizes "${CMAKE_MATCH_3}")
  set(recipe ${CMAKE_MATCH_4})
  set(frames "")
  foreach(size ${sizes})
    make_picture("${recipe}" ${size} ${WORK}/${name}-${size}.png png)
    list(APPEND frames ${png})
  endforeach()
  if(kind STREQUAL "ico")
    im(${frames} ${OUT}/${name}.ico)
  else()
    masked_bitmap(${frames} ${OUT}/${name}.bmp)
  endif()
endforeach()
