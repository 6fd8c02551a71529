# Finds every library libquillan and the programs link against (Debian 12 packages,
# installed by scripts/install-deps) and exposes each as an imported target.
include("${CMAKE_CURRENT_LIST_DIR}/QuillanPublicDependencies.cmake")
if(QUILLAN_MISSING_DEPENDENCIES)
  message(FATAL_ERROR "Quillan needs ${QUILLAN_MISSING_DEPENDENCIES} (scripts/install-deps installs them)")
endif()

find_package(Boost 1.74 REQUIRED COMPONENTS regex iostreams filesystem system)
find_package(ZLIB REQUIRED)

pkg_check_modules(LIBCONFIGXX REQUIRED IMPORTED_TARGET libconfig++)
pkg_check_modules(LBFGS REQUIRED IMPORTED_TARGET liblbfgs)

find_path(WORDNET_INCLUDE_DIR wn.h REQUIRED)
find_library(WORDNET_LIBRARY wordnet REQUIRED)
if(NOT TARGET quillan::wordnet)
  add_library(quillan::wordnet UNKNOWN IMPORTED)
  set_target_properties(quillan::wordnet PROPERTIES
    IMPORTED_LOCATION "${WORDNET_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${WORDNET_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${WORDNET_INCLUDE_DIR}")
endif()

find_path(SVM_INCLUDE_DIR svm.h PATH_SUFFIXES libsvm REQUIRED)
find_library(SVM_LIBRARY svm REQUIRED)
if(NOT TARGET quillan::svm)
  add_library(quillan::svm UNKNOWN IMPORTED)
  set_target_properties(quillan::svm PROPERTIES
    IMPORTED_LOCATION "${SVM_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${SVM_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${SVM_INCLUDE_DIR}")
endif()
