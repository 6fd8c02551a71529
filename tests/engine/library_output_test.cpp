// The lines the engine prints for the programs (loading progress, "log path:
// ...", tokenizer and sentence detector progress, outside-program traces) go
// to the stream the library's user chooses: a program that writes its result
// to standard output silences them and gets nothing else there.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

namespace quillan {
namespace {

using test::engine_data;
using test::fixture_models;
using test::fixture_params;

// Standard output again when the test ends, whatever it chose.
struct RestoreLibraryOutput {
    ~RestoreLibraryOutput() { set_library_output(&std::cout); }
};

// Settings that make the engine print most of what it can: per-category
// models, the outside lemmatizer (the stand-in), its cache.
QuillanParams talkative_params(const test::TempDir& dir) {
    dir.write("NN.lemmas", "agricola\n");
    dir.write("NN.rules", "am a\n- -\n");
    dir.write("cache/.keep", "");
    QuillanParams params = fixture_params(fixture_models().morphology_model);
    params.lemma_model = dir.file("lemmas");
    params.lemma_segmentation_model = dir.file("rules");
    params.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
    params.lemmatizer_hashdirectory = dir.file("cache");
    return params;
}

// Every road of the engine once.
void use_every_road(Quillan& engine) {
    int index = 0;
    engine.tag("Gallia est agricolam <hi>omnis</hi> divisa.", false, true, index);
    engine.tag_xml("<TEI><body>Gallia est agricolam.</body></TEI>", false);
    engine.tag_json(test::read_file(engine_data("request.json")), true, false);
    engine.tag_conll("1\tGallia\n2\test\n", false);
}

TEST(LibraryOutput, ASilencedEngineWritesNothingOnStandardOutputButStillLogs) {
    RestoreLibraryOutput restore;
    test::TempDir dir;
    QuillanParams params = talkative_params(dir);
    params.log_suffix = "silenced";
    fixture_models();  // trained before the capture: crfsuite's own output is not the engine's

    set_library_output(nullptr);
    testing::internal::CaptureStdout();
    {
        Quillan engine;
        EXPECT_TRUE(engine.init(params)) << engine.get_init_error();
        use_every_road(engine);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string log = test::read_file(get_log_directory() + "/quillan_la_silenced.log");
    EXPECT_NE(log.find("number of rules: "), std::string::npos) << log;
}

TEST(LibraryOutput, TheLinesGoToTheChosenStreamAndByDefaultToStandardOutput) {
    RestoreLibraryOutput restore;
    test::TempDir dir;
    const QuillanParams params = talkative_params(dir);
    fixture_models();

    std::ostringstream lines;
    set_library_output(&lines);
    testing::internal::CaptureStdout();
    {
        Quillan engine;
        EXPECT_TRUE(engine.init(params)) << engine.get_init_error();
        use_every_road(engine);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string chosen = lines.str();
    const std::vector<std::string> expected = {"open crf model: filename1: " + params.crf_model + "\n",
                                               "log path: " + get_log_directory() + "/quillan_la.log\n",
                                               "lexicon entry comma ,\n", "start tokenization\n",
                                               "end sentence detection\n", "lemmatizer model: "};
    for (const std::string& line : expected)
        EXPECT_NE(chosen.find(line), std::string::npos) << line << " in:\n" << chosen;

    // The programs' default: standard output.
    set_library_output(&std::cout);
    testing::internal::CaptureStdout();
    {
        Quillan engine;
        engine.init(params);
        use_every_road(engine);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("open crf model: filename1: "), std::string::npos) << out;
    EXPECT_NE(out.find("start tokenization\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace quillan
