# `make install` builds what it installs and nothing more: the build steps it
# runs (as `make -n` lists them) build the library and every program, and no
# test or benchmark. Cheap: nothing is built, ninja lists the commands of the
# targets in the configured build tree. Script mode; variables:
#   CHECKOUT  the Quillan source tree      BUILD_DIR  a Ninja build tree of it
#   MAKE      GNU make                     NINJA      ninja
#   PROGRAMS  the programs the build defines, separated by ","
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/project_check.cmake")

run_step("make -n install" COMMAND "${MAKE}" -n -C "${CHECKOUT}" install "BUILD=${BUILD_DIR}" "PREFIX=${BUILD_DIR}/unused"
         OUTPUT_VARIABLE plan)
string(REGEX MATCHALL "cmake --build [^\n]*" builds "${plan}")
if(NOT builds)
  message(FATAL_ERROR "make install builds nothing:\n${plan}")
endif()
set(targets)
foreach(build IN LISTS builds)
  if(NOT build MATCHES "--target +([^\n]+)$")
    message(FATAL_ERROR "make install builds every target of the build: ${build}")
  endif()
  separate_arguments(named UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(APPEND targets ${named})
endforeach()

run_step("ninja -t commands" COMMAND "${NINJA}" -C "${BUILD_DIR}" -t commands ${targets} OUTPUT_VARIABLE commands)
string(REGEX MATCHALL "[^\n]* -o (tests|bench)/[^\n]*" extra "${commands}")
if(extra)
  list(GET extra 0 first)
  list(LENGTH extra count)
  message(FATAL_ERROR "make install builds ${count} test or benchmark files, e.g.:\n${first}")
endif()
string(REPLACE "," ";" programs "${PROGRAMS}")
set(outputs "lib/libquillan.so")
foreach(program IN LISTS programs)
  list(APPEND outputs "bin/${program} ")
endforeach()
foreach(output IN LISTS outputs)
  string(FIND "${commands}" " -o ${output}" at)
  if(at EQUAL -1)
    string(STRIP "${output}" output)
    message(FATAL_ERROR "make install does not build ${output}, which it installs")
  endif()
endforeach()
