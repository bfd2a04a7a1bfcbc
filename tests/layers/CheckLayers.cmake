# Fails when a source file includes a header of a layer above its own. The layers, from the top:
#   app (and the autoplayer it drives) -> scenes -> menus -> games -> grownups -> topbar -> delivery
#   -> service -> content -> engine
# A folder may include its own layer and any below it, never one above.
#   cmake -DROOT=path-to-the-repository -P CheckLayers.cmake
set(layers engine content service delivery topbar grownups games menus scenes autoplay app)
set(violations "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(rank RANGE 0 ${last})
  list(GET layers ${rank} folder)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z]+)/.*$" "\\1" target "${line}")
      list(FIND layers "${target}" targetRank)
      # autoplay and app are one layer: the app runs the autoplayer.
      if(target STREQUAL "app" AND folder STREQUAL "autoplay")
        continue()
      endif()
      if(targetRank GREATER rank)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND violations "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes that run up the layers:\n${violations}")
endif()
message(STATUS "every include runs down the layers")
