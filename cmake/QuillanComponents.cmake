# With GCC, the components and the program libraries share one precompiled
# header (quillan_component_pch): the outside libraries' headers most files
# include (glibmm, libxml++, log4cpp) and the standard library, which took
# much of every file's compile time. log4cpp's headers define a static object
# that needs the library: quillan_lm, which does not link it, compiles
# without the shared header.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pch/component_pch.cpp"
       CONTENT "// compiles the precompiled header of the components\n")
  add_library(quillan_component_pch OBJECT "${PROJECT_BINARY_DIR}/pch/component_pch.cpp")
  target_link_libraries(quillan_component_pch PRIVATE PkgConfig::GLIBMM PkgConfig::LIBXMLXX PkgConfig::LOG4CPP)
  target_precompile_headers(quillan_component_pch PRIVATE
    <glibmm/ustring.h> <libxml++/libxml++.h> <log4cpp/Category.hh>
    <algorithm> <cstdint> <fstream> <functional> <iostream> <map> <memory> <set> <sstream> <string>
    <unordered_map> <utility> <vector>)
endif()

# quillan_component_uses_pch(<target>): the static library <target> compiles
# with the shared precompiled header.
function(quillan_component_uses_pch target)
  if(TARGET quillan_component_pch AND NOT target STREQUAL "quillan_lm")
    target_precompile_headers(${target} REUSE_FROM quillan_component_pch)
  endif()
endfunction()

# Each subsystem folder under src/ builds one static component library
# (quillan_<name>); the shared library libquillan is all of them together.
# Tests link the components they exercise, programs link libquillan.
#
#   quillan_component(<name> SOURCES ... [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...])
#
# A component links what its files include, and only that (the project_rules
# test compares each folder's includes with these lists):
#   DEPENDS          the components (quillan_<folder>) it includes, and the
#                    outside libraries its headers include;
#   PRIVATE_DEPENDS  the outside libraries only its .cpp files include.
# libquillan passes the outside libraries of DEPENDS on to whoever links it;
# those of PRIVATE_DEPENDS stay inside it.
function(quillan_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(target quillan_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  quillan_component_uses_pch(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QUILLAN_COMPONENTS ${target})
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep MATCHES "^quillan_")
      set_property(GLOBAL APPEND PROPERTY QUILLAN_INTERFACE_DEPENDENCIES ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QUILLAN_PRIVATE_DEPENDENCIES ${ARG_PRIVATE_DEPENDS})
endfunction()

# quillan_glob_component(<name> [DEPENDS ...] [PRIVATE_DEPENDS ...]): a component
# made of every .cpp file of the calling folder. Without sources it is not defined.
function(quillan_glob_component name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(SORT sources)
  if(sources)
    quillan_component(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS} PRIVATE_DEPENDS ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()

# quillan_install_program(<target>): `cmake --install` puts the program in the
# bin folder; it finds libquillan in the lib folder beside it wherever the tree
# is installed. The installed_package test runs every program so recorded.
function(quillan_install_program target)
  file(RELATIVE_PATH bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_property(GLOBAL APPEND PROPERTY QUILLAN_PROGRAMS ${target})
  if(QUILLAN_INSTALL)
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT programs)
  endif()
endfunction()

# quillan_program(<name> SOURCES ... [LIBS ...]): a command-line program linked
# against libquillan, installed with it.
function(quillan_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE quillan ${ARG_LIBS})
  quillan_install_program(${name})
endfunction()

# quillan_tool(<name> [LIBS ...]): the program folder tools/<name>. Every .cpp file
# of the folder but <name>_main.cpp forms the static library quillan_tool_<name>
# (linked against libquillan and LIBS), which the tests and other programs link;
# <name>_main.cpp alone becomes the program <name>, installed with the library.
# Headers are included as "<name>/<file>.h" from anywhere, or by their bare name
# inside the folder. LIBS names what the folder includes beyond libquillan: other
# programs' libraries (quillan_tool_<other>) and outside libraries.
function(quillan_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/${name}_main\\.cpp$")
  list(SORT sources)
  set(main_lib quillan ${ARG_LIBS})
  if(sources)
    add_library(quillan_tool_${name} STATIC ${sources})
    target_include_directories(quillan_tool_${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tools")
    target_link_libraries(quillan_tool_${name} PUBLIC quillan ${ARG_LIBS})
    quillan_component_uses_pch(quillan_tool_${name})
    set(main_lib quillan_tool_${name})
  endif()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${name}_main.cpp")
    quillan_program(${name} SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${name}_main.cpp" LIBS ${main_lib})
  endif()
endfunction()
