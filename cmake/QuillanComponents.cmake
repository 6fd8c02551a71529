# Each subsystem folder under src/ builds one static component library
# (quillan_<name>); the shared library libquillan is all of them together.
# Tests link the components they exercise, programs link libquillan.
#
#   quillan_component(<name> SOURCES ... [DEPENDS <targets>...])
function(quillan_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target quillan_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QUILLAN_COMPONENTS ${target})
endfunction()

# quillan_program(<name> SOURCES ... [LIBS ...]): a command-line program linked against libquillan.
function(quillan_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE quillan ${ARG_LIBS})
endfunction()

# quillan_glob_component(<name> [DEPENDS <targets>...]): a component made of
# every .cpp file of the calling folder. Without sources it is not defined.
function(quillan_glob_component name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(SORT sources)
  if(sources)
    quillan_component(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

# quillan_tool(<name> [LIBS ...]): the program folder tools/<name>. Every .cpp file
# of the folder but <name>_main.cpp forms the static library quillan_tool_<name>
# (linked against libquillan and LIBS), which the tests and other programs link;
# <name>_main.cpp alone becomes the program <name>. Headers are included as
# "<name>/<file>.h" from anywhere, or by their bare name inside the folder.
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
    set(main_lib quillan_tool_${name})
  endif()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${name}_main.cpp")
    quillan_program(${name} SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${name}_main.cpp" LIBS ${main_lib})
  endif()
endfunction()
