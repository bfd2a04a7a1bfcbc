# Runs velto with arguments it must refuse and checks the contract of a refused run: a non-zero
# status and the reason as one line naming the program, the last on standard error (log lines of
# the engine may come before it).
#   cmake -DVELTO=path -DARGS="--frames;zero" -P OneLineRefusal.cmake
execute_process(COMMAND ${VELTO} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "velto ${ARGS} ended with status 0")
endif()
string(REGEX REPLACE "\n+$" "" trimmed "${err}")
string(REGEX MATCHALL "(^|\n)velto: " reasons "${trimmed}")
list(LENGTH reasons count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "velto ${ARGS}: ${count} reasons on standard error:\n${err}")
endif()
if(NOT trimmed MATCHES "(^|\n)velto: [^\n]+$")
  message(FATAL_ERROR "velto ${ARGS}: the reason is not the last line of standard error:\n${err}")
endif()
# A refused address may carry a password; no part of a run's output repeats it.
if("${out}${err}" MATCHES "hunter2")
  message(FATAL_ERROR "velto ${ARGS}: the password of the refused address was printed:\n${err}")
endif()
