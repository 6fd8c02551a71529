# Test helpers. Every test program runs through `env` with a private log
# directory, configuration directory and home folder, so that no test touches
# /var/log, /etc or the real home folder, and no machine setting leaks in.
include(GoogleTest)
find_package(GTest REQUIRED)

set(QUILLAN_TEST_ENV_DIR "${PROJECT_BINARY_DIR}/test-env")
foreach(sub log etc home tmp)
  file(MAKE_DIRECTORY "${QUILLAN_TEST_ENV_DIR}/${sub}")
endforeach()
set(QUILLAN_TEST_LAUNCHER
  env
  "QUILLAN_LOG_DIR=${QUILLAN_TEST_ENV_DIR}/log"
  "QUILLAN_CONFIG_DIR=${QUILLAN_TEST_ENV_DIR}/etc"
  "HOME=${QUILLAN_TEST_ENV_DIR}/home"
  "TMPDIR=${QUILLAN_TEST_ENV_DIR}/tmp")

# quillan_test_code(<target>): the tests' own code is light; in the regular
# build it is compiled at -O1 without debug information, which builds it in
# about half the time. The code under test keeps the build's flags, and the
# sanitizer build keeps its line tables for the reports.
function(quillan_test_code target)
  if(NOT QUILLAN_SANITIZE AND NOT QUILLAN_FUZZ)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release>:-O1;-g0>")
  endif()
endfunction()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" QUILLAN_LINK_TESTS_WITH_GOLD)
check_linker_flag(CXX "-no-pie" QUILLAN_LINK_TESTS_NO_PIE)

# quillan_test_program(<target>): every test program is a dependency of the
# target test_programs, which `make check-asan` builds: the tests and what
# they run, not the programs and libraries no test uses. Test programs are
# linked often and run only here: with gold where the compiler can use it,
# which links them in about half the time.
function(quillan_test_program target)
  if(NOT TARGET test_programs)
    add_custom_target(test_programs)
  endif()
  add_dependencies(test_programs ${target})
  if(QUILLAN_LINK_TESTS_WITH_GOLD)
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
  # A test program starts once for each of its tests. Linked at a fixed
  # address it has almost nothing to relocate when it starts: a sanitizer
  # build's engine_tests had 717,000 relocations, a third of its start.
  if(QUILLAN_LINK_TESTS_NO_PIE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# The GoogleTest programs share one precompiled header (GoogleTest, gmock,
# glibmm's ustring, libxml++, the standard library; not log4cpp, whose headers
# define a static object that would need the library in every program),
# compiled once by quillan_test_pch with the flags of the test programs
# (position-independent executable code).
if(NOT QUILLAN_FUZZ)
  add_library(quillan_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/support/test_pch.cpp")
  target_link_libraries(quillan_test_pch PRIVATE GTest::gtest GTest::gmock PkgConfig::GLIBMM PkgConfig::LIBXMLXX)
  set_target_properties(quillan_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(quillan_test_pch PRIVATE -fPIE)
  quillan_test_code(quillan_test_pch)
  target_precompile_headers(quillan_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <glibmm/ustring.h> <libxml++/libxml++.h>
    <algorithm> <cstdint> <filesystem> <fstream> <functional> <iostream> <map> <memory> <set> <sstream>
    <string> <unordered_map> <utility> <vector>)
endif()

# quillan_add_gtest(<name> SOURCES ... [LIBS ...]): a GoogleTest program whose
# tests CTest discovers one by one.
function(quillan_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(QUILLAN_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quillan_test_support ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The precompiled header's libraries are found even when the program links none of them.
  target_include_directories(${name} SYSTEM PRIVATE "$<TARGET_PROPERTY:quillan_test_pch,INCLUDE_DIRECTORIES>")
  target_precompile_headers(${name} REUSE_FROM quillan_test_pch)
  quillan_test_code(${name})
  quillan_test_program(${name})
  # A program's test files compile together, up to eight in one unit: each
  # file instantiated the same GoogleTest and standard library templates
  # again, which took more than half of their compile time (four engine test
  # files under the sanitizers: 67 CPU-s apart, 28 together). Their helpers
  # in anonymous namespaces therefore need names of their own in a folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${QUILLAN_TEST_LAUNCHER}"
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
endfunction()

# quillan_add_fuzzer(<name> SOURCES ... [LIBS ...] [RUNS n] [MAX_LEN n] [SEEDS dir])
# The source defines LLVMFuzzerTestOneInput. With QUILLAN_FUZZ (clang) it is a
# libFuzzer program run for a bounded number of inputs; in every other build it
# is linked with a replay driver that feeds it the seed files and a fixed series
# of pseudo-random inputs, so the sanitizer build exercises it too.
function(quillan_add_fuzzer name)
  cmake_parse_arguments(ARG "" "RUNS;MAX_LEN;SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(seed_args)
  if(ARG_SEEDS)
    set(seed_args "${ARG_SEEDS}")
  endif()
  if(QUILLAN_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz")
    set(work "${PROJECT_BINARY_DIR}/fuzz/${name}-corpus")
    file(MAKE_DIRECTORY "${work}")
    add_test(NAME ${name}
      COMMAND ${QUILLAN_TEST_LAUNCHER} $<TARGET_FILE:${name}>
              -runs=${ARG_RUNS} -max_len=${ARG_MAX_LEN} -seed=1 -timeout=20 -rss_limit_mb=2048
              "${work}" ${seed_args})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 900)
    if(NOT TARGET fuzzers)
      add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${name})
  else()
    # The replay driver is compiled once for every target.
    if(NOT TARGET quillan_fuzz_replay)
      add_library(quillan_fuzz_replay OBJECT "${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp")
      quillan_test_code(quillan_fuzz_replay)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quillan_fuzz_replay ${ARG_LIBS})
    quillan_test_code(${name})
    quillan_test_program(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    add_test(NAME ${name}
      COMMAND ${QUILLAN_TEST_LAUNCHER} $<TARGET_FILE:${name}> --random=2000 --max-len=${ARG_MAX_LEN} ${seed_args})
    set_tests_properties(${name} PROPERTIES LABELS fuzz-replay TIMEOUT 600)
  endif()
endfunction()

# quillan_glob_tests(LIBS ... [USES <program>...] [ALONE <file>...]): every
# *_test.cpp file of the calling folder goes into one test program,
# <folder>_tests, linked against LIBS, so that a folder's tests are linked
# once; CTest still runs each test on its own. The program depends on the
# programs it USES (it runs them). A file named in ALONE (without "_test.cpp")
# gets a program of its own, <folder>_<file>_tests, for tests that need a
# fresh process (e.g. a static initialiser that fixes process-wide state).
function(quillan_glob_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;USES;ALONE" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  list(SORT tests)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(shared)
  foreach(t IN LISTS tests)
    get_filename_component(base "${t}" NAME_WE)
    string(REGEX REPLACE "_test$" "" base "${base}")
    if(base IN_LIST ARG_ALONE)
      quillan_add_gtest(${folder}_${base}_tests SOURCES "${t}" LIBS ${ARG_LIBS})
      quillan_test_uses(${folder}_${base}_tests ${ARG_USES})
    else()
      list(APPEND shared "${t}")
    endif()
  endforeach()
  if(shared)
    quillan_add_gtest(${folder}_tests SOURCES ${shared} LIBS ${ARG_LIBS})
    quillan_test_uses(${folder}_tests ${ARG_USES})
  endif()
endfunction()

# quillan_glob_tool_tests(<program> [LIBS ...] [USES <program>...] [ALONE ...]):
# as quillan_glob_tests, for the test folder of a program; the test programs
# depend on the program too, so that the subprocess tests run the fresh build.
function(quillan_glob_tool_tests program)
  cmake_parse_arguments(ARG "" "" "LIBS;USES;ALONE" ${ARGN})
  quillan_glob_tests(LIBS ${ARG_LIBS} USES ${program} ${ARG_USES} ALONE ${ARG_ALONE})
endfunction()

# quillan_test_uses(<test program> <program>...): the test runs these programs,
# so building it builds them. Nothing happens in builds without that test (the
# fuzz build has no GoogleTest programs).
function(quillan_test_uses test)
  foreach(program IN LISTS ARGN)
    if(TARGET ${test} AND TARGET ${program})
      add_dependencies(${test} ${program})
    endif()
  endforeach()
endfunction()
