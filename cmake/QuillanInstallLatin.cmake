# The shipped Latin resources, so that the installed programs tag without the
# source tree:
#   share/quillan/la/        data/demo (its README holds the sources and the
#                            licence) without a model; its quillan_la.cfg and
#                            letter-sequence index name their files by
#                            absolute names in the installed tree
#                            (QuillanInstallLatinConfig.cmake writes them at
#                            install time, for the prefix installed to)
#   libexec/quillan/         the lemmatizer the configuration names (the
#                            project's stand-in), the script that trains the
#                            model from share/quillan/la/corpus as `make demo`
#                            does, the script that writes a configuration
#                            naming that model, and the server's client
# Included by QuillanInstall.cmake.
set(QUILLAN_INSTALL_LATINDIR "${CMAKE_INSTALL_DATADIR}/quillan/la")
set(QUILLAN_INSTALL_HELPERDIR "${CMAKE_INSTALL_LIBEXECDIR}/quillan")
set(latin_source "${PROJECT_SOURCE_DIR}/data/demo")

file(READ "${latin_source}/quillan_la.cfg" latin_config)
foreach(setting lemmatizer_path xml_markov_filename)
  if(latin_config MATCHES "\n[ \t]*${setting}[ \t]*=[ \t]*\"([^\"]*)\"[ \t]*;")
    set(latin_${setting} "${CMAKE_MATCH_1}")
  else()
    set(latin_${setting} "")
  endif()
endforeach()

# The lemmatizer the configuration names: a program of the build (by its
# name) or a file named from data/demo, installed beside the scripts unless
# it is one of the programs installed in bin/. Another bare name is a program
# the engine finds on PATH: the installed configuration names it as it is.
set(installed_lemmatizer "")
if(latin_lemmatizer_path)
  get_filename_component(lemmatizer_name "${latin_lemmatizer_path}" NAME)
  get_property(installed_programs GLOBAL PROPERTY QUILLAN_PROGRAMS)
  if(lemmatizer_name IN_LIST installed_programs)
    set(installed_lemmatizer "${CMAKE_INSTALL_BINDIR}/${lemmatizer_name}")
  elseif(TARGET "${lemmatizer_name}")
    install(TARGETS "${lemmatizer_name}" RUNTIME DESTINATION "${QUILLAN_INSTALL_HELPERDIR}" COMPONENT resources)
    set_property(GLOBAL APPEND PROPERTY QUILLAN_INSTALLED_TARGETS "${lemmatizer_name}")
    set(installed_lemmatizer "${QUILLAN_INSTALL_HELPERDIR}/${lemmatizer_name}")
  elseif(NOT latin_lemmatizer_path MATCHES "/")
    # found on PATH when the engine runs it
  else()
    get_filename_component(lemmatizer_file "${latin_lemmatizer_path}" ABSOLUTE BASE_DIR "${latin_source}")
    if(NOT EXISTS "${lemmatizer_file}")
      message(FATAL_ERROR "data/demo/quillan_la.cfg names the lemmatizer ${latin_lemmatizer_path}, "
                          "which is neither a program of the build nor a file (${lemmatizer_file})")
    endif()
    install(PROGRAMS "${lemmatizer_file}" DESTINATION "${QUILLAN_INSTALL_HELPERDIR}" COMPONENT resources)
    set(installed_lemmatizer "${QUILLAN_INSTALL_HELPERDIR}/${lemmatizer_name}")
  endif()
endif()

install(DIRECTORY "${latin_source}/"
  DESTINATION "${QUILLAN_INSTALL_LATINDIR}"
  COMPONENT resources
  PATTERN "quillan_la.cfg" EXCLUDE)
install(PROGRAMS
  "${PROJECT_SOURCE_DIR}/scripts/train-demo-model"
  "${PROJECT_SOURCE_DIR}/scripts/demo-config"
  "${PROJECT_SOURCE_DIR}/scripts/pelmora-client"
  DESTINATION "${QUILLAN_INSTALL_HELPERDIR}"
  COMPONENT resources)

# After the files above: the configuration, and the index over the installed
# copy of its own.
install(CODE "
  set(QUILLAN_LATIN_SOURCE \"${latin_source}\")
  set(QUILLAN_LATIN_DIR \"${QUILLAN_INSTALL_LATINDIR}\")
  set(QUILLAN_LATIN_LEMMATIZER \"${installed_lemmatizer}\")
  set(QUILLAN_LATIN_MARKOV_INDEX \"${latin_xml_markov_filename}\")
  set(QUILLAN_HELPER_DIR \"${QUILLAN_INSTALL_HELPERDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/QuillanInstallLatinConfig.cmake\")
" COMPONENT resources)
