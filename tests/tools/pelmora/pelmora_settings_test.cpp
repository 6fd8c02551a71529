// The server's command line and configuration keys, in-process.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pelmora/PelmoraParams.h"
#include "support/test_support.h"
#include "util/env_guard.h"

namespace {

using quillan::PelmoraParams;

// Checks how server settings are gathered and vetted without starting a server. parse turns a list
// of words into the argv that read_cmd expects and returns the filled params. Tests then pass
// those params to read_config, which lays the language's configuration file over them, so the
// command line must be read first for the precedence checks to mean anything. The merged result
// goes to listening_message or check_server_settings. Tests that read files point HOME, and where
// needed QUILLAN_CONFIG_DIR, at temporary folders.
PelmoraParams parse(std::vector<std::string> args, bool* kept_going = nullptr) {
    // Slot 0 holds the program name, as in main, so the first real option sits at index 1.
    args.insert(args.begin(), "pelmora");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change until read_cmd
    // has returned.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // argv[argc] is null, as main guarantees. The count passed on is args.size(), which leaves
    // this entry out.
    argv.push_back(nullptr);
    PelmoraParams params;
    const bool result = read_cmd(params, static_cast<int>(args.size()), argv.data());
    if (kept_going != nullptr)
        *kept_going = result;
    return params;
}

TEST(PelmoraSettings, CommandLineSetsTheEngineAndServerFields) {
    bool kept_going = false;
    const PelmoraParams p =
        parse({"-l", "la", "-r", "9000", "-i", "127.0.0.1", "-C", "12", "-g", "lm.arpa", "-G", "lm.vocab", "-N",
               "align.model", "-s", "seg.model", "-O", "/opt/ocr", "-v", "700", "-L", "x", "-T", "y"},
              &kept_going);
    EXPECT_TRUE(kept_going);
    EXPECT_EQ(p.language, "la");
    EXPECT_EQ(p.port_number, 9000);
    EXPECT_EQ(p.internet_address, "127.0.0.1");
    EXPECT_EQ(p.num_alternatives, 12);
    EXPECT_EQ(p.ngram_model_filename, "lm.arpa");
    EXPECT_EQ(p.ngram_model_lexicon_filename, "lm.vocab");
    EXPECT_EQ(p.ocr_model_file_align, "align.model");
    EXPECT_EQ(p.ocr_model_file_segment, "seg.model");
    EXPECT_EQ(p.ocr_program_directory, "/opt/ocr");
    EXPECT_EQ(p.loglevel, 700);

    // Long options take their value after "=" or as the next word, and --ocr_model_file_seg fills
    // ocr_model_file_segment.
    const PelmoraParams long_forms =
        parse({"--ngram_model_filename=a", "--ngram_model_lexicon", "b", "--ngram_model_count=7",
               "--ocr_model_file_align=c", "--ocr_model_file_seg=d", "--ocr_program_directory=/e", "-r", "80x"});
    EXPECT_EQ(long_forms.ngram_model_filename, "a");
    EXPECT_EQ(long_forms.ngram_model_lexicon_filename, "b");
    EXPECT_EQ(long_forms.num_alternatives, 7);
    EXPECT_EQ(long_forms.ocr_model_file_align, "c");
    EXPECT_EQ(long_forms.ocr_model_file_segment, "d");
    EXPECT_EQ(long_forms.ocr_program_directory, "/e");
    EXPECT_EQ(long_forms.port_number, 80);  // the leading digits

    // A port without leading digits becomes 0, which differs from the -1 of params that were never
    // given one. The unknown option neither throws nor disturbs the defaults.
    const PelmoraParams defaults = parse({"-r", "abc", "--no-such-option"});
    EXPECT_EQ(defaults.port_number, 0);
    EXPECT_EQ(defaults.language, "");
    EXPECT_EQ(defaults.loglevel, 600);
    EXPECT_EQ(defaults.num_alternatives, 80);

    // -h makes read_cmd return false, even with a valid option after it.
    parse({"-h", "-l", "la"}, &kept_going);
    EXPECT_FALSE(kept_going);
}

TEST(PelmoraSettings, FilePortBeatsTheCommandLineCommandLineAddressBeatsTheFile) {
    quillan::test::TempDir home;
    quillan::test::EnvGuard home_guard("HOME", home.path());
    home.write(".quillan_la.cfg",
               "pelmora: { port_number = 9100; internet_address = \"10.0.0.1\";\n"
               "  max_request_bytes = 4096; request_deadline_seconds = 2; max_connections = 3; };\n");

    PelmoraParams from_command_line = parse({"-l", "la", "-r", "9000", "-i", "127.0.0.1"});
    read_config(from_command_line, "la");
    EXPECT_EQ(from_command_line.port_number, 9100);
    EXPECT_EQ(from_command_line.internet_address, "127.0.0.1");
    EXPECT_EQ(from_command_line.max_request_bytes, 4096);
    EXPECT_DOUBLE_EQ(from_command_line.request_deadline_seconds, 2.0);
    EXPECT_EQ(from_command_line.max_connections, 3);

    // With no -i the address is still empty when the file is read, so the file's value fills it.
    PelmoraParams from_file = parse({"-l", "la"});
    read_config(from_file, "la");
    EXPECT_EQ(from_file.internet_address, "10.0.0.1");

    // What the server says before it loads: where it serves, and that the
    // file's port replaced the one -r asked for.
    EXPECT_EQ(listening_message(from_command_line),
              "pelmora: serving on 127.0.0.1 port 9100 once the engine has loaded\n"
              "pelmora: option -r 9000 is overridden by pelmora.port_number = 9100 of " +
                  home.file(".quillan_la.cfg"));
    EXPECT_EQ(listening_message(from_file), "pelmora: serving on 10.0.0.1 port 9100 once the engine has loaded");
    // -r 9100 equals the file's port, so nothing was overridden and the second line of the message
    // is left out.
    PelmoraParams same_port = parse({"-l", "la", "-r", "9100"});
    read_config(same_port, "la");
    EXPECT_EQ(listening_message(same_port), "pelmora: serving on 10.0.0.1 port 9100 once the engine has loaded");

    // Without the keys, the command line and the defaults stand.
    home.write(".quillan_la.cfg", "quillan: { features = \"ngram\"; };\n");
    PelmoraParams without_keys = parse({"-r", "9000", "-i", "127.0.0.1"});
    read_config(without_keys, "la");
    EXPECT_EQ(without_keys.port_number, 9000);
    EXPECT_EQ(listening_message(without_keys), "pelmora: serving on 127.0.0.1 port 9000 once the engine has loaded");
    EXPECT_EQ(without_keys.max_request_bytes, 16 * 1024 * 1024);
    EXPECT_DOUBLE_EQ(without_keys.request_deadline_seconds, 60.0);
    EXPECT_EQ(without_keys.max_connections, 32);
}

// A number of connections too large for any integer type of the server is
// read whole and refused by the check, not passed over or cut.
TEST(PelmoraSettings, AMaxConnectionsOutOfRangeIsRefused) {
    quillan::test::TempDir home;
    quillan::test::EnvGuard home_guard("HOME", home.path());
    home.write(".quillan_la.cfg",
               "pelmora: { port_number = 9100; internet_address = \"127.0.0.1\"; max_connections = 99999999999; };\n");
    PelmoraParams params = parse({"-l", "la"});
    read_config(params, "la");
    // The message must carry the number as written: cut to 32 bits, 99999999999 would show as
    // 1215752191.
    EXPECT_EQ(quillan::check_server_settings(params), "pelmora.max_connections 99999999999 is outside 1-65535");
}

TEST(PelmoraSettings, MissingOrBrokenFileIsAnErrorNamingIt) {
    quillan::test::TempDir home;
    quillan::test::TempDir etc;
    quillan::test::EnvGuard home_guard("HOME", home.path());
    // Both folders start empty, so a configuration installed on the machine running the test
    // cannot satisfy the search.
    quillan::test::EnvGuard etc_guard("QUILLAN_CONFIG_DIR", etc.path());
    PelmoraParams params;
    try {
        read_config(params, "la");
        // ADD_FAILURE records the failure and goes on, where FAIL would leave the test and skip
        // the checks below.
        ADD_FAILURE() << "no file, no error";
    } catch (const std::runtime_error& e) {
        // Every file the engine would read, named.
        const std::string what = e.what();
        // rfind from position 0 can match only at the start, so 0 means that the message begins
        // with this text.
        EXPECT_EQ(what.rfind("no configuration file for the language \"la\": looked for " + home.path() + "/.quillan_",
                             0),
                  0u)
            << what;
        EXPECT_NE(what.find(", " + home.file(".quillan_la.cfg") + " and " + etc.file("quillan_la.cfg")),
                  std::string::npos)
            << what;
    }
    // The language cannot lead the file name out of its folder.
    etc.write("x.cfg", "pelmora: { port_number = 1; };\n");
    // Makes the folder quillan_ exist, so that quillan_/../x.cfg would resolve to the x.cfg just
    // written. Without it the path would lead nowhere, and the test could not tell a refused
    // language from a missing file.
    etc.write("quillan_/.keep", "");
    EXPECT_THROW(read_config(params, "/../x"), std::invalid_argument);
    // Still the default and not the 1 in x.cfg, so that file was not read.
    EXPECT_EQ(params.port_number, -1);

    // HOME still has no file for "la", so the search reaches this one. The missing value is on its
    // third line, the number the error must give.
    etc.write("quillan_la.cfg", "pelmora:\n{\n  port_number = ;\n};\n");
    try {
        read_config(params, "la");
        ADD_FAILURE() << "a broken file, no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "configuration file " + etc.path() + "/quillan_la.cfg, line 3: syntax error");
    }
}

TEST(PelmoraSettings, PortAddressAndLimitsAreCheckedBeforeAnythingLoads) {
    // connections comes last and has a default, so rows about other settings can leave it out.
    struct Case {
        int port;
        const char* address;
        long long max_bytes;
        double deadline;
        const char* problem;  // "" : fine
        long long connections = 32;
    };
    // Accepted rows sit on the limits and refused rows just past them, such as 65535 and 65536.
    // Each refused row spoils a single setting, so the reported problem can come only from that
    // one. 4294967295 is the largest number that four bytes hold.
    const Case cases[] = {
        {1, "127.0.0.1", 1, 0.001, ""},
        {65535, "0.0.0.0", 4294967295ll, 60, ""},
        {0, "127.0.0.1", 100, 1, "port 0 is outside 1-65535"},
        {65536, "127.0.0.1", 100, 1, "port 65536 is outside 1-65535"},
        {-1, "127.0.0.1", 100, 1, "port -1 is outside 1-65535"},
        {80, "", 100, 1, "no internet address given"},
        {80, "localhost", 100, 1, "\"localhost\" is not an IPv4 address"},
        {80, "1.2.3", 100, 1, "\"1.2.3\" is not an IPv4 address"},
        {80, "::1", 100, 1, "\"::1\" is not an IPv4 address"},
        {80, "127.0.0.1", 0, 1, "pelmora.max_request_bytes 0 is outside"},
        {80, "127.0.0.1", 4294967296ll, 1, "pelmora.max_request_bytes 4294967296 is outside"},
        {80, "127.0.0.1", 100, 0, "pelmora.request_deadline_seconds must be a positive"},
        {80, "127.0.0.1", 100, 1, "", 1},
        {80, "127.0.0.1", 100, 1, "", 65535},
        {80, "127.0.0.1", 100, 1, "pelmora.max_connections 0 is outside 1-65535", 0},
        {80, "127.0.0.1", 100, 1, "pelmora.max_connections 65536 is outside 1-65535", 65536},
        {80, "127.0.0.1", 100, 1, "pelmora.max_connections 99999999999 is outside 1-65535", 99999999999ll},
    };
    for (const Case& c : cases) {
        quillan::PelmoraServerSettings settings;
        settings.port_number = c.port;
        settings.internet_address = c.address;
        settings.max_request_bytes = c.max_bytes;
        settings.request_deadline_seconds = c.deadline;
        settings.max_connections = c.connections;
        const std::string problem = quillan::check_server_settings(settings);
        // An empty expectation needs an exact comparison, because find("") succeeds in every
        // string and would let an unexpected problem pass.
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "") << c.port << " " << c.address;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace
