# What `cmake --install` puts under the prefix:
#   lib/libquillan.so*                  the library
#   include/quillan/<folder>/*.h        its headers, in the layout of src/: code that
#                                       uses the installed tree includes them exactly
#                                       as Quillan's own code does, e.g.
#                                       #include "crf/crfsuite.h"
#   bin/<program>                       every program (quillan_program, quillan_tool)
#   lib/cmake/Quillan/                  the CMake package: find_package(Quillan)
#                                       gives the imported target Quillan::quillan
#   lib/pkgconfig/quillan.pc            the same for pkg-config
#   share/quillan/la/, libexec/quillan/ the shipped Latin resources and the
#                                       helpers that use them
#                                       (QuillanInstallLatin.cmake)
# Installed as root into a folder the dynamic linker searches (the default
# prefix), the library is added to its cache (QuillanInstallLdconfig.cmake).
# Programs are installed where they are defined (quillan_install_program).
include(CMakePackageConfigHelpers)

set(QUILLAN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Quillan")
set(QUILLAN_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Whoever links the installed library gets the outside libraries its headers
# include; the package recreates exactly these targets.
set(installed_interface PkgConfig::GLIBMM PkgConfig::LIBXMLXX PkgConfig::LOG4CPP PkgConfig::JSONCPP Threads::Threads)
get_target_property(interface_links quillan INTERFACE_LINK_LIBRARIES)
foreach(dep IN LISTS interface_links)
  if(NOT dep IN_LIST installed_interface)
    message(FATAL_ERROR "libquillan's public headers need ${dep}: add it to cmake/QuillanPublicDependencies.cmake, "
                        "to cmake/quillan.pc.in and to the list above")
  endif()
endforeach()

install(TARGETS quillan EXPORT QuillanTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT library)
# The dynamic linker's cache, or what a program needs to find the library.
install(CODE "
  set(QUILLAN_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/QuillanInstallLdconfig.cmake\")
" COMPONENT library)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quillan"
  COMPONENT development
  FILES_MATCHING PATTERN "*.h")

install(EXPORT QuillanTargets
  NAMESPACE Quillan::
  DESTINATION "${QUILLAN_INSTALL_CMAKEDIR}"
  COMPONENT development)

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/QuillanConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/package/QuillanConfig.cmake"
  INSTALL_DESTINATION "${QUILLAN_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/QuillanConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/package/QuillanConfig.cmake"
  "${PROJECT_BINARY_DIR}/package/QuillanConfigVersion.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/QuillanPublicDependencies.cmake"
  DESTINATION "${QUILLAN_INSTALL_CMAKEDIR}"
  COMPONENT development)

# The .pc file finds the prefix from its own place, so that the tree can be
# installed with --prefix or moved.
file(RELATIVE_PATH QUILLAN_PC_TO_PREFIX "/${QUILLAN_INSTALL_PKGCONFIGDIR}" "/")
string(REGEX REPLACE "/$" "" QUILLAN_PC_TO_PREFIX "${QUILLAN_PC_TO_PREFIX}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/quillan.pc.in" "${PROJECT_BINARY_DIR}/package/quillan.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/quillan.pc"
  DESTINATION "${QUILLAN_INSTALL_PKGCONFIGDIR}"
  COMPONENT development)

include(QuillanInstallLatin)

# `make install` builds the target install_targets, what the rules above
# install (the library, the programs, the helpers), and nothing else: not the
# tests and benchmarks.
get_property(installed_programs GLOBAL PROPERTY QUILLAN_PROGRAMS)
get_property(installed_helpers GLOBAL PROPERTY QUILLAN_INSTALLED_TARGETS)
add_custom_target(install_targets)
add_dependencies(install_targets quillan ${installed_programs} ${installed_helpers})
