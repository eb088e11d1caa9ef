# Target helpers shared by the native project and the facility folders, which also build on
# their own (native/src/facilities/CMakeLists.txt).
include_guard(GLOBAL)

function(keph_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(KEPH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# keph_add_test(<name> SOURCES ... LIBS ...): one GoogleTest binary, its cases listed in CTest.
function(keph_add_test name)
  if(NOT KEPH_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  keph_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
