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

# The shared support code (and, for tests, the fixtures) build once, whichever folder asks first.
get_property(keph_facility_shared_added GLOBAL PROPERTY KEPH_FACILITY_SHARED_ADDED)
if(NOT keph_facility_shared_added)
  set_property(GLOBAL PROPERTY KEPH_FACILITY_SHARED_ADDED TRUE)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/support ${CMAKE_BINARY_DIR}/facilities/support)
  if(KEPH_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/testing ${CMAKE_BINARY_DIR}/facilities/testing)
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/keph_targets.cmake)
