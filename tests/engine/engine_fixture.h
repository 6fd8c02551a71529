// The engine's test resources: the small Latin fixture of tests/data/engine
// (lexicon, abbreviations, part-of-speech hierarchy, annotated sentences) and
// CRF models trained from it in the test, by this project's crfsuite program,
// on training lines that the engine's own feature classes write the way the
// training-set creator writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "crf/escape.h"
#include "engine/Quillan.h"
#include "engine/engine_lexicon.h"
#include "features/CrfFeatureSet.h"
#include "features/crf_utils.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "training_tokens.h"

namespace quillan::test {

// The feature configuration of the fixture's models.
inline const char* const kFixtureFeatures =
    "capitalization,ngram,suffix,word_length,number,lexicon_container,pos_multiple";
inline const char* const kFixtureSelectors = "word,pos,suffix";

inline std::string engine_data(const std::string& name) { return test_data_dir() + "/engine/" + name; }

// Compares a result with the golden file tests/data/engine/<name>; with
// QUILLAN_UPDATE_GOLDEN set in the environment the file is rewritten instead,
// after an intended change.
inline void expect_golden(const std::string& actual, const std::string& name) {
    const std::string path = engine_data(name);
    if (std::getenv("QUILLAN_UPDATE_GOLDEN") != nullptr) {
        write_file(path, actual);
        return;
    }
    EXPECT_EQ(actual, read_file(path)) << "golden file " << path;
}

struct TrainingToken {
    std::string form;
    std::string lemma;
    std::string pos;
    std::string gram_case;
    std::string gender;
    std::string number;
};
using TrainingSentence = std::vector<TrainingToken>;

// Lines "form TAB lemma TAB pos TAB case TAB gender TAB number", an empty line
// between sentences, "#" lines ignored.
inline std::vector<TrainingSentence> read_training_sentences(const std::string& path) {
    std::ifstream in(path);
    std::vector<TrainingSentence> sentences(1);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.empty()) {
            if (!sentences.back().empty())
                sentences.emplace_back();
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            fields.push_back(field);
        fields.resize(6);
        sentences.back().push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    if (sentences.back().empty())
        sentences.pop_back();
    return sentences;
}

// The fixture's lexicon and suffix trie, loaded the way the engine loads them.
inline std::unique_ptr<EngineLexicon> fixture_lexicon() {
    return std::make_unique<EngineLexicon>(engine_data("lexicon.txt"), "la");
}

// The engine's feature classes over the fixture lexicon, with the fixture's lists.
inline std::unique_ptr<CrfFeatureSet> fixture_feature_set(EngineLexicon& lexicon) {
    CrfFeatureResources resources;
    resources.lexicon = &lexicon.lexicon;
    resources.suffix_trie = &lexicon.suffix_trie;
    auto features = std::make_unique<CrfFeatureSet>(resources);
    features->select(kFixtureFeatures, kFixtureSelectors);
    return features;
}

// The training road for one sentence (tests/common/training_tokens.h).
class TrainingSentenceTokens : public support::TrainingSentenceTokens<TrainingToken> {
public:
    TrainingSentenceTokens(const TrainingSentence& sentence, EngineLexicon& lexicon)
        : support::TrainingSentenceTokens<TrainingToken>(sentence, lexicon.lexicon, lexicon.suffix_trie) {}
};

// The attribute texts of token i (unescaped), "__BOS__"/"__EOS__" last.
inline std::vector<std::string> training_attributes(CrfFeatureSet& features, TrainingSentenceTokens& sentence,
                                                    std::size_t i) {
    std::ostringstream os;
    features.set_training_sentence(&sentence.tokens);
    features.write_training_attributes(os, static_cast<int>(i), &sentence.tokens);
    std::vector<std::string> attributes;
    const std::string text = os.str();
    std::size_t start = 0;
    while (start < text.size()) {
        // Every attribute is a tab and its escaped text.
        std::size_t end = text.find('\t', start + 1);
        if (end == std::string::npos)
            end = text.size();
        const std::string plain = crf::unescape_field(std::string_view(text).substr(start + 1, end - start - 1));
        attributes.push_back(plain);
        start = end;
    }
    if (i == 0)
        attributes.push_back("__BOS__");
    if (i + 1 == sentence.tokens.size())
        attributes.push_back("__EOS__");
    return attributes;
}

inline std::string none_if_empty(const std::string& value) { return value.empty() ? "NONE" : value; }

// Writes the main training file and the case and joint category files.
inline void write_training_files(EngineLexicon& resources, const std::vector<TrainingSentence>& sentences,
                                 const std::string& main_path, const std::string& case_path,
                                 const std::string& joint_path) {
    const std::unique_ptr<CrfFeatureSet> features = fixture_feature_set(resources);
    std::ofstream main_file(main_path), case_file(case_path), joint_file(joint_path);
    for (const TrainingSentence& sentence : sentences) {
        TrainingSentenceTokens tokens(sentence, resources);
        for (std::size_t i = 0; i < sentence.size(); ++i) {
            std::string attributes;
            for (const std::string& attribute : training_attributes(*features, tokens, i))
                attributes += "\t" + escape(Glib::ustring(attribute)).raw();
            const TrainingToken& t = sentence[i];
            main_file << escape(Glib::ustring(t.pos)).raw() << attributes << "\n";
            case_file << none_if_empty(t.gram_case) << "\tpos=" << t.pos << attributes << "\n";
            joint_file << none_if_empty(t.gram_case) << "_" << none_if_empty(t.gender) << "_"
                       << none_if_empty(t.number) << "\tpos=" << t.pos << attributes << "\n";
        }
        main_file << "\n";
        case_file << "\n";
        joint_file << "\n";
    }
}

inline void train_model(const std::string& training_file, const std::string& model) {
    const ProgramResult result = run_program("crfsuite", {"learn", "-m", model, training_file});
    if (result.status != 0)
        throw std::runtime_error("crfsuite learn failed on " + training_file + ": " + result.err);
}

// Models trained once per test program: "la.crf" (parts of speech) and,
// in a folder of their own, "la.crf" with "la_case.crf" and
// "la_joint_tagging.crf" beside it.
struct FixtureModels {
    TempDir dir;
    std::string model;             // the main model alone
    std::string morphology_model;  // the main model with per-category models beside it
    std::string case_model;
    std::string joint_model;

    FixtureModels() {
        const std::unique_ptr<EngineLexicon> resources = fixture_lexicon();
        const auto sentences = read_training_sentences(engine_data("training.txt"));
        write_training_files(*resources, sentences, dir.file("train.txt"), dir.file("train_case.txt"),
                             dir.file("train_joint.txt"));
        model = dir.file("pos/la.crf");
        morphology_model = dir.file("morph/la.crf");
        dir.write("pos/.keep", "");
        dir.write("morph/.keep", "");
        train_model(dir.file("train.txt"), model);
        train_model(dir.file("train.txt"), morphology_model);
        case_model = dir.file("morph/la_case.crf");
        joint_model = dir.file("morph/la_joint_tagging.crf");
        train_model(dir.file("train_case.txt"), case_model);
        train_model(dir.file("train_joint.txt"), joint_model);
    }
};

inline const FixtureModels& fixture_models() {
    static const FixtureModels models;
    return models;
}

// Settings of an engine over the fixture.
inline QuillanParams fixture_params(const std::string& model) {
    QuillanParams params;
    params.language = "la";
    params.lexicon_filename = engine_data("lexicon.txt");
    params.abbreviations_filename = engine_data("abbreviations.txt");
    params.pos_hierarchy_filename = engine_data("pos_hierarchy.xml");
    params.crf_model = model;
    params.features = kFixtureFeatures;
    params.selectors = kFixtureSelectors;
    return params;
}

// Settings of an engine over the fixture whose outside lemmatizer is a
// recording program in `dir` (write_recording_program: every call goes to
// `record`, its word list is copied, and it answers `answer`), with `lemmas`
// and `rules` as its lemma list and rule file.
inline QuillanParams recording_lemmatizer_params(const TempDir& dir, const std::string& record,
                                                 const std::string& answer, const std::string& lemmas,
                                                 const std::string& rules, int word_list_arg = 1) {
    dir.write("bin/.keep", "");
    write_recording_program(dir.file("bin/lemmatizer"), record, word_list_arg, answer, 0);
    QuillanParams params = fixture_params(fixture_models().model);
    params.lemma_model = dir.write("lemmas", lemmas);
    params.lemma_segmentation_model = dir.write("rules", rules);
    params.lemmatizer_path = dir.file("bin/lemmatizer");
    return params;
}

// An engine started with `params`; a failed start fails the test and says why.
inline std::unique_ptr<Quillan> started_engine(const QuillanParams& params) {
    auto engine = std::make_unique<Quillan>();
    EXPECT_TRUE(engine->init(params)) << engine->get_init_error();
    return engine;
}

// An engine over the fixture with the main model alone.
inline std::unique_ptr<Quillan> fixture_engine() { return started_engine(fixture_params(fixture_models().model)); }

}  // namespace quillan::test
