# Draws the box picture that holds a row of COUNT letter pictures.
#   -DCOUNT=3 -DTEMPLATE=letter-box.svg.in -DOUT=3.png -DWORK_DIR=dir -DRSVG=rsvg-convert
# Each letter picture is one unit wide and rows are usually laid out with a fifth of a unit between
# letters, so the box gives every letter 1.2 units plus a margin at both ends.
foreach(var COUNT TEMPLATE OUT WORK_DIR RSVG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "letter_box.cmake: -D${var}=... is missing")
  endif()
endforeach()
math(EXPR WIDTH "${COUNT} * 120 + 40")
math(EXPR INNER_WIDTH "${WIDTH} - 12")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(svg "${WORK_DIR}/letter-box-${COUNT}.svg")
configure_file("${TEMPLATE}" "${svg}" @ONLY)
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(COMMAND "${RSVG}" -o "${OUT}" "${svg}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "letter_box.cmake: rsvg-convert failed for box ${COUNT}: ${err}")
endif()
