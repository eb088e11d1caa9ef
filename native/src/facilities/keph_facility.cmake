# Shared by every facility folder. Each folder builds both inside the native project and on its
# own (through native/src/facilities/CMakeLists.txt), so it finds its own dependencies.
# Included by every facility folder (find_package results are per folder).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(NOT DEFINED KEPH_BUILD_TESTS)
  set(KEPH_BUILD_TESTS ON)
endif()
if(KEPH_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# keph_facility_test(<name> SOURCES <files...> LIBS <targets...>)
function(keph_facility_test name)
  if(NOT KEPH_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
