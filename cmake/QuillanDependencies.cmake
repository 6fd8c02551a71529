# Finds every library libquillan and the programs link against (Debian 12 packages,
# installed by scripts/install-deps) and exposes each as an imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex iostreams filesystem system)
find_package(ZLIB REQUIRED)

pkg_check_modules(LIBXMLXX REQUIRED IMPORTED_TARGET libxml++-2.6)
pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET glibmm-2.4)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(LOG4CPP REQUIRED IMPORTED_TARGET log4cpp)
pkg_check_modules(LIBCONFIGXX REQUIRED IMPORTED_TARGET libconfig++)
pkg_check_modules(LBFGS REQUIRED IMPORTED_TARGET liblbfgs)

find_path(WORDNET_INCLUDE_DIR wn.h REQUIRED)
find_library(WORDNET_LIBRARY wordnet REQUIRED)
add_library(quillan::wordnet UNKNOWN IMPORTED)
set_target_properties(quillan::wordnet PROPERTIES
  IMPORTED_LOCATION "${WORDNET_LIBRARY}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${WORDNET_INCLUDE_DIR}"
  INTERFACE_INCLUDE_DIRECTORIES "${WORDNET_INCLUDE_DIR}")

find_path(SVM_INCLUDE_DIR svm.h PATH_SUFFIXES libsvm REQUIRED)
find_library(SVM_LIBRARY svm REQUIRED)
add_library(quillan::svm UNKNOWN IMPORTED)
set_target_properties(quillan::svm PROPERTIES
  IMPORTED_LOCATION "${SVM_LIBRARY}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${SVM_INCLUDE_DIR}"
  INTERFACE_INCLUDE_DIRECTORIES "${SVM_INCLUDE_DIR}")
