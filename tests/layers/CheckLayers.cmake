# Fails when a source file includes a header it may not. The game's layers, from the top:
#   app (and the autoplayer it drives) -> scenes -> menus -> games -> grownups -> topbar -> delivery
#   -> service -> content -> engine
# A game folder may include its own layer and any below it, never one above, and nothing outside
# the game. The other folders:
#   server   the classroom service, a program of its own: server only
#   tools    the content pipeline: tools only
#   harness  what tests and benchmarks share (the real service, a throwaway PostgreSQL, free ports,
#            temporary folders): harness and server
#   bench, fuzz  anything of the game, the service, the tools and harness, never tests
#   tests    anything
# Every folder of the repository that holds C++ is one of these; a new one fails until it is placed.
# A few headers are shared by the game, the service and the tools, so that all three agree on one
# list (the pupils' pictures); any folder may include them, and they include only the standard
# library.
#   cmake -DROOT=path-to-the-repository -P CheckLayers.cmake
set(layers engine content service delivery topbar grownups games menus scenes autoplay app)
set(allowed_server server)
set(allowed_tools tools)
set(allowed_harness harness server)
set(allowed_bench ${layers} server tools harness bench)
set(allowed_fuzz ${layers} server tools harness fuzz)
set(others server tools harness bench fuzz tests)
set(shared_headers service/PupilAvatars.h service/ChildNames.h)

set(violations "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")

function(check_file source allowed)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([a-z]+)/.*$" "\\1" target "${line}")
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    list(FIND shared_headers "${header}" shared)
    if(NOT shared EQUAL -1)
      continue()
    endif()
    list(FIND allowed "${target}" found)
    if(found EQUAL -1)
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      string(STRIP "${line}" line)
      set(violations "${violations}  ${shown}: ${line}\n" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

foreach(rank RANGE 0 ${last})
  list(GET layers ${rank} folder)
  list(SUBLIST layers 0 ${rank} allowed)
  list(APPEND allowed ${folder})
  # autoplay and app are one layer: the app runs the autoplayer.
  if(folder STREQUAL "autoplay")
    list(APPEND allowed app)
  endif()
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    check_file("${source}" "${allowed}")
  endforeach()
endforeach()

foreach(folder server tools harness bench fuzz)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    check_file("${source}" "${allowed_${folder}}")
  endforeach()
endforeach()

foreach(header IN LISTS shared_headers)
  file(STRINGS "${ROOT}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(includes)
    string(APPEND violations "  ${header}: a shared header includes more than the standard library\n")
  endif()
endforeach()

# Every top-level folder with C++ in it is placed above.
file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY "${ROOT}/${entry}" OR entry MATCHES "^(\\.|build)")
    continue()
  endif()
  list(FIND layers "${entry}" inLayers)
  list(FIND others "${entry}" inOthers)
  if(inLayers EQUAL -1 AND inOthers EQUAL -1)
    file(GLOB_RECURSE code "${ROOT}/${entry}/*.h" "${ROOT}/${entry}/*.cpp")
    if(code)
      string(APPEND violations "  ${entry}/: a folder of C++ that no layer rule covers\n")
    endif()
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "includes that break the layers:\n${violations}")
endif()
message(STATUS "every include keeps to its layer")
