// The classifier program: classification from the command line, and the
// settings of the configuration file and the command line.
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/letter_model_fixtures.h"
#include "util/env_guard.h"

namespace quillan {
namespace {

using test::model_index;
using test::run_program;

// Runs Morvanel through run_program and checks its exit status and a piece of its printed text,
// not the whole output. Model supplies the input: an index with class NN over a unigram model for
// A and class V over one for B, both in a temporary folder that must outlive the runs using it.
// The tests give this index with -x, classify short words with -l, or vary the configuration file
// under HOME and the options that override it.
struct Model {
    test::TempDir dir;
    std::string index;
    Model() {
        index = dir.write("model.xml",
                          model_index({{{"name", "NN"}, {"filename", dir.write("a.xml", test::unigram_model("A"))}},
                                       {{"name", "V"}, {"filename", dir.write("b.xml", test::unigram_model("B"))}}}));
    }
};

TEST(MorvanelProgram, ClassifiesFromTheCommandLine) {
    Model model;
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    // "abba" has as many a's as b's, so neither class wins; "bbb" fits only the B model and gives
    // V.
    const std::vector<Case> cases = {
        {{"-l", "abba"}, "no decision possible\n"},
        {{"-l", "bbb"}, "V\nextracted stem: "},
        {{"-l", "aa", "-M"}, "result: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        std::vector<std::string> args = {"-x", model.index};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run_program("Morvanel", args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(c.printed), std::string::npos) << result.out;
    }
}

// An index that names its n-gram files relative to its own folder, given by a
// relative path from the folder above it (as in "-x markov/la_markov.xml" run
// from the shipped resources' folder): the files are found beside the index.
TEST(MorvanelProgram, FindsTheNgramFilesBesideTheIndex) {
    test::TempDir dir;
    dir.write("markov/a.xml", test::unigram_model("A"));
    dir.write("markov/b.xml", test::unigram_model("B"));
    dir.write("markov/model.xml", model_index({{{"name", "NN"}, {"filename", "a.xml"}},
                                               {{"name", "V"}, {"filename", "b.xml"}}}));
    // The index lists bare names such as a.xml, which exist only under markov/. With the working
    // folder one level above, looking them up from there would find nothing, so the test passes
    // only if the index's own folder is used.
    test::RunOptions options;
    options.cwd = dir.path();
    const auto result = run_program("Morvanel", {"-x", "markov/model.xml", "-l", "bbb"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("V\nextracted stem: "), std::string::npos) << result.out << result.err;
}

TEST(MorvanelProgram, ConfigurationFileThenCommandLine) {
    Model model;
    const std::string home = model.dir.path() + "/home";
    const std::string config = home + "/.tessivane.cfg";
    struct Case {
        std::optional<std::string> config_text;  // none: HOME unset
        std::vector<std::string> args;
        bool with_index;
        int status;
        std::string message;
    };
    // In the second case -i replaces /nowhere from the file, so the command line wins; home exists
    // by then because the configuration file was written into it. The fourth text breaks off after
    // the equals sign, hence status 1 and a line number, while missing files and options give 10.
    const std::vector<Case> cases = {
        {"general = { wordnet_directory = \"" + model.dir.path() + "\"; };\n", {}, true, 0,
         "wordnet directory: " + model.dir.path() + "\n"},
        {"general = { wordnet_directory = \"/nowhere\"; };\n", {"-i", home}, true, 0, "wordnet directory: " + home + "\n"},
        {"ngrams = { directory = \"/nowhere\"; noun_threshold = -3; };\n", {}, true, 10,
         "File with name ngrams_filename does not exist! (Filename: /nowhere)"},
        {"ngrams = { directory = ", {}, true, 1, config + ", line 1"},
        {std::nullopt, {}, true, 0, "wordnet directory: \n"},
        {"", {}, false, 10, "Option xml_markov_filename is missing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A case without text leaves the previous case's file on disk; only the unset HOME keeps
        // it from being read.
        if (c.config_text)
            model.dir.write("home/.tessivane.cfg", *c.config_text);
        test::EnvGuard guard("HOME", c.config_text ? std::optional<std::string>(home) : std::nullopt);
        std::vector<std::string> args = c.args;
        if (c.with_index) {
            args.push_back("-x");
            args.push_back(model.index);
        }
        const auto result = run_program("Morvanel", args);
        EXPECT_EQ(result.status, c.status);
        // Messages may go to either stream, so both are searched as one text.
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
    }
}

}  // namespace
}  // namespace quillan
