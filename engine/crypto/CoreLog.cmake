# The platform libraries log through engine/core/Debug. They link the core library when it exists and
# otherwise build the log source once into a small library of their own, so they never define it twice.
# VELTO_PLATFORM_OWN_LOG=ON forces the latter, for building these libraries while the core is mid-change.
function(velto_link_core_log target)
  if(TARGET velto_core AND NOT VELTO_PLATFORM_OWN_LOG)
    target_link_libraries(${target} PUBLIC velto_core)
    return()
  endif()
  if(NOT TARGET velto_platform_log)
    add_library(velto_platform_log STATIC ${PROJECT_SOURCE_DIR}/engine/core/Debug.cpp)
    target_include_directories(velto_platform_log PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${target} PUBLIC velto_platform_log)
endfunction()
