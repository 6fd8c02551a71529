# The outside libraries that Quillan's public headers include: whoever includes
# those headers needs their include folders and links them. Read by the build
# (QuillanDependencies.cmake) and by the installed CMake package
# (QuillanConfig.cmake), so that both name the same imported targets.
#
# Sets QUILLAN_MISSING_DEPENDENCIES to the packages that were not found.
find_package(PkgConfig QUIET)
find_package(Threads QUIET)

set(QUILLAN_MISSING_DEPENDENCIES)
if(NOT PkgConfig_FOUND)
  list(APPEND QUILLAN_MISSING_DEPENDENCIES pkg-config)
endif()
if(NOT Threads_FOUND)
  list(APPEND QUILLAN_MISSING_DEPENDENCIES threads)
endif()
if(PkgConfig_FOUND)
  foreach(pair IN ITEMS "GLIBMM glibmm-2.4" "LIBXMLXX libxml++-2.6" "LOG4CPP log4cpp" "JSONCPP jsoncpp")
    separate_arguments(pair UNIX_COMMAND "${pair}")
    list(GET pair 0 prefix)
    list(GET pair 1 module)
    if(NOT TARGET PkgConfig::${prefix})
      pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
      if(NOT ${prefix}_FOUND)
        list(APPEND QUILLAN_MISSING_DEPENDENCIES ${module})
      endif()
    endif()
  endforeach()
endif()
