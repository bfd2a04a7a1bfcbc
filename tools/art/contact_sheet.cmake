# Puts the tiles, the mascot's poses and the other pictures on one sheet, the way a child sees them:
# tiles tinted in the phase colours, white pictures on a tinted ground.
#   -DOUT=sheet.png -DWORK_DIR=dir -DRESOURCES=resources -DPOSES=poses.txt -DCONVERT=convert -DMONTAGE=montage
foreach(var OUT WORK_DIR RESOURCES POSES CONVERT MONTAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "contact_sheet.cmake: -D${var}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "contact_sheet.cmake: '${ARGN}' failed (${rc}): ${err}")
  endif()
endfunction()

set(phase_colours "#0ab6f7" "#92cd00" "#f77a05" "#f7043a" "#f009b6")
set(chars a b c d e f g h i j k l m n o p q r s t u v w x y z _)

# Mono tiles, each tinted with the next phase colour, plus the blank and the dash.
set(mono "")
set(i 0)
foreach(name IN LISTS chars ITEMS blank dash)
  math(EXPR colour_index "${i} % 5")
  list(GET phase_colours ${colour_index} colour)
  set(tinted "${WORK_DIR}/mono-${i}.png")
  run("${CONVERT}" "${RESOURCES}/WordComponents/${name}.png" -fill "${colour}" -colorize 100 "${tinted}")
  list(APPEND mono "${tinted}")
  math(EXPR i "${i} + 1")
endforeach()
run("${MONTAGE}" ${mono} -tile 15x -geometry +6+6 -background white "${WORK_DIR}/row-mono.png")

# Proportional tiles set as words the way the games lay them out, with a tenth of a unit between tiles.
set(rows "")
foreach(word "the quick brown fox" "jumps over a lazy dog" "ship chin night a_e" "abcdefghijklmnopqrstuvwxyz_")
  string(LENGTH "${word}" n)
  math(EXPR last "${n} - 1")
  set(pieces "")
  foreach(k RANGE ${last})
    string(SUBSTRING "${word}" ${k} 1 c)
    if(c STREQUAL " ")
      list(APPEND pieces -size 40x200 xc:none)
    else()
      list(APPEND pieces "${RESOURCES}/WordComponentsNarrow/${c}.png" -size 1x200 xc:none)
    endif()
  endforeach()
  list(LENGTH rows r)
  run("${CONVERT}" -background none ${pieces} +append +repage -fill "#1f3a5f" -colorize 100
      -background white -flatten "${WORK_DIR}/word-${r}.png")
  list(APPEND rows "${WORK_DIR}/word-${r}.png")
endforeach()
run("${CONVERT}" ${rows} -background white -gravity west -append "${WORK_DIR}/row-narrow.png")

# The mascot's poses, labelled.
file(STRINGS "${POSES}" lines REGEX "^[^#].*:")
set(poses "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":.*" "" pose "${line}")
  list(APPEND poses -label "${pose}" "${RESOURCES}/${pose}.png")
endforeach()
run("${MONTAGE}" ${poses} -tile 8x -geometry +8+8 -pointsize 20 -background "#f4f7fb" "${WORK_DIR}/row-mascot.png")

# Every other picture, on a phase-coloured ground so white ones show.
file(GLOB_RECURSE pictures RELATIVE "${RESOURCES}" "${RESOURCES}/*.png")
set(others "")
foreach(rel IN LISTS pictures)
  if(rel MATCHES "^(WordComponents|WordComponentsNarrow|Letters|Zibbo)")
    continue()
  endif()
  list(APPEND others -label "${rel}" "${RESOURCES}/${rel}")
endforeach()
run("${MONTAGE}" ${others} -tile 9x -geometry 150x150+8+8 -pointsize 14 -background "#0ab6f7" "${WORK_DIR}/row-pictures.png")

set(letters "")
foreach(c IN LISTS chars)
  if(NOT c STREQUAL "_")
    list(APPEND letters "${RESOURCES}/Letters/${c}.png")
  endif()
endforeach()
run("${MONTAGE}" ${letters} -tile 26x -geometry +2+2 -background white "${WORK_DIR}/row-letters.png")

run("${CONVERT}" "${WORK_DIR}/row-mono.png" "${WORK_DIR}/row-narrow.png" "${WORK_DIR}/row-letters.png"
    "${WORK_DIR}/row-mascot.png" "${WORK_DIR}/row-pictures.png" -background white -gravity north
    -splice 0x16 -gravity center -append "${OUT}")
