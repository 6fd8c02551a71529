# Installs the build into a private prefix, then builds the consumer program
# against the installed tree twice (find_package(Quillan) and pkg-config) and
# runs it, and runs every installed program once. Script mode; variables:
#   BUILD_DIR  the Quillan build tree      CHECKOUT  the Quillan source tree
#   WORK       a folder of its own          GENERATOR, MAKE_PROGRAM, CXX  as the build's
#   PROGRAMS   the programs the build defines, separated by ","
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/project_check.cmake")

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
private_environment("${WORK}")

run_step("install" COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(file IN ITEMS
    "lib/libquillan.so" "lib/cmake/Quillan/QuillanConfig.cmake" "lib/pkgconfig/quillan.pc"
    "include/quillan/crf/crfsuite.h" "include/quillan/util/common_utils.h")
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "install: ${file} is missing from the installed tree")
  endif()
endforeach()

# 1. CMake package
configure_consumer("${WORK}/package-build" -DQUILLAN_CONSUME=package "-DCMAKE_PREFIX_PATH=${prefix}")
run_step("build against the package" COMMAND "${CMAKE_COMMAND}" --build "${WORK}/package-build")
run_consumer("${WORK}/package-build/quillan_consumer")

# 2. pkg-config
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
run_step("pkg-config" COMMAND pkg-config --cflags --libs quillan OUTPUT_VARIABLE flags)
string(STRIP "${flags}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run_step("build with pkg-config" COMMAND "${CXX}" -std=c++17 "${CMAKE_CURRENT_LIST_DIR}/consumer/main.cpp"
         -o "${WORK}/pkg-config-consumer" ${flags})
set(ENV{LD_LIBRARY_PATH} "${prefix}/lib")
run_consumer("${WORK}/pkg-config-consumer")
unset(ENV{LD_LIBRARY_PATH})

# 3. The programs: each is installed and starts (finds libquillan beside it).
# Only the start is checked, so a program that takes --help for something else
# is stopped after a few seconds.
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  if(NOT EXISTS "${prefix}/bin/${program}")
    message(FATAL_ERROR "install: the program ${program} is missing from ${prefix}/bin")
  endif()
  execute_process(COMMAND "${prefix}/bin/${program}" --help
    INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 10)
  if(err MATCHES "error while loading shared libraries" OR status STREQUAL "127")
    message(FATAL_ERROR "installed ${program} does not start:\n${err}")
  endif()
endforeach()
list(LENGTH programs count)
message(STATUS "installed tree: CMake package and pkg-config consumers run, ${count} programs start")
file(REMOVE_RECURSE "${WORK}")
