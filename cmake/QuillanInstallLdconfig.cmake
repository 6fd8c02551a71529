# Runs at install time, after libquillan is installed (QuillanInstall.cmake
# sets QUILLAN_LIBDIR). A program linked with the library finds it at run
# time when the dynamic linker's cache knows it, or through a run path or
# LD_LIBRARY_PATH. Installed into a folder the dynamic linker searches (the
# default prefix: /usr/local/lib), the cache needs updating: done here as
# root, asked for otherwise. Installed elsewhere, the message says how a
# program finds the library. A staged install (DESTDIR) is left to the
# package's own scripts.
cmake_policy(VERSION 3.25)  # install scripts run without the project's policies
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${QUILLAN_LIBDIR}")
  set(libdir "${QUILLAN_LIBDIR}")
else()
  set(libdir "${CMAKE_INSTALL_PREFIX}/${QUILLAN_LIBDIR}")
endif()
file(REAL_PATH "${libdir}" real_libdir)

find_program(QUILLAN_LDCONFIG ldconfig PATHS /sbin /usr/sbin NO_CACHE)
set(searched FALSE)
if(QUILLAN_LDCONFIG)
  # -N -X: list the folders the cache is made from, change nothing.
  execute_process(COMMAND "${QUILLAN_LDCONFIG}" -v -N -X OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE status)
  string(REGEX MATCHALL "(^|\n)/[^:\n]*:" folders "${listing}")
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "^\n?(.*):$" "\\1" folder "${folder}")
    file(REAL_PATH "${folder}" folder)
    if(folder STREQUAL real_libdir)
      set(searched TRUE)
    endif()
  endforeach()
endif()

if(searched)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    message(STATUS "Updating the dynamic linker's cache for ${libdir} (ldconfig)")
    execute_process(COMMAND "${QUILLAN_LDCONFIG}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(WARNING "ldconfig failed (${status}): run it as root so that programs find libquillan")
    endif()
  else()
    message(STATUS "libquillan is in ${libdir}: run ldconfig as root so that programs linked with it find it")
  endif()
else()
  message(STATUS "libquillan is in ${libdir}, which the dynamic linker does not search: a program linked "
                 "with it finds it through a run path (-Wl,-rpath,${libdir}; the installed programs have "
                 "one) or LD_LIBRARY_PATH=${libdir}")
endif()
