# Runs at install time (QuillanInstallLatin.cmake sets the QUILLAN_* variables):
# writes the installed Latin configuration and letter-sequence index with
# absolute names in the prefix installed to, so that the programs find the
# resources whatever folder they run in. CMAKE_INSTALL_PREFIX is the prefix
# given to `cmake --install`; DESTDIR, where set, is where the files are put
# but not part of the names they hold (they are used from the prefix).
cmake_policy(VERSION 3.25)  # install scripts run without the project's policies

function(quillan_installed_path out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

# Sets the value of the libconfig setting `key` (set exactly once in `text`)
# to the quoted `value`.
function(quillan_set_setting text_var key value)
  set(text "${${text_var}}")
  string(REGEX MATCHALL "\n[ \t]*${key}[ \t]*=" heads "${text}")
  string(REGEX MATCH "\n[ \t]*${key}[ \t]*=[^;\n]*;" line "${text}")
  list(LENGTH heads count)
  if(NOT count EQUAL 1 OR line STREQUAL "")
    message(FATAL_ERROR "${QUILLAN_LATIN_SOURCE}/quillan_la.cfg sets ${key} ${count} times; expected once")
  endif()
  list(GET heads 0 head)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "${line}" "${head} \"${value}\";" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

quillan_installed_path(latin_dir "${QUILLAN_LATIN_DIR}")
quillan_installed_path(helper_dir "${QUILLAN_HELPER_DIR}")
set(staged_dir "$ENV{DESTDIR}${latin_dir}")

file(READ "${QUILLAN_LATIN_SOURCE}/quillan_la.cfg" config)
quillan_set_setting(config base_directory "${latin_dir}")
quillan_set_setting(config abbreviations_filename "${latin_dir}/abbreviations.txt")
if(QUILLAN_LATIN_LEMMATIZER)
  quillan_installed_path(lemmatizer "${QUILLAN_LATIN_LEMMATIZER}")
  quillan_set_setting(config lemmatizer_path "${lemmatizer}")
endif()
set(config "# The installed copy of Quillan's Latin configuration: its file names are
# absolute names in this installation (${latin_dir}), so the programs
# run in any folder. No CRF model is installed: train one from corpus/ with
#   ${helper_dir}/train-demo-model ${latin_dir} MODEL
# and write a configuration that names it, for example
#   ${helper_dir}/demo-config ${latin_dir}/quillan_la.cfg ~/.quillan_la.cfg \\
#       --base-directory ${latin_dir} --model MODEL
#
${config}")
message(STATUS "Installing: ${staged_dir}/quillan_la.cfg")
file(WRITE "${staged_dir}/quillan_la.cfg" "${config}")

# The index names its files relative to the folder the programs run in (the
# data folder) or to its own folder; the installed copy names them by
# absolute names.
if(QUILLAN_LATIN_MARKOV_INDEX)
  quillan_installed_path(index "${latin_dir}/${QUILLAN_LATIN_MARKOV_INDEX}")
  get_filename_component(index_dir "${index}" DIRECTORY)
  file(READ "${QUILLAN_LATIN_SOURCE}/${QUILLAN_LATIN_MARKOV_INDEX}" text)
  string(REGEX MATCHALL "[ \t\n](filename|source_filename|dest_filename)=\"[^\"]*\"" attributes "${text}")
  list(REMOVE_DUPLICATES attributes)
  foreach(attribute IN LISTS attributes)
    string(REGEX MATCH "^([ \t\n][a-z_]+)=\"([^\"]*)\"$" _ "${attribute}")
    set(head "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name STREQUAL "" OR IS_ABSOLUTE "${name}")
      continue()
    endif()
    set(path "${latin_dir}/${name}")
    if(NOT EXISTS "$ENV{DESTDIR}${path}" AND EXISTS "$ENV{DESTDIR}${index_dir}/${name}")
      set(path "${index_dir}/${name}")
    endif()
    cmake_path(NORMAL_PATH path)
    string(REPLACE "&" "&amp;" path "${path}")
    string(REPLACE "<" "&lt;" path "${path}")
    string(REPLACE "\"" "&quot;" path "${path}")
    string(REPLACE "${attribute}" "${head}=\"${path}\"" text "${text}")
  endforeach()
  string(REGEX REPLACE "^(<\\?xml[^>]*>\n)" "\\1<!-- The installed copy: its file names are absolute names in this installation. -->\n"
         text "${text}")
  message(STATUS "Installing: $ENV{DESTDIR}${index}")
  file(WRITE "$ENV{DESTDIR}${index}" "${text}")
endif()
