# Helpers of the project checks (script mode).

# Private log, configuration, home and temporary folders for everything run
# from here, as the test launcher gives the test programs.
function(private_environment work)
  foreach(sub log etc home tmp)
    file(MAKE_DIRECTORY "${work}/env/${sub}")
  endforeach()
  set(ENV{QUILLAN_LOG_DIR} "${work}/env/log")
  set(ENV{QUILLAN_CONFIG_DIR} "${work}/env/etc")
  set(ENV{HOME} "${work}/env/home")
  set(ENV{TMPDIR} "${work}/env/tmp")
endfunction()

# run_step(<what> COMMAND ... [OUTPUT_VARIABLE v] [WORKING_DIRECTORY d]): runs
# the command and fails with its output when it fails.
function(run_step what)
  cmake_parse_arguments(ARG "" "OUTPUT_VARIABLE;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ".")
  endif()
  execute_process(COMMAND ${ARG_COMMAND} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                  WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARG_COMMAND}")
    message(FATAL_ERROR "${what} failed (${status}): ${shown}\n${out}\n${err}")
  endif()
  if(ARG_OUTPUT_VARIABLE)
    set(${ARG_OUTPUT_VARIABLE} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# Configures the consumer project in `build_dir` with the build's generator and
# compiler and the extra arguments.
function(configure_consumer build_dir)
  set(args -S "${CMAKE_CURRENT_LIST_DIR}/consumer" -B "${build_dir}" -G "${GENERATOR}"
           "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_C_COMPILER=${CC}" -DCMAKE_BUILD_TYPE=Release)
  if(MAKE_PROGRAM)
    list(APPEND args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  run_step("configure the consumer (${ARGN})" COMMAND "${CMAKE_COMMAND}" ${args} ${ARGN})
endfunction()

# Runs the consumer program and checks what it says.
function(run_consumer program)
  execute_process(COMMAND "${program}" "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out MATCHES "quillan consumer: ok")
    message(FATAL_ERROR "${program} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()
