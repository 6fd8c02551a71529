// Any sentence of word forms (the input split at blanks; input that is not
// UTF-8 is passed over) goes through the full feature set on both roads: the
// training text, read back by the CRF library's training-file reader, must
// hold exactly the attributes of the tagging items. The two features whose
// roads differ by design are checked on their own: the suffix feature's
// training text leaves out endings that begin with no letter, and the
// attachment feature orders and chooses its candidates differently.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crf/data_reader.h"
#include "crf/escape.h"
#include "features/CrfFeatureSet.h"
#include "features/SuffixFeature.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "util/common_utils.h"

namespace {

using namespace quillan;

const char kSameOnBothRoads[] =
    "markov,capitalization,ngram,skip_ngram,word_length,number,rule_pos,lexicon_container,"
    "Preposition,symbol,ngram_multiple,skipgram_multiple,mmf_CASE,pos_multiple";
const char kAllSelectors[] =
    "word,lemma,lemmatizer_lemma,suffix,pos_word,lemmatizer_suffix,lemmatizer_pos_selector,rest,pos,case,"
    "grammatical_number,gender";

// Readings chosen by a form's first byte, so that every feature has work.
const char* const kPos[] = {"NN", "V", "ADJ", "ADV", "AP", "CON", "PRO", "ORD", "CARD", "NE"};
const char* const kCase[] = {"", "NOMINATIVE", "ABLATIVE", "DATIVE"};

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return 0;
    std::vector<std::string> forms;
    std::size_t start = 0;
    while (forms.size() < 40) {
        const std::size_t blank = text.find(' ', start);
        forms.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }

    Lexicon lexicon;
    LetterTrieNode trie;
    std::vector<std::unique_ptr<LexicalEntry>> entries;
    std::vector<std::unique_ptr<LexicalEntry>> tokens;
    std::vector<LexicalEntry*> sentence;
    for (const std::string& form : forms) {
        const unsigned char first = form.empty() ? 0 : static_cast<unsigned char>(form[0]);
        if (lexicon.count(form) == 0 && first % 3 != 0) {
            for (int r = 0; r < 1 + first % 2; ++r) {
                auto entry = std::make_unique<LexicalEntry>(form + ":l", form, kPos[(first + r) % 10]);
                entry->set_case(kCase[(first + r) % 4]);
                entry->set_number(r == 0 ? "SG" : "");
                entry->set_gender(first % 5 == 0 ? "NEUTER" : "");
                add_to_lexicon(lexicon, form, entry.get());
                entries.push_back(std::move(entry));
            }
            trie.store_string(revert(Glib::ustring(form)), 0);
        }
        auto token = std::make_unique<LexicalEntry>(form, form, "");
        auto range = lexicon.equal_range(form);
        for (auto it = range.first; it != range.second; ++it)
            token->push_back_referred_lexical_entry(it->second);
        token->set_best_lemma(form + "\\");
        // Endings cut at characters, as the stemmer and the lemmatizer give
        // them: training text must be UTF-8.
        const Glib::ustring letters(form);
        token->set_stemming_suffix(letters.substr(letters.size() / 2).raw());
        token->set_best_pos(first % 2 ? "N:N" : "");
        token->set_rule_pos(first % 4 == 1 ? "V" : "");
        token->set_suffix1(letters.substr(letters.size() / 3).raw());
        sentence.push_back(token.get());
        tokens.push_back(std::move(token));
    }

    AttachmentMap attachments;
    if (forms.size() > 1)
        attachments[{forms[0], forms[1]}] = 0.8;
    CrfFeatureResources resources;
    resources.lexicon = &lexicon;
    resources.suffix_trie = &trie;
    resources.attachments = &attachments;
    CrfFeatureSet set(resources);
    set.select(kSameOnBothRoads, kAllSelectors);

    std::ostringstream training;
    set.set_training_sentence(&sentence);
    for (int i = 0; i < static_cast<int>(sentence.size()); ++i) {
        training << "L";
        set.write_training_attributes(training, i, &sentence);
        training << '\n';
    }
    std::vector<WordFormContainer*> containers(sentence.begin(), sentence.end());
    CRFSuite::ItemSequence items;
    set.append_items(&containers, items);

    std::istringstream in(training.str());
    std::size_t sequences = 0;
    crf::DataReader::read(in, [&](const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& read) {
        ++sequences;
        check(read.size() == items.size() && labels.size() == items.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            std::vector<std::string> expected;
            for (const CRFSuite::Attribute& a : items[i])
                if (a.attr != "__BOS__" && a.attr != "__EOS__")
                    expected.push_back(a.attr);
            check(read[i].size() == expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                check(read[i][k].attr == expected[k] && read[i][k].value == 1.0);
        }
    });
    check(sequences == 1);

    // The suffix feature: the same attributes, or none in training.
    SuffixFeature suffix;
    suffix.init(&trie);
    for (int i = 0; i < static_cast<int>(sentence.size()); ++i) {
        std::ostringstream os;
        suffix.create_training_feature(os, i, &sentence);
        CRFSuite::Item tagged;
        suffix.create_classification_feature(tagged, i, &containers);
        std::string expected;
        for (const CRFSuite::Attribute& a : tagged)
            expected += "\t" + crf::escape_field(a.attr);
        check(os.str().empty() || os.str() == expected);
    }
    trie.delete_tree(nullptr);
    return 0;
}
