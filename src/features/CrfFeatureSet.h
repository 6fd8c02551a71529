// The tagging engine's fixed set of selectors and CRF features, and the
// choice among them by the configuration lists of feature and selector names.
//
// Selectors, in creation order (name, label):
//   word (w), lemma (l), word (s, skip label), lemmatizer_lemma (ll), suffix
//   (x), pos_word (pw), lemmatizer_suffix (ls), lemmatizer_pos_selector (lp),
//   rest (r), pos (p), case (case), grammatical_number (number), gender (gender)
// Features, in the order their attributes follow each other in an item:
//    1 markov             letter-sequence class (only with a model)
//    2 capitalization     half-width 2
//    3 ngram              word, n <= 5, half-width 5
//    4 ngram              lemma, n <= 3, half-width 2
//    5 suffix             the suffix trie
//    6 skip_ngram         word (skip label), 3 kept, half-width 2, 1 skipped
//    7 word_length
//    8 number             a number recogniser over the lexicon
//    9 ngram              suffix, n <= 3, half-width 2
//   10 ngram              pos, n <= 3, half-width 2
//   11 rule_pos
//   12 lexicon_container
//   13 ngram              lemmatizer_lemma, n <= 3, half-width 3
//   14 ngram              lemmatizer_suffix, n <= 3, half-width 2
//   15 ngram              lemmatizer_pos_selector, n <= 3, half-width 2
//   16 ngram              rest, n <= 4, half-width 3
//   17 ngram              pos_word, n <= 3, half-width 2
//   18 Preposition
//   19 symbol
//   20 attachment         graded (AttachmentFeature2), the attachment statistics
//   21-23 ngram_multiple  grammatical_number, case, gender: n = 2, half-width 2
//   24 (rule names)       empty name: no list can enable it
//   25-27 skipgram_multiple case, gender, grammatical_number: 2 kept,
//                         half-width 2, 1 skipped
//   28 mmf_CASE           the case values of the token's entries
//   29 pos_multiple       the parts of speech of the token's entries
// A feature is kept when its name is in the feature list and, when it reads
// through a selector, that selector's name is in the selector list: "ngram"
// with the selectors "word,pos" keeps features 3 and 10.
//
// Use: construct with the resources, select(), then per sentence
// set_sentence() and append_attributes() for each token (or append_items()
// for the whole sentence), and recycle() the items once they are tagged; for
// training, set_training_sentence() and write_training_attributes(). One set
// serves any number of sentences and requests, one thread at a time.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_utils.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class AbstractSelector;
class CrfFeature;
class LetterTrieNode;
class LexicalEntry;
class Morvanel;
class MorvanelDataType;
class NumberRecognizer;
class WordFormContainer;
struct MorvanelDataTypeHeader;

// What the features and selectors read besides the tokens; all lent, null
// when not available (the features that need a missing resource then produce
// nothing).
struct CrfFeatureResources {
    const Lexicon* lexicon = nullptr;
    LetterTrieNode* suffix_trie = nullptr;
    MorvanelDataTypeHeader* markov_header = nullptr;
    std::vector<MorvanelDataType*>* markov_classes = nullptr;
    Morvanel* markov = nullptr;
    const AttachmentMap* attachments = nullptr;
    // Skip-gram positions named by offsets instead of by side.
    bool create_indices = false;
    log4cpp::Category* logger = nullptr;
};

class CrfFeatureSet {
public:
    explicit CrfFeatureSet(const CrfFeatureResources& resources);
    ~CrfFeatureSet();
    CrfFeatureSet(const CrfFeatureSet&) = delete;
    CrfFeatureSet& operator=(const CrfFeatureSet&) = delete;

    // Keeps the features that the two comma-separated lists name (empty
    // pieces dropped), in table order. A name of either list that is no name
    // of a feature or selector of the set is ignored; the result holds one
    // warning for each such name, naming it (empty when every name is known).
    std::vector<std::string> select(const std::string& feature_list, const std::string& selector_list);

    // The kept features, in table order (none before select).
    const std::vector<CrfFeature*>& features() const { return m_kept; }
    // Every feature and every selector of the set, in table order.
    std::vector<CrfFeature*> all_features() const;
    std::vector<AbstractSelector*> all_selectors() const;

    // Gives every selector the sentence; call before the first token of each
    // sentence and again after changing its tokens.
    void set_sentence(std::vector<WordFormContainer*>* sentence);
    // Appends the kept features' attributes of token `position`.
    void append_attributes(CRFSuite::Item& item, int position, std::vector<WordFormContainer*>* sentence);
    // set_sentence, then one item per token appended to `items`: "__BOS__" on
    // the first, the kept features' attributes, "__EOS__" on the last.
    void append_items(std::vector<WordFormContainer*>* sentence, CRFSuite::ItemSequence& items);

    // Takes the items back once they are no longer needed and empties
    // `items`: the next items made by this set are these, their attributes
    // overwritten in place, so that they allocate far less. Optional.
    void recycle(CRFSuite::ItemSequence& items);

    // Gives every selector the training sentence (the same objects, as
    // containers).
    void set_training_sentence(std::vector<LexicalEntry*>* sentence);
    // Writes the kept features' training attributes of token `position`, each
    // a tab and the escaped text.
    void write_training_attributes(std::ostream& os, int position, std::vector<LexicalEntry*>* sentence);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    // Recycled items, with their attributes, handed out from the back.
    std::vector<CRFSuite::Item> m_spare_items;
    std::size_t m_spare_attributes = 0;
    // Attributes a recycled item held beyond what its token needed, kept with
    // their strings for the next item that needs more.
    std::vector<CRFSuite::Attribute> m_spare_attribute_list;
    std::vector<CrfFeature*> m_kept;
    std::vector<WordFormContainer*> m_training_sentence;
    std::size_t m_expected_attributes = 0;
};

}  // namespace quillan
