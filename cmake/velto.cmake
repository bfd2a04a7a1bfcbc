# Small helpers shared by the folders' CMakeLists.

# velto_add_subdirs(): add every direct sub-folder that has a CMakeLists.txt, in name order.
function(velto_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# velto_test(NAME sources... LIBS libs...): one GoogleTest executable registered with CTest.
function(velto_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} velto_test_support GTest::gtest GTest::gtest_main)
  if(TARGET velto_test_pch)
    target_compile_options(${name} PRIVATE ${SDL2_CFLAGS_OTHER})
    target_precompile_headers(${name} REUSE_FROM velto_test_pch)
  endif()
  include(GoogleTest)
  # Listing the tests runs the binary at build time; a loaded machine under the sanitizers can
  # take long to start it, which must not fail the build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 600 PROPERTIES TIMEOUT 300)
endfunction()
