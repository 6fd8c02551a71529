# Installs the build into a private prefix, then builds the consumer program
# against the installed tree twice (find_package(Quillan) and pkg-config) and
# runs it, runs every installed program once, and tags the shipped paragraph
# with the installed Latin resources, helpers and programs alone, outside the
# source tree. Script mode; variables:
#   BUILD_DIR  the Quillan build tree      CHECKOUT  the Quillan source tree
#   WORK       a folder of its own          GENERATOR, MAKE_PROGRAM, CXX  as the build's
#   PROGRAMS   the programs the build defines, separated by ","
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/project_check.cmake")

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
private_environment("${WORK}")

run_step("install" COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" OUTPUT_VARIABLE installed)
# A private prefix is not where the dynamic linker looks: the install says how
# a program finds the library (and leaves the linker's cache alone).
string(FIND "${installed}" "libquillan is in ${prefix}/lib, which the dynamic linker does not search" told)
string(FIND "${installed}" "-Wl,-rpath,${prefix}/lib" rpath_told)
if(told EQUAL -1 OR rpath_told EQUAL -1 OR installed MATCHES "ldconfig")
  message(FATAL_ERROR "install: no word on how a program finds ${prefix}/lib, or ldconfig run:\n${installed}")
endif()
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
# Linked with a run path to the library folder pkg-config names, as the README
# says for a prefix the dynamic linker does not search, it runs as it is.
run_step("pkg-config libdir" COMMAND pkg-config --variable=libdir quillan OUTPUT_VARIABLE libdir)
string(STRIP "${libdir}" libdir)
run_step("build with pkg-config" COMMAND "${CXX}" -std=c++17 "${CMAKE_CURRENT_LIST_DIR}/consumer/main.cpp"
         -o "${WORK}/pkg-config-consumer" ${flags} "-Wl,-rpath,${libdir}")
run_consumer("${WORK}/pkg-config-consumer")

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

# 4. The shipped Latin resources: every file of data/demo is installed, the
# configuration names them (and the lemmatizer) by absolute names in the
# prefix, and the installed programs tag with them in another folder.
set(latin "${prefix}/share/quillan/la")
set(helpers "${prefix}/libexec/quillan")
file(GLOB_RECURSE shipped RELATIVE "${CHECKOUT}/data/demo" "${CHECKOUT}/data/demo/*")
foreach(file IN LISTS shipped)
  if(NOT EXISTS "${latin}/${file}")
    message(FATAL_ERROR "install: ${file} of data/demo is missing from ${latin}")
  endif()
endforeach()
function(require_program path what)
  execute_process(COMMAND test -f "${path}" -a -x "${path}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install: ${what}")
  endif()
endfunction()
foreach(helper IN ITEMS train-demo-model demo-config pelmora-client)
  require_program("${helpers}/${helper}" "${helpers}/${helper} is missing or not executable")
endforeach()
file(READ "${latin}/quillan_la.cfg" config)
function(setting key out)
  if(NOT config MATCHES "\n[ \t]*${key}[ \t]*=[ \t]*\"([^\"]*)\"")
    message(FATAL_ERROR "install: the installed quillan_la.cfg has no ${key}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
setting(base_directory base)
setting(abbreviations_filename abbreviations)
setting(lemmatizer_path lemmatizer)
setting(xml_markov_filename markov_index)
if(NOT base STREQUAL latin OR NOT abbreviations STREQUAL "${latin}/abbreviations.txt")
  message(FATAL_ERROR "install: quillan_la.cfg names ${base} and ${abbreviations}, not the installed ${latin}")
endif()
# (a bare name would be a program found on PATH)
if(lemmatizer MATCHES "/")
  cmake_path(IS_PREFIX prefix "${lemmatizer}" NORMALIZE lemmatizer_installed)
  if(NOT lemmatizer_installed)
    message(FATAL_ERROR "install: quillan_la.cfg names the lemmatizer ${lemmatizer}, outside ${prefix}")
  endif()
  require_program("${lemmatizer}" "quillan_la.cfg names the lemmatizer ${lemmatizer}, not an installed program")
endif()
file(READ "${latin}/${markov_index}" index)
string(REGEX MATCHALL " (filename|source_filename|dest_filename)=\"[^\"]*\"" names "${index}")
foreach(name IN LISTS names)
  string(REGEX REPLACE "^[^\"]*\"(.*)\"$" "\\1" name "${name}")
  if(NOT IS_ABSOLUTE "${name}" OR NOT EXISTS "${name}")
    message(FATAL_ERROR "install: the installed letter-sequence index names ${name}, not an installed file")
  endif()
endforeach()

# A small model, as `make demo` trains its own: the installed training script
# on the installed resources with one treebank work and a few iterations.
set(small "${WORK}/la-small")
file(MAKE_DIRECTORY "${small}/corpus")
file(GLOB entries RELATIVE "${latin}" "${latin}/*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(corpus|quillan_la.cfg)$")
    file(CREATE_LINK "${latin}/${entry}" "${small}/${entry}" SYMBOLIC)
  endif()
endforeach()
file(GLOB works "${latin}/corpus/*.xml")
list(SORT works)
list(GET works 0 work)
get_filename_component(work_name "${work}" NAME)
file(CREATE_LINK "${work}" "${small}/corpus/${work_name}" SYMBOLIC)
string(REGEX REPLACE "max_iterations = [0-9]+;" "max_iterations = 10;" small_config "${config}")
file(WRITE "${small}/quillan_la.cfg" "${small_config}")
run_step("train a model with the installed script"
         COMMAND "${helpers}/train-demo-model" --threads 1 "${small}" "${WORK}/la.crf")

# The configuration the user writes with the installed helper, then the
# installed server and client, in a folder of their own (the script holds no
# ";": CMake would split the command there).
execute_process(COMMAND python3 -c "import socket; s = socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"
                OUTPUT_VARIABLE port OUTPUT_STRIP_TRAILING_WHITESPACE)
run_step("write a configuration with the installed script"
         COMMAND "${helpers}/demo-config" "${latin}/quillan_la.cfg" "$ENV{HOME}/.quillan_la.cfg"
                 --base-directory "${latin}" --model "${WORK}/la.crf" --port "${port}")
set(elsewhere "${WORK}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")
run_step("tag the paragraph with the installed server and client"
         COMMAND sh -c [[
           "$1/bin/pelmora" -l la -i 127.0.0.1 -r "$3" > pelmora.out 2>&1 &
           server=$!
           "$2/pelmora-client" --port "$3" --wait 60 --server-pid $server "$4/paragraph.txt" > paragraph.tei.xml
           status=$?
           kill $server 2> /dev/null
           wait $server
           exit $status
         ]] tag "${prefix}" "${helpers}" "${port}" "${latin}"
         WORKING_DIRECTORY "${elsewhere}")
run_step("check the tagged paragraph" COMMAND python3 "${CHECKOUT}/scripts/check-demo-output"
         "${elsewhere}/paragraph.tei.xml" "${latin}/paragraph.txt")
get_filename_component(lemmatizer_name "${lemmatizer}" NAME)
file(READ "${elsewhere}/pelmora.out" server_output)
if(server_output MATCHES "${lemmatizer_name}:")
  message(FATAL_ERROR "install: the installed lemmatizer failed in the server:\n${server_output}")
endif()

list(LENGTH programs count)
message(STATUS "installed tree: CMake package and pkg-config consumers run, ${count} programs start, "
               "the installed Latin resources tag")
file(REMOVE_RECURSE "${WORK}")
