// Quillan::read_config: which file is read, which keys win, and how resource
// names are joined to the base directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <libconfig.h++>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "support/test_support.h"
#include "util/env_guard.h"

namespace quillan {
namespace {

using test::EnvGuard;
using test::TempDir;

// The buffer starts zeroed and gethostname is given one byte less than its size, so the text stays
// terminated even when a long host name is cut off; POSIX does not promise a terminator in that
// case.
std::string host() {
    char buffer[256] = {0};
    gethostname(buffer, sizeof(buffer) - 1);
    return buffer;
}

// Points both configuration folders at empty temporary directories, so that a configuration file
// of the user running the tests cannot change a result. The order of the members matters: the
// directories are built before the guards that take their paths, and the guards are destroyed
// first.
class ReadConfigTest : public ::testing::Test {
protected:
    TempDir home;
    TempDir system;
    EnvGuard home_guard{"HOME", home.path()};
    EnvGuard system_guard{"QUILLAN_CONFIG_DIR", system.path()};

    // The name is relative to the home directory and fixed to the language "la": on a host called
    // "box" it is ".quillan_box_la.cfg".
    std::string host_file() const { return ".quillan_" + host() + "_la.cfg"; }
};

// The candidates in order: home with host name, home, system folder; the
// first that exists is the only one read.
TEST_F(ReadConfigTest, TheFirstExistingCandidateIsRead) {
    struct Case {
        bool host_file, home_file, system_file;
        std::string expected;
    };
    // The first three rows drop the winning file one at a time, so the next candidate has to win.
    // The last row has no file at all and expects the field's empty default.
    const Case cases[] = {{true, true, true, "host"},
                          {false, true, true, "home"},
                          {false, false, true, "system"},
                          {true, false, false, "host"},
                          {false, false, false, ""}};
    for (const Case& c : cases) {
        // Each row needs directories of its own: in the fixture's, the host file written by the
        // first row would still be there for the second and win over "home".
        TempDir h;
        TempDir s;
        EnvGuard home_dir("HOME", h.path());
        EnvGuard system_dir("QUILLAN_CONFIG_DIR", s.path());
        if (c.host_file)
            h.write(host_file(), "quillan: { features = \"host\"; };\n");
        if (c.home_file)
            h.write(".quillan_la.cfg", "quillan: { features = \"home\"; };\n");
        if (c.system_file)
            s.write("quillan_la.cfg", "quillan: { features = \"system\"; };\n");
        QuillanParams params;
        Quillan::read_config("la", params);
        // On failure the three flags are printed run together, "falsetruetrue" for the second row.
        EXPECT_EQ(params.features, c.expected) << c.host_file << c.home_file << c.system_file;
        EXPECT_EQ(params.language, "la");
    }
}

TEST_F(ReadConfigTest, UnsetHomeSkipsTheHomeCandidates) {
    system.write("quillan_la.cfg", "quillan: { selectors = \"word\"; };\n");
    // Hides the fixture's HOME for this test alone; being a local, this guard is destroyed before
    // the fixture's own.
    EnvGuard no_home("HOME", std::nullopt);
    QuillanParams params;
    Quillan::read_config("la", params);
    EXPECT_EQ(params.selectors, "word");
}

TEST_F(ReadConfigTest, NoFileChangesNothingButTheLanguage) {
    QuillanParams params;
    // Values that differ from the defaults, so that a call which reset the settings would be
    // noticed.
    params.crf_model = "model.crf";
    params.num_iterations = 3;
    Quillan::read_config("en", params);
    EXPECT_EQ(params.language, "en");
    EXPECT_EQ(params.crf_model, "model.crf");
    EXPECT_EQ(params.num_iterations, 3);
    EXPECT_EQ(params.basedir, "");
}

// Missing and mistyped keys keep the field; five keys only fill empty
// fields; relative resource names are joined to the base directory, the
// abbreviation file, programs and temporary directory are not.
TEST_F(ReadConfigTest, KeysOverlayTheSettings) {
    home.write(".quillan_la.cfg",
               "quillan: {\n"
               "  base_directory = \"/data/la\";\n"
               "  lexicon_filename = \"lex.txt\";\n"
               "  crf_model_filename = \"file.crf\";\n"
               "  xml_markov_filename = \"markov.xml\";\n"
               "  rules_filename = \"rules.xml\";\n"
               "  abbreviations_filename = \"abbr.txt\";\n"
               "  pos_mapping = \"N:NN\";\n"
               "  features = 12;\n"  // wrong type: kept
               "  use_attachment_feature = true;\n"
               "  norules_hc = true;\n"
               "};\n"
               "lemmatization: {\n"
               "  lemmatizer_path = \"bin/lemmatize\";\n"
               "  temp_directory = \"/from/file\";\n"
               "  model = \"lemma.model\";\n"
               "  srilm_model = \"/abs/lm.arpa\";\n"
               "};\n"
               "spelling_correction: { ngram_count = 40; program_directory = \"ocr\"; hashtable = \"ocr.txt\"; };\n");
    QuillanParams params;
    params.crf_model = "/models/m.crf";      // set before: the file's value does not win
    params.temp_directory = "/tmp/mine";    // likewise
    params.rule_filename = "mine.xml";      // replaced by the file's
    params.features = "ngram";
    params.selectors = "word";              // no key: kept
    Quillan::read_config("la", params);

    EXPECT_EQ(params.basedir, "/data/la");
    // Joined with one slash: "/data/la" and "lex.txt" give "/data/la/lex.txt".
    EXPECT_EQ(params.lexicon_filename, "/data/la/lex.txt");
    EXPECT_EQ(params.crf_model, "/models/m.crf");
    EXPECT_EQ(params.xml_training_filename, "/data/la/markov.xml");
    EXPECT_EQ(params.rule_filename, "/data/la/rules.xml");
    EXPECT_EQ(params.abbreviations_filename, "abbr.txt");
    EXPECT_EQ(params.spos_mapping, "N:NN");
    // The file's integer 12 is not turned into the text "12"; the value set before the call stays.
    EXPECT_EQ(params.features, "ngram");
    EXPECT_EQ(params.selectors, "word");
    EXPECT_TRUE(params.use_attachment_feature);
    EXPECT_TRUE(params.no_rules_hc);
    EXPECT_EQ(params.lemmatizer_path, "bin/lemmatize");
    EXPECT_EQ(params.temp_directory, "/tmp/mine");
    EXPECT_EQ(params.lemma_model, "/data/la/lemma.model");
    // An absolute name is left as it is, although lemma_model from the same section is joined.
    EXPECT_EQ(params.ngram_model_filename, "/abs/lm.arpa");
    EXPECT_EQ(params.num_alternatives, 40);
    EXPECT_EQ(params.ocr_program_directory, "ocr");
    EXPECT_EQ(params.ocr_hashtable_filename, "/data/la/ocr.txt");
}

TEST_F(ReadConfigTest, RelativeBaseDirectoryAndMissingBaseDirectory) {
    home.write(".quillan_la.cfg", "quillan: { base_directory = \"data\"; xml_markov_filename = \"markov.xml\"; };\n");
    QuillanParams params;
    Quillan::read_config("la", params);
    // A relative base directory is used as written, not made absolute, so the result is still
    // relative.
    EXPECT_EQ(params.xml_training_filename, "data/markov.xml");

    TempDir other_home;
    // Moves HOME to a second directory, because the file in the first one sets base_directory and
    // would hide the case without that key.
    EnvGuard other("HOME", other_home.path());
    other_home.write(".quillan_la.cfg", "quillan: { lexicon_filename = \" lex.txt \"; };\n");
    QuillanParams kept;
    // With no base_directory in the file, the caller's value stays and is also the one resource
    // names are joined to.
    kept.basedir = "/base";
    Quillan::read_config("la", kept);
    EXPECT_EQ(kept.basedir, "/base");
    // The blanks around " lex.txt " are removed before the join; otherwise they would end up
    // inside the path.
    EXPECT_EQ(kept.lexicon_filename, "/base/lex.txt");
}

// A key of the wrong type keeps the field's value, with a warning naming the
// file, the line, the key and the type the engine reads.
TEST_F(ReadConfigTest, WrongTypesKeepTheValueAndAreWarnedAbout) {
    const std::string file = home.write(".quillan_la.cfg",
                                        "quillan: {\n"
                                        "  lexicon_filename = 42;\n"
                                        "  features = \"ngram\";\n"
                                        "  norules_hc = 1;\n"
                                        "};\n"
                                        "spelling_correction: { ngram_count = 2.5; };\n");
    QuillanParams params;
    testing::internal::CaptureStderr();
    Quillan::read_config("la", params);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(params.lexicon_filename, "");
    EXPECT_EQ(params.features, "ngram");
    // The integer 1 does not count as true, and below, 2.5 is not rounded to an integer: the count
    // keeps its default of 80.
    EXPECT_FALSE(params.no_rules_hc);
    EXPECT_EQ(params.num_alternatives, 80);
    const std::vector<std::string> warnings = {
        "configuration file " + file + ", line 2: quillan.lexicon_filename is an integer, not a string",
        "configuration file " + file + ", line 4: quillan.norules_hc is an integer, not a boolean",
        "configuration file " + file + ", line 6: spelling_correction.ngram_count is a floating-point number, "
                                       "not an integer"};
    // Searched for one by one, so neither the order of the warnings nor other text on stderr
    // matters.
    for (const std::string& warning : warnings)
        EXPECT_NE(err.find("warning: " + warning), std::string::npos) << warning << " in:\n" << err;
}

// The lemmatizer cache's bound in bytes: any integer of at least 0; a
// negative one keeps the default, with a warning.
TEST_F(ReadConfigTest, TheLemmatizerCacheBound) {
    const unsigned long long kDefault = QuillanParams().lemmatizer_cache_max_bytes;
    EXPECT_EQ(kDefault, 64ULL << 20);
    // 5000000000 exceeds the largest unsigned 32-bit value, 4294967295, so it shows that the bound
    // is held in 64 bits; the L suffix marks a 64-bit integer in libconfig. The quoted row covers
    // a wrong type, which also keeps the default and warns.
    const struct {
        const char* value;
        unsigned long long expected;
        bool warned;
    } cases[] = {
        {"0", 0, false},
        {"1048576", 1048576, false},
        {"5000000000L", 5000000000ULL, false},
        {"-1", kDefault, true},
        {"\"big\"", kDefault, true},
    };
    for (const auto& c : cases) {
        // Every row writes the same file name, so the shared home directory holds only the current
        // value.
        home.write(".quillan_la.cfg", std::string("lemmatization: { max_cache_bytes = ") + c.value + "; };\n");
        QuillanParams params;
        testing::internal::CaptureStderr();
        Quillan::read_config("la", params);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(params.lemmatizer_cache_max_bytes, c.expected) << c.value;
        EXPECT_EQ(err.find("lemmatization.max_cache_bytes") != std::string::npos, c.warned) << c.value << ": " << err;
    }
}

TEST_F(ReadConfigTest, AMalformedFileThrowsWithOnlyTheLanguageChanged) {
    // The value after the equals sign is missing, which makes this a syntax error rather than a
    // mistyped key.
    home.write(".quillan_la.cfg", "quillan: { features = ;\n");
    QuillanParams params;
    params.features = "ngram";
    EXPECT_THROW(Quillan::read_config("la", params), libconfig::ParseException);
    EXPECT_EQ(params.features, "ngram");
    // The language is stored even though the call throws, so it is set before parsing can fail.
    EXPECT_EQ(params.language, "la");
}

// A language code cannot lead the lookup out of the configuration folders:
// "x/../evil" would name HOME/.quillan_x/../evil.cfg. Letters only are a
// language code; anything else is refused.
TEST_F(ReadConfigTest, LanguageCodeStaysInsideTheFolder) {
    // Creates the folder .quillan_x. Without it the path through "x/.." would not resolve, and
    // evil.cfg would stay unread even if the code were accepted.
    home.write(".quillan_x/.keep", "");
    home.write("evil.cfg", "quillan: { features = \"escaped\"; };\n");
    // This file exists under the exact name that "la-2" would give, so the refusal cannot come
    // from a missing file.
    home.write(".quillan_la-2.cfg", "quillan: { features = \"not a code\"; };\n");
    for (const char* language : {"x/../evil", "la-2", ""}) {
        QuillanParams params;
        EXPECT_THROW(Quillan::read_config(language, params), std::invalid_argument) << language;
        EXPECT_EQ(params.features, "") << language;
        // Even a refused code is stored in the settings before the exception leaves the call.
        EXPECT_EQ(params.language, language);
    }
}

}  // namespace
}  // namespace quillan
