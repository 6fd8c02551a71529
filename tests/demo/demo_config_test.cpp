// scripts/demo-config writes a user's configuration file (~/.quillan_la.cfg in
// the README): a file that is already there is the user's own and stays,
// unless --force asks to replace it, and every run says what it wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace quillan {
namespace {

TEST(DemoConfig, KeepsAnExistingFileUnlessAskedAndSaysWhatItWrote) {
    test::TempDir dir;
    const std::string demo = test::source_dir() + "/data/demo";
    const std::string target = dir.file("home/.quillan_la.cfg");
    auto write = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {demo + "/quillan_la.cfg", target, "--base-directory", demo,
                                         "--model", dir.file("la.crf"), "--port", "8787"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::run_program(test::source_dir() + "/scripts/demo-config", args);
    };

    // A new file: written, and said so with the settings it got.
    test::ProgramResult r = write({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("demo-config: wrote " + target + " from " + demo + "/quillan_la.cfg: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("port_number = 8787"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("crf_model_filename = \"" + dir.file("la.crf") + "\""), std::string::npos) << r.out;
    EXPECT_NE(test::read_file(target).find("port_number = 8787;"), std::string::npos);

    // The user's own file is kept, and the run fails saying how to replace it.
    const std::string own = "# mine\nquillan: { lexicon_filename = \"/my/lexicon.txt\"; };\n";
    test::write_file(target, own);
    r = write({});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(target + " exists and is kept; give --force to replace it"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::read_file(target), own);

    // --force replaces it, and says so.
    r = write({"--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("demo-config: replaced " + target, 0), 0u) << r.out;
    EXPECT_NE(test::read_file(target).find("port_number = 8787;"), std::string::npos);
}

}  // namespace
}  // namespace quillan
