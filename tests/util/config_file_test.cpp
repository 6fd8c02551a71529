// ConfigFile: what a lookup of each type reads or leaves alone, and how a file
// that cannot be read differs from one that does not parse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "env_guard.h"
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
// A plain integer reads as it is written: libconfig alone keeps only the low
// 32 bits of one too large for an int, and a leading zero is no octal mark.
TEST(ConfigFile, PlainIntegersReadAsWritten) {
    TempDir dir;
    const ConfigFile config(dir.write("n.cfg",
                                      "huge = 99999999999;\n"
                                      "padded = 010;\n"
                                      "hex = 0x10;\n"
                                      "negative = -012;\n"));
    struct Case {
        const char* key;
        long long expected;
    };
    for (const Case& c : std::vector<Case>{{"huge", 99999999999LL}, {"padded", 10}, {"hex", 16}, {"negative", -12}}) {
        long long value = 0;
        EXPECT_TRUE(config.lookup(c.key, value)) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
}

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

// A language code becomes part of file names: letters only.
TEST(LanguageCode, LettersOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"la", true},      {"en", true},     {"latin", true},    {"LA", true},   {"", false},
        {"en_GB", false},  {"la-2", false},  {"-", false},       {"../la", false}, {"la/x", false},
        {"la.x", false},   {"l a", false},   {"la\n", false},    {"l'a", false}, {"\xc3\xa9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language_code_problem(c.first).empty(), c.second) << '"' << c.first << '"';
    EXPECT_EQ(language_code_problem("../la"),
              "the language \"../la\" is not a language code (letters only, such as la or en)");
    EXPECT_EQ(language_code_problem(""), "no language is given");
    EXPECT_THROW(find_language_config("../la"), std::invalid_argument);
    EXPECT_THROW(find_language_config(""), std::invalid_argument);
}

// The three files of a language, in the order the engine tries them; the
// first that exists is the one, and a program that finds none can name all.
TEST(FindLanguageConfig, TriesHostHomeAndSystemFilesInOrder) {
    char buffer[256] = {0};
    ASSERT_EQ(gethostname(buffer, sizeof(buffer) - 1), 0);
    const std::string host = buffer;
    ASSERT_FALSE(host.empty());
    TempDir home;
    TempDir etc;
    test::EnvGuard home_guard("HOME", home.path());
    test::EnvGuard etc_guard("QUILLAN_CONFIG_DIR", etc.path());
    const std::vector<std::string> all = {home.file(".quillan_" + host + "_la.cfg"), home.file(".quillan_la.cfg"),
                                          etc.file("quillan_la.cfg")};

    LanguageConfig config = find_language_config("la");
    EXPECT_EQ(config.language, "la");
    EXPECT_EQ(config.looked_for, all);
    EXPECT_FALSE(config.found());
    EXPECT_EQ(config.not_found_message(), "no configuration file for the language \"la\": looked for " + all[0] +
                                              ", " + all[1] + " and " + all[2]);

    for (std::size_t i = all.size(); i-- > 0;) {
        test::write_file(all[i], "");
        config = find_language_config("la");
        EXPECT_EQ(config.path, all[i]) << i;
        EXPECT_EQ(config.looked_for, all);
    }

    // Without HOME only the system folder is looked in, and the message says why.
    test::EnvGuard no_home("HOME", std::nullopt);
    config = find_language_config("en");
    EXPECT_EQ(config.looked_for, std::vector<std::string>{etc.file("quillan_en.cfg")});
    EXPECT_EQ(config.not_found_message(), "no configuration file for the language \"en\": looked for " +
                                              etc.file("quillan_en.cfg") +
                                              " (HOME is not set, so none in a home folder)");
}

}  // namespace
}  // namespace quillan
