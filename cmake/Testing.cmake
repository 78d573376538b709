# cipovar_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable whose cases CTest lists one by one.
# The tests are built where GoogleTest is found; without it the programs still build, and the
# configure says that the tests are left out.
if(CIPOVAR_TESTS)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    include(GoogleTest)
  else()
    message(STATUS "GoogleTest not found: the tests are not built (Debian: libgtest-dev)")
    set(CIPOVAR_TESTS OFF)
  endif()
endif()

function(cipovar_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock cipovar_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The programs the tests run keep normal priority: many of them at once, each busy-waiting at
  # real-time priority, would starve the terminals and X servers of the other tests. The
  # real-time path has its own tests, and the line-mode benchmark measures it.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "CIPOVAR_BOARD=sim"
                                  ENVIRONMENT_MODIFICATION "CIPOVAR_REALTIME=set:off")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(cipovar_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
