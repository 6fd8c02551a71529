// English with resources of one's own: an engine started with the language
// "en" reads its lexicon as lines of four fields (word form, lemma, the
// lemma's part of speech, the part of speech) separated by tabs or "#",
// further fields left unread; the Latin layout of the shipped lexicon is read
// for Latin alone. A small English lexicon, hierarchy and model trained in
// the test tag a text end to end.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Quillan.h"
#include "engine/engine_lexicon.h"
#include "engine_fixture.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/lexicon_loader.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

const char kLexicon[] =
    "The\tthe\tDT\tDT\n"
    "the\tthe\tDT\tDT\n"
    "dogs\tdog\tNN\tNNS\n"
    "dog#dog#NN#NN\n"
    "cats#cat#NN#NNS\n"
    "ran\trun\tVB\tVBD\tirregular past, not read\n"
    "sleep\tsleep\tVB\tVBP\n"
    "sleep\tsleep\tNN\tNN\n"
    ".\t.\t.\t.\n";

const char kEnglishHierarchy[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<pos name=\"ALL\"><pos name=\"DT\"/><pos name=\"N\"><pos name=\"NN\"/><pos name=\"NNS\"/></pos>"
    "<pos name=\"V\"><pos name=\"VB\"/><pos name=\"VBD\"/><pos name=\"VBP\"/></pos><pos name=\".\"/></pos>\n";

// (form, lemma, part of speech) of every w element of a TEI result.
using Reading = std::tuple<std::string, std::string, std::string>;
std::vector<Reading> word_readings(const std::string& tei) {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, tei, "the result");
    std::vector<Reading> out;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//w")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        out.emplace_back(element->get_child_text() ? element->get_child_text()->get_content().raw() : "",
                         element->get_attribute_value("lemma").raw(), element->get_attribute_value("type").raw());
    }
    return out;
}

TEST(EnglishLexicon, FourFieldLinesAreTheReadingsOfAnEnglishEngine) {
    test::TempDir dir;
    const std::string lexicon_file = dir.write("en_lexicon.txt", kLexicon);

    // The lines as the engine reads them: tabs and "#" alike, a fifth field
    // left out.
    const EngineLexicon english(lexicon_file, "en");
    const struct {
        const char* form;
        std::vector<std::string> readings;  // "lemma/lemma POS/POS"
    } expected[] = {
        {"dogs", {"dog/NN/NNS"}},
        {"dog", {"dog/NN/NN"}},
        {"cats", {"cat/NN/NNS"}},
        {"ran", {"run/VB/VBD"}},
        {"sleep", {"sleep/VB/VBP", "sleep/NN/NN"}},
    };
    for (const auto& c : expected) {
        std::vector<std::string> readings;
        for (auto [it, end] = english.lexicon.equal_range(c.form); it != end; ++it)
            readings.push_back(it->second->get_lemma() + "/" + it->second->get_lemma_pos() + "/" + it->second->get_pos());
        EXPECT_EQ(readings, c.readings) << c.form;
    }

    // Read as Latin, the file is no lexicon: the Latin layout has at least 22
    // fields, and every line here is skipped.
    Lexicon latin;
    const LexiconLoadResult as_latin = load_engine_lexicon(lexicon_file, "la", latin, nullptr);
    EXPECT_EQ(as_latin.entries, 0u);
    EXPECT_EQ(as_latin.skipped, 9u);
    delete_lexicon_entries(latin);

    // End to end: a model trained on two sentences with these readings tags
    // a text with the lexicon's lemmas and the model's parts of speech.
    const std::vector<test::TrainingSentence> sentences = {
        {{"The", "the", "DT"}, {"dogs", "dog", "NNS"}, {"ran", "run", "VBD"}, {".", ".", "."}},
        {{"The", "the", "DT"}, {"cats", "cat", "NNS"}, {"sleep", "sleep", "VBP"}, {".", ".", "."}},
    };
    EngineLexicon training_lexicon(lexicon_file, "en");
    test::write_training_files(training_lexicon, sentences, dir.file("train.txt"), dir.file("case.txt"),
                               dir.file("joint.txt"));
    test::train_model(dir.file("train.txt"), dir.file("en.crf"));

    QuillanParams params = test::fixture_params(dir.file("en.crf"));
    params.language = "en";
    params.lexicon_filename = lexicon_file;
    params.pos_hierarchy_filename = dir.write("en_pos_hierarchy.xml", kEnglishHierarchy);
    const std::unique_ptr<Quillan> engine = test::started_engine(params);
    int sentence_index = 0;
    const std::string tei = engine->tag("The dogs ran. The cats sleep.", false, true, sentence_index);
    EXPECT_EQ(word_readings(tei), (std::vector<Reading>{{"The", "the", "DT"},
                                                        {"dogs", "dog", "NNS"},
                                                        {"ran", "run", "VBD"},
                                                        {"The", "the", "DT"},
                                                        {"cats", "cat", "NNS"},
                                                        {"sleep", "sleep", "VBP"}}))
        << tei;
}

}  // namespace
}  // namespace quillan
