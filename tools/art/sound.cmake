# Makes one sound effect from a sox recipe.
#   -DRECIPE=level_up.sox -DOUT=level_up.wav -DWORK_DIR=dir -DSOX=sox
# A recipe is a sox effects file with "#" comments, which sox itself does not accept; the comments are
# dropped into a working copy first.
foreach(var RECIPE OUT WORK_DIR SOX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "sound.cmake: -D${var}=... is missing")
  endif()
endforeach()
file(STRINGS "${RECIPE}" lines)
set(effects "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*(#|$)")
    string(APPEND effects "${line}\n")
  endif()
endforeach()
if(effects STREQUAL "")
  message(FATAL_ERROR "sound.cmake: ${RECIPE} holds no effects")
endif()
get_filename_component(name "${RECIPE}" NAME_WE)
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/${name}.effects" "${effects}")
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(COMMAND "${SOX}" -V1 -n -r 44100 -c 1 -b 16 "${OUT}" --effects-file "${WORK_DIR}/${name}.effects"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sound.cmake: sox failed on ${RECIPE}: ${err}")
endif()
