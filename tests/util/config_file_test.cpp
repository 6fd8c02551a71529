// ConfigFile: what a lookup of each type reads or leaves alone, and how a file
// that cannot be read differs from one that does not parse.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "util/config_file.h"

namespace quillan {
namespace {

using test::TempDir;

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

    // A number reads as any number type; a string or a missing key does not.
    double from_int = 0;
    long long from_small = 0;
    EXPECT_TRUE(config.lookup("i", from_int));
    EXPECT_TRUE(config.lookup("i", from_small));
    EXPECT_EQ(from_int, 7.0);
    EXPECT_EQ(from_small, 7);
    int from_text = 3;
    bool from_number = false;
    std::string missing = "kept";
    EXPECT_FALSE(config.lookup("s", from_text));
    EXPECT_FALSE(config.lookup("i", from_number));
    EXPECT_FALSE(config.lookup("nowhere.s", missing));
    EXPECT_EQ(from_text, 3);
    EXPECT_FALSE(from_number);
    EXPECT_EQ(missing, "kept");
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
