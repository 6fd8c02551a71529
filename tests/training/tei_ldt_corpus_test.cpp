// The training-corpus reader on real annotated Latin: treebank sentences
// converted into annotated TEI come back with their forms, lemmas and parts
// of speech.
#include <memory>
#include <string>
#include <vector>

#include "ldt_corpus.h"
#include "support/test_support.h"
#include "training/CrfTrainingTeiSaxParser.h"

namespace quillan {
namespace {

using test::ExpectedToken;

// Reads `path` and compares every sentence with the expected one; frees what
// the reader handed out.
void read_and_compare(CrfTrainingTeiSaxParser& reader, const std::string& path,
                      const std::vector<std::vector<ExpectedToken>>& expected) {
    reader.parse_file(path);
    EXPECT_FALSE(reader.fatal_error_occurred());
    auto* sentences = reader.get_entry_representations();
    EXPECT_EQ(sentences->size(), expected.size()) << path;
    for (std::size_t i = 0; i < sentences->size(); ++i) {
        std::vector<ExpectedToken> tokens;
        for (LexicalEntry* entry : *(*sentences)[i]) {
            tokens.push_back({entry->get_word_form(), entry->get_lemma(), entry->get_pos()});
            delete entry;
        }
        (*sentences)[i]->clear();
        if (i < expected.size()) {
            EXPECT_EQ(tokens, expected[i]) << path << ", sentence " << i + 1;
        }
    }
    reader.clear_lexical_entries();
}

TEST(TeiReaderOnTreebank, ReadsConvertedTreebankSentences) {
    QUILLAN_REQUIRE_CORPORA();
    const std::vector<std::string> files = test::ldt_files();
    ASSERT_GE(files.size(), 2u);

    // A whole work and the beginning of a second one, read by one reader.
    const std::vector<test::LdtSentence> whole = test::read_ldt_sentences(files[0]);
    const std::vector<test::LdtSentence> beginning = test::read_ldt_sentences(files[1], 40);
    ASSERT_GT(whole.size(), 50u);
    ASSERT_EQ(beginning.size(), 40u);

    test::LdtToTei converter;
    test::TempDir dir;
    std::vector<std::vector<ExpectedToken>> whole_expected, beginning_expected;
    const std::string whole_path = dir.write("whole.tei.xml", converter.convert(whole, whole_expected));
    const std::string beginning_path =
        dir.write("beginning.tei.xml", converter.convert(beginning, beginning_expected));

    std::size_t tokens = 0, nouns = 0, enclitics = 0;
    for (const auto& sentence : whole_expected) {
        tokens += sentence.size();
        for (const ExpectedToken& token : sentence) {
            nouns += token.pos == "NN";
            enclitics += token.form.rfind("-", 0) == 0 && token.form.size() > 1;
        }
    }
    // The sample exercises what matters: many tokens, nouns filed as "Noun",
    // enclitics written with a leading hyphen.
    EXPECT_GT(tokens, 1000u);
    EXPECT_GT(nouns, 100u);
    EXPECT_GT(enclitics, 0u);

    CrfTrainingTeiSaxParser reader(nullptr, &converter.entries_by_id());
    read_and_compare(reader, whole_path, whole_expected);
    read_and_compare(reader, beginning_path, beginning_expected);
}

}  // namespace
}  // namespace quillan
