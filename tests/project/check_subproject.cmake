# Configures the consumer project with Quillan as a subproject, by
# add_subdirectory and by FetchContent (the consumer checks that Quillan's
# paths come from its own folders), and builds the CRF program in the second,
# which compiles a component and links a program inside the including project.
# Script mode; variables as check_installed_package.cmake.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/project_check.cmake")

file(REMOVE_RECURSE "${WORK}")
private_environment("${WORK}")
configure_consumer("${WORK}/subdirectory-build" -DQUILLAN_CONSUME=subdirectory "-DQUILLAN_CHECKOUT=${CHECKOUT}")
# The build only has to compile and link: without optimisation or debug
# information it takes a fraction of the time.
configure_consumer("${WORK}/fetchcontent-build" -DQUILLAN_CONSUME=fetchcontent "-DQUILLAN_CHECKOUT=${CHECKOUT}"
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0)
run_step("build crfsuite inside the consumer"
  COMMAND "${CMAKE_COMMAND}" --build "${WORK}/fetchcontent-build" --target crfsuite -j 2)
file(GLOB_RECURSE built "${WORK}/fetchcontent-build/_deps/*/bin/crfsuite")
if(NOT built)
  message(FATAL_ERROR "crfsuite was not written below Quillan's own build folder (_deps/quillan-build/bin)")
endif()
run_step("run the subproject's crfsuite" COMMAND ${built} --help OUTPUT_VARIABLE usage)
if(NOT usage MATCHES "usage: crfsuite")
  message(FATAL_ERROR "the subproject's crfsuite --help printed:\n${usage}")
endif()
message(STATUS "Quillan works as a subproject (add_subdirectory, FetchContent)")
file(REMOVE_RECURSE "${WORK}")
