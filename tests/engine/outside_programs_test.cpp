// The outside lemmatizer, stemmer and OCR decoder run only when configured,
// through the stand-ins of tools/standins (or a fake that records its call).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "util/logging_utils.h"

namespace quillan {
namespace {

using test::engine_data;
using test::fixture_models;
using test::fixture_params;

std::string tag_with_outside_programs(Quillan& engine, const std::string& text) {
    int sentence_index = 0;
    return engine.tag(text, false, true, sentence_index);
}

// "agricolam" is unknown to the lexicon: the lemmatizer names its lemma.
TEST(OutsidePrograms, LemmatizerProposesLemmasAndTheCacheIsWritten) {
    test::TempDir dir;
    dir.write("NN.lemmas", "agricola\n");
    dir.write("NN.rules", "am a\n- -\n");
    dir.write("cache/.keep", "");
    const char kText[] = "Gallia est agricolam.";

    QuillanParams plain = fixture_params(fixture_models().model);
    Quillan without;
    ASSERT_TRUE(without.init(plain)) << without.get_init_error();
    const std::string before = tag_with_outside_programs(without, kText);
    EXPECT_NE(before.find("lemma=\"sum\">est</w>"), std::string::npos) << before;
    EXPECT_NE(before.find("lemma=\"agricolam\">agricolam</w>"), std::string::npos) << before;

    QuillanParams params = plain;
    params.lemma_model = dir.file("lemmas");
    params.lemma_segmentation_model = dir.file("rules");
    params.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
    params.lemmatizer_hashdirectory = dir.file("cache");
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string after = tag_with_outside_programs(engine, kText);
    EXPECT_NE(after.find("lemma=\"sum\">est</w>"), std::string::npos) << after;
    EXPECT_NE(after.find("lemma=\"agricola\">agricolam</w>"), std::string::npos) << after;
    EXPECT_NE(test::read_file(dir.file("cache/NN")).find("agricolam:agricolam agricola||"), std::string::npos);

    // Switched off, the lemma model changes nothing.
    params.use_lemmatizer = false;
    Quillan off;
    off.init(params);
    EXPECT_EQ(tag_with_outside_programs(off, kText), before);
}

// A request may turn the lemmatizer off (the server's lemmatizer=no): the
// text and XML roads then give what an engine without one gives, and the
// next request that does not ask so lemmatizes again.
TEST(OutsidePrograms, ARequestCanTurnTheLemmatizerOff) {
    test::TempDir dir;
    dir.write("NN.lemmas", "agricola\n");
    dir.write("NN.rules", "am a\n- -\n");
    const char kText[] = "Gallia est agricolam.";
    const std::string kXml = "<?xml version=\"1.0\"?><TEI><text><body><p>Gallia est agricolam.</p></body></text></TEI>";

    QuillanParams plain = fixture_params(fixture_models().model);
    Quillan without;
    ASSERT_TRUE(without.init(plain)) << without.get_init_error();
    const std::string text_without = tag_with_outside_programs(without, kText);
    const std::string xml_without = without.tag_xml(kXml, false);
    ASSERT_NE(text_without.find("lemma=\"agricolam\">agricolam</w>"), std::string::npos) << text_without;

    QuillanParams params = plain;
    params.lemma_model = dir.file("lemmas");
    params.lemma_segmentation_model = dir.file("rules");
    params.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    for (int round = 0; round < 2; ++round) {
        std::ostringstream off;
        int sentence_index = 0;
        engine.tag_to(kText, false, true, sentence_index, off, false);
        EXPECT_EQ(off.str(), text_without) << "round " << round;
        EXPECT_EQ(engine.tag_xml(kXml, false, false), xml_without) << "round " << round;

        const std::string on = tag_with_outside_programs(engine, kText);
        EXPECT_NE(on.find("lemma=\"agricola\">agricolam</w>"), std::string::npos) << on;
        const std::string xml_on = engine.tag_xml(kXml, false);
        EXPECT_NE(xml_on.find("lemma=\"agricola\">agricolam</w>"), std::string::npos) << xml_on;
    }
}

// A lemma model without a lemmatizer program, or with a lemmatizer_path that
// names none (a bare name the shell would not find on PATH, a file that is
// not executable): the engine starts with one warning that says so, runs no
// shell command on any request, and still takes the candidates its cache
// holds.
TEST(OutsidePrograms, ALemmaModelWithoutAProgramRunsNothing) {
    test::TempDir dir;
    dir.write("cache/NN", "agricolam:agricolam agricola||0.9\n");
    const std::string not_executable = dir.write("lemmatizer.txt", "#!/bin/sh\n");
    const struct {
        std::string lemmatizer_path;
        std::string warning;
    } cases[] = {
        {"", "warning: lemmatization.model is set but lemmatization.lemmatizer_path is empty"},
        {"quillan-lemmatizer-nowhere",
         "warning: lemmatization.lemmatizer_path \"quillan-lemmatizer-nowhere\" names no program (not found on PATH)"},
        {not_executable, "warning: lemmatization.lemmatizer_path \"" + not_executable +
                             "\" names no program (no executable file there)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lemmatizer_path);
        QuillanParams params = fixture_params(fixture_models().model);
        params.lemma_model = dir.file("lemmas");
        params.lemma_segmentation_model = dir.file("rules");
        params.lemmatizer_path = c.lemmatizer_path;
        params.lemmatizer_hashdirectory = dir.file("cache");
        params.log_suffix = "no_lemmatizer_program";
        Quillan engine;
        testing::internal::CaptureStderr();
        const bool started = engine.init(params);
        const std::string start = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << engine.get_init_error();
        const std::size_t warning = start.find(c.warning);
        EXPECT_NE(warning, std::string::npos) << start;
        EXPECT_EQ(start.find("lemmatizer_path", warning + 60), std::string::npos) << start;
        EXPECT_NE(engine.get_init_warnings().find("lemmatization.lemmatizer_path"), std::string::npos);

        testing::internal::CaptureStderr();
        const std::string tei = tag_with_outside_programs(engine, "Gallia est agricolam. Belgae agricolam.");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no "sh: 1: ...: not found"
        EXPECT_NE(tei.find("lemma=\"agricola\">agricolam</w>"), std::string::npos) << tei;
        const std::string log = test::read_file(get_log_directory() + "/quillan_la_no_lemmatizer_program.log");
        for (const char* trace : {"command", "could not be started", "ended with status"})
            EXPECT_EQ(log.find(trace), std::string::npos) << trace << " in:\n" << log;
    }
}

// The lemmatizer's cache keeps the forms of the latest requests within its
// bound, and its directory is written with what it keeps.
TEST(OutsidePrograms, TheLemmatizerCacheStaysWithinItsBound) {
    test::TempDir dir;
    dir.write("NN.lemmas", "agricola\nnauta\npoeta\nincola\n");
    dir.write("NN.rules", "am a\n");
    dir.write("cache/.keep", "");
    QuillanParams params = fixture_params(fixture_models().model);
    params.lemma_model = dir.file("lemmas");
    params.lemma_segmentation_model = dir.file("rules");
    params.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
    params.lemmatizer_hashdirectory = dir.file("cache");
    // Room for two entries such as "nautam:nautam nauta||1.000000".
    params.lemmatizer_cache_max_bytes = 2 * (LemmatizerCacheLimit::kEntryOverhead + 40);
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();

    const struct {
        const char* text;
        const char* cached;  // the cache file of NN after the request
    } requests[] = {
        {"agricolam.", "agricolam:agricolam agricola||1.000000\n"},
        {"nautam.", "agricolam:agricolam agricola||1.000000\nnautam:nautam nauta||1.000000\n"},
        {"poetam.", "nautam:nautam nauta||1.000000\npoetam:poetam poeta||1.000000\n"},
        {"nautam.", "nautam:nautam nauta||1.000000\npoetam:poetam poeta||1.000000\n"},  // used again
        {"incolam.", "incolam:incolam incola||1.000000\nnautam:nautam nauta||1.000000\n"},
    };
    for (const auto& request : requests) {
        const std::string tei = tag_with_outside_programs(engine, request.text);
        const std::string form = std::string(request.text).substr(0, std::strlen(request.text) - 1);
        EXPECT_NE(tei.find("lemma=\"" + form.substr(0, form.size() - 1) + "\">" + form + "</w>"), std::string::npos)
            << tei;
        EXPECT_EQ(test::read_file(dir.file("cache/NN")), request.cached) << request.text;
    }

    // Read back at start, a directory over the bound is cut to it too.
    params.lemmatizer_cache_max_bytes = LemmatizerCacheLimit::kEntryOverhead + 40;
    Quillan again;
    ASSERT_TRUE(again.init(params)) << again.get_init_error();
    tag_with_outside_programs(again, "poetam.");
    const std::string kept = test::read_file(dir.file("cache/NN"));
    EXPECT_EQ(kept.rfind("poetam:poetam poeta||", 0), 0u) << kept;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1) << kept;
}

TEST(OutsidePrograms, StemmerRunsOnTheOpenClassAndUnknownWords) {
    test::TempDir dir;
    const std::string record = dir.file("crf_test");
    // The stand-in's answer for any input is empty: the stemmer finds no
    // boundary, and the fake records what it was given.
    dir.write("bin/.keep", "");
    test::write_recording_program(dir.file("bin/crf_test"), record, 3, "", 0);
    test::PathFirst path(dir.file("bin"));

    QuillanParams params = fixture_params(fixture_models().model);
    params.stemming_model_filename = dir.write("endings.txt", "us\n");
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string tei = tag_with_outside_programs(engine, "Gallia est in partes.");
    EXPECT_NE(tei.find("lemma=\"pars\">partes</w>"), std::string::npos) << tei;
    ASSERT_EQ(test::recorded_calls(record), 1);
    const std::vector<std::string> args = test::recorded_args(record, 1);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "-m");
    EXPECT_EQ(args[1], dir.file("endings.txt"));
    // One block of letter lines per word, last letter first: the open-class
    // words go, the preposition does not.
    std::vector<std::string> words(1);
    std::istringstream lines(test::recorded_input(record, 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            words.emplace_back();
        else
            words.back().insert(0, line.substr(0, line.find('\t')));
    }
    words.pop_back();
    EXPECT_EQ(words, (std::vector<std::string>{"Gallia", "est", "partes"}));

    Quillan without;
    without.init(fixture_params(fixture_models().model));
    tag_with_outside_programs(without, "Gallia est in partes.");
    EXPECT_EQ(test::recorded_calls(record), 1);
}

// "ornnis" is read "omnis" with the decoder's "rn m" confusion: the result
// shows the corrected form, and CoNLL both.
TEST(OutsidePrograms, OcrDecoderCorrectsWordForms) {
    test::TempDir dir;
    QuillanParams params = fixture_params(fixture_models().model);
    params.ocr_program_directory = test::standins_dir();
    params.ocr_model_file_align = dir.write("ocr.align", "rn m\n");
    params.ocr_model_file_segment = dir.write("ocr.seg", "");
    params.conll_format = true;
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string conll = tag_with_outside_programs(engine, "Gallia est ornnis divisa.");
    EXPECT_NE(conll.find("\tornnis\t\tomnis\t\tADJ\t\t_\tomnis\t"), std::string::npos) << conll;
}

}  // namespace
}  // namespace quillan
