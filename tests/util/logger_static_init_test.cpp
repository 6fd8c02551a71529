// A logger made by a static initialiser, before main, as the components with
// a class-wide logger make theirs. (Its own program: the log directory is
// fixed by the first set-up of a process.)
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "util/logging_utils.h"

namespace {
log4cpp::Category& g_static_logger = quillan::setup_logger("util_test_static.log", "util_test_static");
}  // namespace

TEST(SetupLogger, WorksFromAStaticInitialiser) {
    g_static_logger.info("written by a logger made before main");
    const std::string contents = quillan::test::read_file(quillan::get_log_directory() + "/util_test_static.log");
    EXPECT_NE(contents.find("written by a logger made before main"), std::string::npos);
}
