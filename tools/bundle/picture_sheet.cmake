# The contact sheet of the word pictures: every picture of the picture manifest with its word
# under it, on a light ground so that white parts show, in word order.
#   -DPICTURES=pictures.tsv -DIMAGES=dir -DOUT=sheet.png
foreach(var PICTURES IMAGES OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "picture_sheet.cmake: -D${var}=... is missing")
  endif()
endforeach()
# The manifest holds emoji: read as UTF-8, or file(STRINGS) splits a line at the first one.
file(STRINGS "${PICTURES}" lines ENCODING UTF-8)
set(images "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\t.*" "" word "${line}")
  list(APPEND images "${IMAGES}/${word}.png")
endforeach()
# Each picture is named after its word, so one "%t" label (the file's base name) writes the words.
# A -label per picture made montage re-read every setting for every picture: 12 s for 178 of them.
execute_process(
  COMMAND montage -font Andika-Bold -pointsize 22 -background "#e8eef5" -fill "#1f3a5f"
          -tile 14x -geometry 120x120+8+8 -label "%t" ${images} "${OUT}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "picture_sheet.cmake: montage failed (${rc}): ${err}")
endif()
