// A small Latin set-up for the tests that run the real engine: a lexicon, the
// engine's configuration file in a private HOME, TEI documents annotated with
// the lexicon's word-form ids, and a main CRF model trained on them with the
// real creator and the project's trainer.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "crossval/model_training.h"
#include "support/test_support.h"
#include "tools/Kandrith/kandrith_fixtures.h"
#include "tools/crossval/fake_trainer.h"
#include "util/env_guard.h"

namespace quillan::test {

inline const std::vector<LatinWord>& mini_latin_words() {
    static const std::vector<LatinWord> words = {
        {"Gallia", "Gallia", "NN", "1"}, {"est", "sum", "V", "2"},      {"omnis", "omnis", "ADJ", "3"},
        {"divisa", "divido", "VPP", "4"}, {"in", "in", "AP", "5"},       {"partes", "pars", "NN", "6"},
        {"tres", "tres", "NUM", "7"},    {"Caesar", "Caesar", "NN", "8"}, {"eos", "is", "PRO", "9"},
        {"vidit", "video", "V", "10"},   {".", ".", "$.", "11"},
    };
    return words;
}

// A TEI document of sentences, each a list of word forms of mini_latin_words().
inline std::string mini_tei(const std::vector<std::vector<std::string>>& sentences) {
    std::string tei = "<TEI><teiHeader><idno>1</idno></teiHeader><text><body><p>\n";
    for (const auto& sentence : sentences) {
        tei += "<s>";
        for (std::size_t i = 0; i < sentence.size(); ++i) {
            if (sentence[i] == ".") {
                tei += "<c>.</c>";
                continue;
            }
            for (const LatinWord& w : mini_latin_words())
                if (w.word_form == sentence[i])
                    tei += std::string(i == 0 ? "" : " ") + "<w lemma=\"X{'ls':[{'name':'" + w.lemma +
                           "','wfs':[{'id':" + w.word_form_id + "}]}]}X\">" + w.word_form + "</w>";
        }
        tei += "</s>\n";
    }
    return tei + "</p></body></text></TEI>\n";
}

inline const LatinWord& mini_latin_word(const std::string& form) {
    for (const LatinWord& w : mini_latin_words())
        if (w.word_form == form)
            return w;
    throw std::invalid_argument("not a word of the mini lexicon: " + form);
}

// The same sentences as CoNLL rows (number, form, lemma, "_", part of speech,
// "_", "_"), an empty line after each.
inline std::string mini_conll(const std::vector<std::vector<std::string>>& sentences) {
    std::string conll;
    for (const auto& sentence : sentences) {
        for (std::size_t i = 0; i < sentence.size(); ++i) {
            const LatinWord& w = mini_latin_word(sentence[i]);
            conll += std::to_string(i + 1) + "\t" + w.word_form + "\t" + w.lemma + "\t_\t" + w.pos + "\t_\t_\n";
        }
        conll += "\n";
    }
    return conll;
}

inline const std::vector<std::vector<std::string>>& mini_sentences() {
    static const std::vector<std::vector<std::string>> sentences = {
        {"Gallia", "est", "omnis", "divisa", "in", "partes", "tres", "."},
        {"Caesar", "eos", "vidit", "."},
        {"Caesar", "est", "in", "Gallia", "."},
    };
    return sentences;
}

// The engine's Latin configuration in a private HOME (and an empty system
// configuration folder), naming the lexicon and `model` in `dir`.
class MiniLatinEngine {
public:
    static constexpr const char* kFeatures = "capitalization,ngram,word_length,lexicon_container";
    static constexpr const char* kSelectors = "word,pos";

    MiniLatinEngine(const TempDir& dir, const std::string& model)
        : m_home(dir.file("home")),
          m_system(dir.file("etc")),
          m_home_guard("HOME", m_home),
          m_system_guard("QUILLAN_CONFIG_DIR", m_system) {
        dir.write("etc/.keep", "");
        m_lexicon = dir.write("la_lexicon.txt", latin_lexicon(mini_latin_words()));
        dir.write("home/.quillan_la.cfg", "quillan: {\n"
                                          "  lexicon_filename = \"" + m_lexicon + "\";\n"
                                          "  crf_model_filename = \"" + model + "\";\n"
                                          "  features = \"" + kFeatures + "\";\n"
                                          "  selectors = \"" + kSelectors + "\";\n"
                                          "};\n");
    }
    const std::string& lexicon() const { return m_lexicon; }
    const std::string& home() const { return m_home; }
    const std::string& system_config() const { return m_system; }
    // Environment settings for a program run with this configuration.
    std::vector<std::string> env() const { return {"HOME=" + m_home, "QUILLAN_CONFIG_DIR=" + m_system}; }

    // Writes the CRF training file `output` from the TEI documents with the
    // configuration's features, as the creator does for the folds.
    void write_training_file(const std::vector<std::string>& documents, const std::string& output) const {
        KandrithParams params;
        params.language = "la";
        params.lexicon_filename = m_lexicon;
        params.features = kFeatures;
        params.selectors = kSelectors;
        params.output_filename = output;
        for (const std::string& document : documents)
            params.tei_training_set_filenames += (params.tei_training_set_filenames.empty() ? "" : ",") + document;
        testing::internal::CaptureStdout();
        Kandrith creator;
        creator.init(params, nullptr);
        creator.create_training_set(params);
        testing::internal::GetCapturedStdout();
    }

    // Trains `model` on the TEI documents with the configuration's features.
    void train(const std::vector<std::string>& documents, const std::string& model, const TempDir& dir) const {
        const std::string training = dir.file("mini_training.txt");
        write_training_file(documents, training);
        PathFirst path(binary_dir() + "/bin");
        std::ostringstream trace;
        const TrainingOutcome outcome = train_model(trainer_command(model, training), model, trace);
        ASSERT_TRUE(outcome.trained) << outcome.problem << trace.str();
    }

private:
    std::string m_home;
    std::string m_system;
    std::string m_lexicon;
    EnvGuard m_home_guard;
    EnvGuard m_system_guard;
};

}  // namespace quillan::test
