// The letter-sequence classifier on real Latin: a two-class model (nouns and
// verbs) counted from treebank word lists tells clear cases apart.
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "letter_ngrams.h"
#include "letterseq/MarkovParser.h"
#include "letterseq/Morvanel.h"
#include "support/test_support.h"
#include "support/treebank.h"

namespace quillan {
namespace {

// In the default C locale std::isalpha accepts just the ASCII letters, so a form with a UTF-8 byte
// above 0x7F, a digit or a hyphen is turned away whole. The cast matters because a negative char
// passed to isalpha is undefined behaviour.
bool alphabetic(const std::string& word) {
    if (word.empty())
        return false;
    for (char c : word)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string lower(std::string word) {
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

class TreebankModel : public ::testing::Test {
protected:
    // Builds the model in three steps: word sets from the treebank, model files in dir_, then the
    // loaded classes. Without corpora it returns early and leaves types_ empty, so each test
    // checks for the corpora before it calls classify.
    void SetUp() override {
        if (test::corpora_dir().empty())
            return;
        files_ = test::ldt_files();
        // One file to train on and one to hold out is the least that works. A failed ASSERT here
        // also keeps googletest from running the test body.
        ASSERT_GE(files_.size(), 2u);
        // Every file but the last trains; the last one is held out.
        for (std::size_t f = 0; f + 1 < files_.size(); ++f)
            collect(files_[f], nouns_, verbs_);
        collect(files_.back(), held_out_nouns_, held_out_verbs_);
        ASSERT_GT(nouns_.size(), 1000u);
        ASSERT_GT(verbs_.size(), 1000u);

        std::string index = "<markov>";
        // The order of this list sets the class numbers: NN goes into the index first and becomes
        // 0, V becomes 1.
        for (const auto& [name, words] : {std::make_pair(std::string("NN"), &nouns_), std::make_pair(std::string("V"), &verbs_)}) {
            test::LetterNgramCounts counts;
            std::string list;
            // The sets hold each word once, so the counts weigh distinct forms, not how often a
            // form occurs in the texts.
            for (const std::string& word : *words) {
                counts.count(word);
                list += word + "\n";
            }
            const std::string ngrams = dir_.write(name + ".ngrams.xml", counts.to_xml());
            const std::string source = dir_.write(name + ".txt", list);
            index += "<class name=\"" + name + "\" filename=\"" + ngrams + "\" source_filename=\"" + source + "\"/>";
        }
        index += "</markov>";
        const std::string index_path = dir_.write("index.xml", index);

        testing::internal::CaptureStdout();
        xmlpp::DomParser dom_parser;
        MarkovParser parser;
        std::vector<MorvanelDataType*> types;
        parser.parse_XML_data_type(parser.read_XML(dom_parser, index_path), types, header_);
        for (MorvanelDataType* type : types)
            owned_.emplace_back(type);
        // Loads the n-gram files that the index names, which has to happen before the first
        // classify.
        morvanel_.init_ngrams_generic(types);
        testing::internal::GetCapturedStdout();
        types_ = types;
    }

    // Settles ambiguity within one file: a form tagged both noun and verb there joins neither set.
    // A form that is a noun in one file and a verb in another still enters both.
    static void collect(const std::string& path, std::set<std::string>& nouns, std::set<std::string>& verbs) {
        std::set<std::string> file_nouns, file_verbs;
        for (const test::LdtSentence& sentence : test::read_ldt_sentences(path)) {
            for (const test::LdtWord& word : sentence) {
                if (!alphabetic(word.form) || word.postag.empty())
                    continue;
                if (word.postag[0] == 'n')
                    file_nouns.insert(lower(word.form));
                else if (word.postag[0] == 'v')
                    file_verbs.insert(lower(word.form));
            }
        }
        for (const std::string& word : file_nouns)
            if (file_verbs.count(word) == 0)
                nouns.insert(word);
        for (const std::string& word : file_verbs)
            if (file_nouns.count(word) == 0)
                verbs.insert(word);
    }

    // Index 0 is NN, 1 is V; -1 for no decision.
    int classify(const std::string& word) {
        Glib::ustring stem;
        return morvanel_.classify_lemma_generic(word, false, types_, stem);
    }

    std::vector<std::string> files_;
    std::set<std::string> nouns_, verbs_, held_out_nouns_, held_out_verbs_;
    test::TempDir dir_;
    MorvanelDataTypeHeader header_;
    // Owns the classes; types_ holds the same pointers, in class order, for the calls that take
    // raw pointers.
    std::vector<std::unique_ptr<MorvanelDataType>> owned_;
    std::vector<MorvanelDataType*> types_;
    Morvanel morvanel_;
};

TEST_F(TreebankModel, ClearCasesAreClassifiedRight) {
    QUILLAN_REQUIRE_CORPORA();
    for (const char* noun : {"legionibus", "cohortium", "magistratibus", "servitutem", "legatorum", "civitatibus",
                             "imperatoris", "potestatem"})
        EXPECT_EQ(classify(noun), 0) << noun;
    for (const char* verb : {"pugnaverunt", "laudabantur", "oppugnabant", "vocaverunt", "munierunt", "dicebatur",
                             "pervenerunt", "mittebantur"})
        EXPECT_EQ(classify(verb), 1) << verb;
}

TEST_F(TreebankModel, HeldOutWorkIsMostlyRight) {
    QUILLAN_REQUIRE_CORPORA();
    int right = 0, total = 0;
    for (const std::string& word : held_out_nouns_) {
        // Adds 1 for a match and 0 otherwise, so -1, no decision, counts as wrong.
        right += classify(word) == 0;
        ++total;
    }
    for (const std::string& word : held_out_verbs_) {
        right += classify(word) == 1;
        ++total;
    }
    // Keeps the ratio meaningful and rules out a division by zero. The bar below is strict: of 600
    // words, 450 right give exactly 0.75 and fail, 451 pass.
    ASSERT_GT(total, 500);
    EXPECT_GT(static_cast<double>(right) / total, 0.75) << right << " of " << total;
}

}  // namespace
}  // namespace quillan
