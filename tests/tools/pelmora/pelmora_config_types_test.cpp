// The server's keys of the wrong type: the value the server had stays, and a
// warning names the file, the line, the key and the type wanted.
#include <gtest/gtest.h>

#include <string>

#include "pelmora/PelmoraParams.h"
#include "support/test_support.h"
#include "util/env_guard.h"

namespace {

TEST(PelmoraConfigurationTypes, WrongTypesKeepTheValueWithAWarning) {
    quillan::test::TempDir home;
    quillan::test::EnvGuard home_guard("HOME", home.path());
    const struct {
        const char* setting;
        const char* warning;
    } cases[] = {
        {"port_number = \"abc\";", "pelmora.port_number is a string, not an integer"},
        {"port_number = 8787.5;", "pelmora.port_number is a floating-point number, not an integer"},
        {"max_request_bytes = \"big\";", "pelmora.max_request_bytes is a string, not an integer"},
        {"request_deadline_seconds = \"soon\";", "pelmora.request_deadline_seconds is a string, not a number"},
        {"internet_address = 127;", "pelmora.internet_address is an integer, not a string"},
    };
    for (const auto& c : cases) {
        const std::string file = home.write(".quillan_la.cfg", std::string("pelmora: {\n  ") + c.setting + "\n};\n");
        quillan::PelmoraParams params;
        params.port_number = 9000;
        testing::internal::CaptureStderr();
        read_config(params, "la");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("warning: configuration file " + file + ", line 2: " + c.warning + "; it is ignored\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(params.port_number, 9000);
        EXPECT_EQ(params.max_request_bytes, quillan::PelmoraParams().max_request_bytes);
        EXPECT_DOUBLE_EQ(params.request_deadline_seconds, quillan::PelmoraParams().request_deadline_seconds);
        EXPECT_EQ(params.internet_address, "");
    }
}

}  // namespace
