// The creator takes the engine's settings from the engine's configuration
// file as the engine itself reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kandrith/KandrithCommandLine.h"
#include "engine/Quillan.h"
#include "support/test_support.h"
#include "util/library_output.h"

namespace quillan {
namespace {

using test::TempDir;

// Writes one configuration file into a temporary HOME, reads it once through the engine and once
// through the creator, and compares the resulting settings field by field. The engine's result is
// the reference: no joined path is spelled out here, so the test pins agreement between the two
// readers, not a particular value. The comparison runs with an absolute base directory and with an
// empty one, since joining file names depends on it. HOME belongs to the whole process, so it is
// saved first and put back at the end.
TEST(EngineSettings, TheCreatorReadsTheEnginesKeysAsTheEngineDoes) {
    TempDir home;
    const char* old_home = std::getenv("HOME");
    // Copied into a string because setenv may invalidate the pointer getenv returned. An unset
    // HOME is kept as "".
    const std::string kept_home = old_home != nullptr ? old_home : "";
    setenv("HOME", home.path().c_str(), 1);
    // Relative and absolute resource names, names the engine trims, and the
    // settings that are never joined to the base directory.
    for (const std::string& base : {std::string("/data/la"), std::string()}) {
        // Both passes run the same expectations with the same names, so a failure needs the base
        // directory to tell them apart.
        SCOPED_TRACE("base directory \"" + base + "\"");
        home.write(".quillan_la.cfg",
                   "quillan: {\n"
                   "  base_directory = \"" + base + "\";\n"
                   "  lexicon_filename = \"lexicon.txt\";\n"
                   "  xml_markov_filename = \"/abs/markov.xml\";\n"
                   "  features = \"capitalization,ngram\";\n"
                   "  selectors = \"word,pos\";\n"
                   "  rules_filename = \"rules.xml\";\n"
                   "  stemming_model_filename = \"stem.model\";\n"
                   "  corpus_statistics_attachment_filename = \"attachment.txt\";\n"
                   "};\n"
                   "lemmatization: {\n"
                   "  lemmatizer_path = \"bin/lemmatizer\";\n"
                   "  model = \"lemma.model\";\n"
                   "  seg_model = \"seg.model\";\n"
                   "  temp_directory = \"tmp\";\n"
                   "  lemmatizer_hashdir = \"cache\";\n"
                   "  srilm_model = \"lemmas.arpa\";\n"
                   "  srilm_vocab = \"lemmas.vocab\";\n"
                   "};\n");
        QuillanParams engine;
        // The library's output pointer is null only while the engine reads, and points to
        // std::cout again before the creator's turn.
        set_library_output(nullptr);
        Quillan::read_config("la", engine);
        set_library_output(&std::cout);
        KandrithParams creator;
        // The engine gets the language as an argument; the creator finds it in its settings, so it
        // must be set before read_config picks the file.
        creator.language = "la";
        read_config(creator);

        struct Pair {
            const char* name;
            std::string engine;
            std::string creator;
        };
        for (const Pair& p : std::vector<Pair>{
                 {"lexicon", engine.lexicon_filename, creator.lexicon_filename},
                 {"letter-sequence index", engine.xml_training_filename, creator.xml_markov_filename},
                 {"features", engine.features, creator.features},
                 {"selectors", engine.selectors, creator.selectors},
                 {"rules", engine.rule_filename, creator.rule_filename},
                 {"stemmer", engine.stemming_model_filename, creator.stemming_model_filename},
                 {"attachments", engine.corpus_statistics_attachment_filename,
                  creator.corpus_statistics_attachment_filename},
                 {"lemmatizer", engine.lemmatizer_path, creator.lemmatizer_path},
                 {"lemma model", engine.lemma_model, creator.lemma_model},
                 {"segmentation model", engine.lemma_segmentation_model, creator.lemma_segmentation_model},
                 {"temporary directory", engine.temp_directory, creator.temp_directory},
                 {"lemmatizer cache", engine.lemmatizer_hashdirectory, creator.lemmatizer_hashdirectory},
                 {"language model", engine.ngram_model_filename, creator.ngram_model_filename},
                 {"its vocabulary", engine.ngram_model_lexicon_filename, creator.ngram_model_lexicon_filename},
             }) {
            // Two empty strings would count as equal, so a key that both readers missed would pass
            // without this check.
            EXPECT_FALSE(p.engine.empty()) << p.name;
            EXPECT_EQ(p.creator, p.engine) << p.name;
        }
    }
    setenv("HOME", kept_home.c_str(), 1);
}

}  // namespace
}  // namespace quillan
