# Draws one letter picture from the letter template.
#   -DCHAR=a -DSTYLE=mono|narrow|letter -DTEMPLATE=letter.svg.in -DOUT=a.png -DWORK_DIR=dir
#   -DRSVG=rsvg-convert -DCONVERT=convert [-DSIDECAR=tile.png.json]
# mono tiles are exactly one world unit wide so words line up in columns; narrow tiles are cut to the
# letter's ink plus a fixed margin, so the gap between any two letters looks the same.
foreach(var CHAR STYLE TEMPLATE OUT WORK_DIR RSVG CONVERT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "tile.cmake: -D${var}=... is missing")
  endif()
endforeach()

# The small letters' band sits on the tile's middle line, so a word looks centred on its row
# whether or not it has tall letters or tails.
set(HEIGHT 200)
set(FONT_SIZE 115)
set(BASELINE 129)
set(FILL "#ffffff")
set(STROKE "#22304a")
set(STROKE_WIDTH 7)
if(STYLE STREQUAL "mono")
  set(WIDTH 100)
elseif(STYLE STREQUAL "narrow")
  set(WIDTH 300)
elseif(STYLE STREQUAL "letter")
  # Letter pictures are shown as they are, on a white box, so they carry their own dark ink.
  set(WIDTH 100)
  set(HEIGHT 150)
  set(FONT_SIZE 110)
  set(BASELINE 103)
  set(FILL "#1f3a5f")
  set(STROKE "none")
  set(STROKE_WIDTH 0)
else()
  message(FATAL_ERROR "tile.cmake: unknown STYLE '${STYLE}' (expected mono, narrow or letter)")
endif()
math(EXPR CENTRE_X "${WIDTH} / 2")

file(MAKE_DIRECTORY "${WORK_DIR}")
set(svg "${WORK_DIR}/${STYLE}-${CHAR}.svg")
configure_file("${TEMPLATE}" "${svg}" @ONLY)

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tile.cmake: '${ARGN}' failed for '${CHAR}' (${rc}): ${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

if(STYLE STREQUAL "narrow")
  set(wide "${WORK_DIR}/${STYLE}-${CHAR}.png")
  run("${RSVG}" -o "${wide}" "${svg}")
  # %@ is the bounding box of the ink: WIDTHxHEIGHT+LEFT+TOP.
  run("${CONVERT}" "${wide}" -format "%@" info:)
  if(NOT run_output MATCHES "^([0-9]+)x[0-9]+\\+([0-9]+)\\+[0-9]+$")
    message(FATAL_ERROR "tile.cmake: no ink found for '${CHAR}' (got '${run_output}'); is the Andika font installed?")
  endif()
  set(margin 5)
  math(EXPR crop_width "${CMAKE_MATCH_1} + 2 * ${margin}")
  math(EXPR crop_left "${CMAKE_MATCH_2} - ${margin}")
  # PNG32 keeps the tile RGBA like every other sprite instead of letting it shrink to grey-alpha.
  run("${CONVERT}" "${wide}" -crop "${crop_width}x${HEIGHT}+${crop_left}+0" +repage "PNG32:${OUT}")
else()
  run("${RSVG}" -o "${OUT}" "${svg}")
endif()

if(DEFINED SIDECAR)
  file(COPY_FILE "${SIDECAR}" "${OUT}.json")
endif()
