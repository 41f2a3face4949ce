# Helpers shared by the module CMakeLists.

# The test build links engine, game and app as shared libraries: with sanitizers and debug info each of
# the forty-odd test programs would otherwise carry its own 300 MB copy of everything. Release stays
# static, as shipped and benchmarked.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(OAK_LIBRARY_TYPE SHARED)
else()
  set(OAK_LIBRARY_TYPE STATIC)
endif()

# oak_engine_module(NAME SOURCES... [DEPS targets...]): the library engine_NAME from engine/NAME.
function(oak_engine_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${name} ${OAK_LIBRARY_TYPE} ${ARG_SOURCES})
  target_include_directories(engine_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS})
endfunction()

# The programs that play the shipped levels (LEVELS below), with the game: CI builds only these for arm64
# and runs their cases, labelled "levels", under emulation (./oak cross --smoke; ctest -L levels).
add_custom_target(level_scenarios)
add_dependencies(level_scenarios oakrill)

# oak_test(NAME SOURCES... [LIBS targets...] [LEVELS]): a GoogleTest program whose cases ctest runs one
# by one; LEVELS marks a program whose scenario tests play the shipped levels.
function(oak_test name)
  cmake_parse_arguments(ARG "LEVELS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE OAK_CONTENT_DIR="${OAK_CONTENT_DIR}"
                             OAK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" OAK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(properties "")
  if(ARG_LEVELS)
    set(properties PROPERTIES LABELS levels)
    add_dependencies(level_scenarios ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" ${properties})
endfunction()

# oak_runs_oakrill(TARGET): the test program TARGET starts the oakrill program through the shell, by the
# command line in OAKRILL_BINARY. In a cross-built tree that command runs it under the emulator, as ctest
# runs every test program (CMAKE_CROSSCOMPILING_EMULATOR).
function(oak_runs_oakrill target)
  add_dependencies(${target} oakrill)
  string(JOIN " " command ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:oakrill>")
  target_compile_definitions(${target} PRIVATE OAKRILL_BINARY="${command}")
endfunction()

# oak_bench(NAME SOURCES... [LIBS targets...]): a Google Benchmark program, bench_NAME.
function(oak_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_${name} PRIVATE OAK_CONTENT_DIR="${OAK_CONTENT_DIR}")
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, recursively by its own lists.
function(oak_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST OAK_SKIP_MODULES)
      continue()  # a module left out of this build tree takes its tests and benchmarks along
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
