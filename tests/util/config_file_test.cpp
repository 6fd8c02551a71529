// ConfigFile: what a lookup of each type reads or leaves alone, and how a file
// that cannot be read differs from one that does not parse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"
#include "util/config_file.h"
#include "util/logging_utils.h"

namespace quillan {
namespace {

using test::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ConfigFile, LookupsReadFittingTypesAndLeaveTheRestAlone) {
    TempDir dir;
    const ConfigFile config(dir.write("a.cfg",
                                      "s = \"text\";\n"
                                      "i = 7;\n"
                                      "big = 5000000000L;\n"
                                      "d = 2.5;\n"
                                      "b = true;\n"));
    std::string s = "kept";
    int i = -1;
    long long big = -1;
    double d = -1;
    bool b = false;
    EXPECT_TRUE(config.lookup("s", s));
    EXPECT_TRUE(config.lookup("i", i));
    EXPECT_TRUE(config.lookup("big", big));
    EXPECT_TRUE(config.lookup("d", d));
    EXPECT_TRUE(config.lookup("b", b));
    EXPECT_EQ(s, "text");
    EXPECT_EQ(i, 7);
    EXPECT_EQ(big, 5000000000LL);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(b);

    // An integer reads as any number type; a missing key reads as nothing.
    double from_int = 0;
    long long from_small = 0;
    EXPECT_TRUE(config.lookup("i", from_int));
    EXPECT_TRUE(config.lookup("i", from_small));
    EXPECT_EQ(from_int, 7.0);
    EXPECT_EQ(from_small, 7);
    std::string missing = "kept";
    CaptureStderr();
    EXPECT_FALSE(config.lookup("nowhere.s", missing));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(missing, "kept");
}

// A setting present with a type that does not fit is read as missing, and
// said so once, naming the file, the line, the setting and the type wanted.
TEST(ConfigFile, WrongTypesKeepTheValueWithOneWarningEach) {
    TempDir dir;
    const std::string path = dir.write("types.cfg",
                                       "quillan: {\n"
                                       "  lexicon_filename = 42;\n"
                                       "  use_attachment_feature = \"yes\";\n"
                                       "};\n"
                                       "pelmora: {\n"
                                       "  port_number = \"abc\";\n"
                                       "  address = 8787.5;\n"
                                       "  max_request_bytes = \"big\";\n"
                                       "  huge = 5000000000L;\n"
                                       "  deadline = true;\n"
                                       "  group = { a = 1; };\n"
                                       "};\n");
    const ConfigFile config(path);
    std::string text = "default";
    int integer = 8787;
    long long big = 64;
    double number = 60.0;
    bool flag = false;
    const struct {
        std::function<bool()> lookup;
        std::string warning;
    } cases[] = {
        {[&] { return config.lookup("quillan.lexicon_filename", text); },
         "line 2: quillan.lexicon_filename is an integer, not a string"},
        {[&] { return config.lookup("quillan.use_attachment_feature", flag); },
         "line 3: quillan.use_attachment_feature is a string, not a boolean (true or false)"},
        {[&] { return config.lookup("pelmora.port_number", integer); },
         "line 6: pelmora.port_number is a string, not an integer"},
        {[&] { return config.lookup("pelmora.address", integer); },
         "line 7: pelmora.address is a floating-point number, not an integer"},
        {[&] { return config.lookup("pelmora.max_request_bytes", big); },
         "line 8: pelmora.max_request_bytes is a string, not an integer"},
        {[&] { return config.lookup("pelmora.huge", integer); },
         "line 9: pelmora.huge is an integer, not an integer from -2147483648 to 2147483647"},
        {[&] { return config.lookup("pelmora.deadline", number); },
         "line 10: pelmora.deadline is a boolean, not a number"},
        {[&] { return config.lookup("pelmora.group", text); }, "line 11: pelmora.group is a group, not a string"},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        EXPECT_FALSE(c.lookup()) << c.warning;
        const std::string first = GetCapturedStderr();
        EXPECT_EQ(first, "warning: configuration file " + path + ", " + c.warning + "; it is ignored\n");
        // Once per setting.
        CaptureStderr();
        EXPECT_FALSE(c.lookup());
        EXPECT_EQ(GetCapturedStderr(), "");
    }
    EXPECT_EQ(text, "default");
    EXPECT_EQ(integer, 8787);
    EXPECT_EQ(big, 64);
    EXPECT_EQ(number, 60.0);
    EXPECT_FALSE(flag);
    // The log has them too.
    const std::string log = test::read_file(get_log_directory() + "/configuration.log");
    EXPECT_NE(log.find("WARN configuration : configuration file " + path + ", line 6: pelmora.port_number"),
              std::string::npos)
        << log;
}

TEST(ConfigFile, ErrorsNameTheFileAndTellUnreadableFromMalformed) {
    TempDir dir;
    const std::string malformed = dir.write("bad.cfg", "a = 1;\n\nb = ;\n");
    try {
        const ConfigFile config(malformed);
        FAIL() << "a malformed file was read";
    } catch (const ConfigFileError& e) {
        EXPECT_EQ(e.reason(), ConfigFileError::Reason::malformed);
        EXPECT_EQ(std::string(e.what()).rfind("configuration file " + malformed + ", line 3: ", 0), 0u) << e.what();
    }
    // A folder exists but is no file to read (unlike a file without read
    // permission, this holds for root too).
    try {
        const ConfigFile config(dir.path());
        FAIL() << "a folder was read";
    } catch (const ConfigFileError& e) {
        EXPECT_EQ(e.reason(), ConfigFileError::Reason::unreadable);
        EXPECT_EQ(std::string(e.what()), "configuration file " + dir.path() + ": cannot be read");
    }
}

}  // namespace
}  // namespace quillan
