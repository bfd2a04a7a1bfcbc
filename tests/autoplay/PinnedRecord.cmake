# Plays two sequences with a fixed seed, sound and phase and compares what the autoplayer prints
# (the session records and the summary) with the copy kept in the repository, so that any change to
# the games a sequence deals, their order, what they deal or what they record is seen.
#   cmake -DVELTO=... -DDATA=... -DEXPECTED=... -P PinnedRecord.cmake
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
set(args --headless --data-dir "${DATA}" --autoplay 2 --seed 7 --autoplay-phase 4 --autoplay-sound ai)
execute_process(COMMAND "${VELTO}" ${args}
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
file(REMOVE_RECURSE "${DATA}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velto ${args} failed (${status}):\n${errors}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The records differ from ${EXPECTED}.\nNow:\n${actual}\n"
    "If the change is meant (new words in the curriculum, a game that deals differently), "
    "keep the new records:\n  build/app/velto/velto --headless --data-dir $(mktemp -d) "
    "--autoplay 2 --seed 7 --autoplay-phase 4 --autoplay-sound ai > ${EXPECTED}")
endif()
