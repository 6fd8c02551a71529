// The engine's feature set: which features the configuration lists keep,
// names that match nothing, whole sentences as items, and the training text of
// the full feature list read back by the CRF library against the items.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "crf/data_reader.h"
#include "feature_fixtures.h"
#include "feature_names.h"
#include "features/CrfFeatureSet.h"
#include "lexicon/LetterTrieNode.h"
#include "selectors/AbstractSelector.h"
#include "support/test_support.h"
#include "support/treebank.h"
#include "util/common_utils.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;
using Strings = std::vector<std::string>;

using corpus::kAllFeatures;
using corpus::kAllSelectors;

// "name/selector name" of each kept feature.
Strings kept(const CrfFeatureSet& set) {
    Strings out;
    for (const CrfFeature* f : set.features())
        out.push_back(f->get_name() + "/" + (f->get_selector() ? f->get_selector()->get_name() : ""));
    return out;
}

TEST(CrfFeatureSet, KeepsTheFeaturesBothListsName) {
    CrfFeatureSet set{CrfFeatureResources()};
    EXPECT_TRUE(set.features().empty());

    set.select("ngram,suffix", "word");
    EXPECT_EQ(kept(set), (Strings{"ngram/word", "suffix/"}));
    set.select("ngram,suffix", "");
    EXPECT_EQ(kept(set), (Strings{"suffix/"}));
    set.select("ngram", "pos,word");
    EXPECT_EQ(kept(set), (Strings{"ngram/word", "ngram/pos"}));
    set.select(",,mmf_CASE,,rule_pos,", "");
    EXPECT_EQ(kept(set), (Strings{"rule_pos/", "mmf_CASE/"}));
    set.select("", kAllSelectors);
    EXPECT_TRUE(set.features().empty());

    // Every name: every feature of the table but the rule names (whose name
    // is empty), in table order.
    set.select(kAllFeatures, kAllSelectors);
    std::vector<const CrfFeature*> named;
    for (const CrfFeature* f : set.all_features())
        if (!f->get_name().empty())
            named.push_back(f);
    EXPECT_EQ(std::vector<const CrfFeature*>(set.features().begin(), set.features().end()), named);
}

// The kinds of attributes of an item: each attribute's text before its
// first '[' or '=', once each, in order.
Strings attribute_kinds(const CRFSuite::Item& item) {
    Strings kinds;
    for (const CRFSuite::Attribute& attribute : item) {
        const std::string kind = attribute.attr.substr(0, attribute.attr.find_first_of("[="));
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    return kinds;
}

// What each feature name keeps, and what those features tell of a word: the
// kinds of attributes they give it, read through the selectors named with
// them, and one attribute as an example. The features whose resources are
// missing here (letter-sequence model, suffix trie, attachment statistics)
// give none.
TEST(CrfFeatureSet, EachNameKeepsItsFeaturesAndTheirAttributes) {
    LatinSentence sentence;
    sentence.reading("Gallia", {"Gallia", "NE", "NOMINATIVE", "SG", "FEMININE"});
    sentence.reading("est", {"sum", "V"});
    sentence.reading("omnis", {"omnis", "ADJ", "NOMINATIVE", "SG", "FEMININE"});
    sentence.reading("divisa", {"divido", "V", "NOMINATIVE", "SG", "FEMININE"});
    sentence.reading("in", {"in", "AP"});
    sentence.tokens({"Gallia", "est", "omnis", "divisa", "in", "partes", "1", "."});
    (*sentence.training())[2]->set_rule_pos("ADJ");
    const struct {
        const char* features;
        const char* selectors;
        Strings kept;
        Strings kinds;        // of the attributes of the word "omnis"
        const char* example;  // one of them
    } cases[] = {
        {"markov", "", {"markov/"}, {}, ""},
        {"capitalization", "", {"capitalization/"}, {"cap"}, "cap[0]=false"},
        {"ngram", "word", {"ngram/word"}, {"w"}, "w[-1]|w[0]=est|omnis"},
        {"ngram", "pos", {"ngram/pos"}, {"p"}, "p[-1]|p[0]=V|ADJ"},
        {"ngram", "pos_word", {"ngram/pos_word"}, {"pw"}, "pw[2]=in"},
        {"suffix", "", {"suffix/"}, {}, ""},
        {"skip_ngram", "word", {"skip_ngram/word"}, {"s"}, "s[b]|s[0]=Gallia|omnis"},
        {"word_length", "", {"word_length/"}, {"WORD_LENGTH"}, "WORD_LENGTH=MEDIUM"},
        {"number", "", {"number/"}, {"NUMBER"}, "NUMBER[0]=NO"},
        {"rule_pos", "", {"rule_pos/"}, {"rulepos"}, "rulepos[0]=ADJ"},
        {"lexicon_container", "", {"lexicon_container/"}, {"lexcont"}, "lexcont=true"},
        {"Preposition", "", {"Preposition/"}, {"PREPFEAT"}, "PREPFEAT=NONE"},
        {"symbol", "", {"symbol/"}, {"SYMBOL"}, "SYMBOL=false"},
        {"attachment", "", {"attachment/"}, {}, ""},
        {"ngram_multiple", "case", {"ngram_multiple/case"}, {"case"}, "case[0]|case[1]=NOMINATIVE|NOMINATIVE"},
        {"skipgram_multiple", "gender", {"skipgram_multiple/gender"}, {"gender"}, "gender[b]|gender[0]=FEMININE|FEMININE"},
        {"mmf_CASE", "", {"mmf_CASE/"}, {"mmf_CASE"}, "mmf_CASE=NOMINATIVE"},
        {"pos_multiple", "", {"pos_multiple/"}, {"lpos"}, "lpos=ADJ"},
    };
    CrfFeatureSet set{CrfFeatureResources{sentence.lexicon()}};
    for (const auto& c : cases) {
        set.select(c.features, c.selectors);
        EXPECT_EQ(kept(set), c.kept) << c.features << " / " << c.selectors;
        CRFSuite::ItemSequence items;
        set.append_items(sentence.containers(), items);
        ASSERT_EQ(items.size(), 8u);
        const Strings names = test::attribute_names(items[2]);
        EXPECT_EQ(attribute_kinds(items[2]), c.kinds) << c.features << " / " << c.selectors << ": "
                                                       << testing::PrintToString(names);
        if (*c.example != '\0') {
            EXPECT_NE(std::find(names.begin(), names.end(), c.example), names.end())
                << c.features << " / " << c.selectors << ": " << testing::PrintToString(names);
        }
    }
}

// A name the table lacks is passed over with one warning naming it; the
// names that are known still choose their features.
TEST(CrfFeatureSet, UnknownNamesAreIgnoredWithAWarningEach) {
    CrfFeatureSet set{CrfFeatureResources()};
    const struct {
        const char* features;
        const char* selectors;
        Strings unknown;  // the names the warnings name, in order
        Strings kept;
    } cases[] = {
        {"ngram,n_gram", "word", {"n_gram"}, {"ngram/word"}},
        {"ngram", "word,lemmas", {"lemmas"}, {"ngram/word"}},
        {"preposition,word_length", "word", {"preposition"}, {"word_length/"}},
        {"mmf_DEGREE", "", {"mmf_DEGREE"}, {}},
        {"zz,ngram,aa", "word,qq", {"aa", "zz", "qq"}, {"ngram/word"}},
        {"ngram", "word", {}, {"ngram/word"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> warnings = set.select(c.features, c.selectors);
        ASSERT_EQ(warnings.size(), c.unknown.size()) << c.features << " / " << c.selectors;
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find("\"" + c.unknown[i] + "\""), std::string::npos) << warnings[i];
        EXPECT_EQ(kept(set), c.kept) << c.features << " / " << c.selectors;
    }
}

TEST(CrfFeatureSet, ItemsOfWholeSentences) {
    CrfFeatureSet set{CrfFeatureResources()};
    set.select("word_length,lexicon_container", "");
    CRFSuite::ItemSequence items;

    LatinSentence one;
    one.tokens({"solus"});
    set.append_items(one.containers(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(test::attribute_names(items[0]),
              (Strings{"__BOS__", "WORD_LENGTH=MEDIUM", "lexcont=false", "__EOS__"}));

    LatinSentence none;
    set.append_items(none.containers(), items);
    EXPECT_EQ(items.size(), 1u);

    LatinSentence three;
    three.tokens({"a", "b", "c"});
    set.append_items(three.containers(), items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].front().attr, "__BOS__");
    EXPECT_EQ(items[2].size(), 2u);
    EXPECT_EQ(items[3].back().attr, "__EOS__");

    // No feature: only the sentence marks.
    set.select("", "");
    items.clear();
    set.append_items(three.containers(), items);
    EXPECT_EQ(test::attribute_names(items[0]), Strings{"__BOS__"});
    EXPECT_TRUE(items[1].empty());
    EXPECT_EQ(test::attribute_names(items[2]), Strings{"__EOS__"});
}

// Both roads of the whole feature set for every token of a sentence.
void expect_same_roads(CrfFeatureSet& set, LatinSentence& sentence) {
    for (int pos = 0; pos < sentence.size(); ++pos) {
        set.set_training_sentence(sentence.training());
        std::ostringstream os;
        set.write_training_attributes(os, pos, sentence.training());
        std::string label;
        CRFSuite::Item trained;
        crf::parse_item_line("L" + os.str(), label, trained);

        set.set_sentence(sentence.containers());
        CRFSuite::Item tagged;
        set.append_attributes(tagged, pos, sentence.containers());
        ASSERT_EQ(test::attribute_names(trained), test::attribute_names(tagged)) << "token " << pos;
    }
}

TEST(CrfFeatureSet, WordFormsWithSpecialCharactersSurviveTheTrainingFile) {
    LatinSentence sentence;
    sentence.reading("a:b", {"a\\b", "NN", "NOMINATIVE", "SG"});
    sentence.reading("1:0.5", {"1:0.5", "NUM"});
    sentence.tokens({"a:b", "c\\d", "tab\there", "line\nbreak", "1:0.5", "cr\rx", "\\", ":", "e:", "\xC3\xA6:"});
    for (LexicalEntry* token : *sentence.training()) {
        token->set_best_lemma(token->get_word_form() + ":l");
        token->set_stemming_suffix("\\s");
        token->set_best_pos("P:");
    }
    CrfFeatureSet set{CrfFeatureResources{sentence.lexicon()}};
    set.select(kAllFeatures, kAllSelectors);
    expect_same_roads(set, sentence);

    set.set_sentence(sentence.containers());
    CRFSuite::Item item;
    set.append_attributes(item, 4, sentence.containers());
    EXPECT_NE(std::find_if(item.begin(), item.end(), [](const CRFSuite::Attribute& a) { return a.attr == "w[0]=1:0.5"; }),
              item.end());
}

TEST(CrfFeatureSet, RecycledItemsHoldNothingOfTheirPast) {
    LatinSentence latin;
    latin.reading("Gallia", {"Gallia", "NE", "NOMINATIVE", "SG", "FEMININE"});
    latin.reading("arma", {"arma", "NN", "ACCUSATIVE", "PL", "NEUTER"});
    LatinSentence first;
    first.tokens({"Gallia", "est", "omnis", "divisa", "in", "partes", "tres", "quarum", "unam", "incolunt"});
    LatinSentence second;
    second.tokens({"arma", "virumque", "cano", "Troiae", "qui", "primus", "ab", "oris"});

    CrfFeatureSet recycling{CrfFeatureResources{latin.lexicon()}};
    CrfFeatureSet reference{CrfFeatureResources{latin.lexicon()}};
    recycling.select(kAllFeatures, kAllSelectors);
    reference.select(kAllFeatures, kAllSelectors);

    CRFSuite::ItemSequence items;
    for (LatinSentence* sentence : {&first, &second, &first, &second}) {
        recycling.append_items(sentence->containers(), items);
        CRFSuite::ItemSequence expected;
        reference.append_items(sentence->containers(), expected);
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(test::attribute_names(items[i]), test::attribute_names(expected[i])) << i;
        // What a caller may leave in items it hands back: other values, other
        // texts, more attributes, even an item the set never made.
        for (CRFSuite::Item& item : items) {
            for (CRFSuite::Attribute& attribute : item)
                attribute.value = 0.25;
            item.front().attr.assign(300, 'x');
            item.back().attr.clear();
            item.emplace_back(std::string(40, 'y'), 2.0);
        }
        items.emplace_back(CRFSuite::Item(500, CRFSuite::Attribute(std::string(20, 'z'), 3.0)));
        recycling.recycle(items);
        EXPECT_TRUE(items.empty());
    }
}

// LDT part-of-speech letters as the engine's tags.
const std::map<char, std::string> kLdtPos = {{'n', "NN"},  {'v', "V"},   {'t', "V"},   {'a', "ADJ"},
                                             {'d', "ADV"}, {'c', "CON"}, {'p', "PRO"}, {'m', "NUM"},
                                             {'r', "AP"},  {'u', "$,"},  {'e', "ITJ"}, {'i', "ITJ"}};

std::string ldt_value(char letter, const std::map<char, std::string>& names) {
    auto found = names.find(letter);
    return found == names.end() ? std::string() : found->second;
}

bool is_letters(const std::string& form) {
    return !form.empty() && std::all_of(form.begin(), form.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Sentences of a treebank file, every token referring to all readings its
// form has anywhere in the file, and a suffix trie of its word forms.
class Treebank {
public:
    explicit Treebank(const std::string& path) {
        const std::vector<test::LdtSentence> sentences = test::read_ldt_sentences(path);
        std::map<std::string, bool> seen;
        for (const test::LdtSentence& sentence : sentences)
            for (const test::LdtWord& word : sentence) {
                const std::string key = word.form + "\t" + word.lemma + "\t" + word.postag;
                if (seen[key])
                    continue;
                seen[key] = true;
                auto entry = make_entry(word);
                add_to_lexicon(m_lexicon, entry->get_word_form(), entry.get());
                // Endings that begin with no letter are left out of training
                // text on purpose; the trie here holds none.
                if (is_letters(entry->get_word_form()))
                    m_trie.store_string(revert(Glib::ustring(entry->get_word_form())), 0);
                m_entries.push_back(std::move(entry));
            }
        for (const test::LdtSentence& sentence : sentences) {
            add_attachments(sentence);
            m_sentences.emplace_back();
            for (const test::LdtWord& word : sentence) {
                auto token = make_entry(word);
                // What the lemmatizer and the rules would have left on the token.
                token->set_best_lemma(token->get_lemma());
                token->set_best_pos(token->get_pos());
                token->set_stemming_suffix(word.form.substr(word.form.size() / 2));
                if (token->get_pos() == "AP")
                    token->set_rule_pos("AP");
                auto range = m_lexicon.equal_range(token->get_word_form());
                for (auto it = range.first; it != range.second; ++it)
                    token->push_back_referred_lexical_entry(it->second);
                m_sentences.back().push_back(token.get());
                m_tokens.push_back(std::move(token));
            }
        }
    }
    ~Treebank() { m_trie.delete_tree(nullptr); }

    const Lexicon& lexicon() const { return m_lexicon; }
    LetterTrieNode* trie() { return &m_trie; }
    std::vector<std::vector<LexicalEntry*>>& sentences() { return m_sentences; }
    // Scores of every grade between the prepositions, adverbs and adjectives
    // of each sentence and its nouns and verbs.
    const AttachmentMap& attachments() const { return m_attachments; }
    // Clears what the lemmatizer left, as in an engine run without it.
    void drop_lemmatizer_output() {
        for (auto& token : m_tokens) {
            token->set_best_lemma("");
            token->set_best_pos("");
            token->set_stemming_suffix("");
        }
    }

private:
    void add_attachments(const test::LdtSentence& sentence) {
        static const double kGrades[] = {-2000, -20, 0.5, 2.5, 6, 40};
        for (const test::LdtWord& word : sentence) {
            const char pos = word.postag.empty() ? '-' : word.postag[0];
            if (pos != 'r' && pos != 'd' && pos != 'a')
                continue;
            for (const test::LdtWord& other : sentence) {
                const char other_pos = other.postag.empty() ? '-' : other.postag[0];
                if (other_pos == 'n' || other_pos == 'v')
                    m_attachments[{word.form, other.form}] =
                        kGrades[(word.form.size() + other.form.size()) % (sizeof kGrades / sizeof kGrades[0])];
            }
        }
    }

    static std::unique_ptr<LexicalEntry> make_entry(const test::LdtWord& word) {
        std::string tag = word.postag;
        tag.resize(9, '-');
        auto entry = std::make_unique<LexicalEntry>(word.lemma, word.form, ldt_value(tag[0], kLdtPos));
        entry->set_number(ldt_value(tag[2], {{'s', "SG"}, {'p', "PL"}}));
        entry->set_gender(ldt_value(tag[6], {{'m', "MASCULINE"}, {'f', "FEMININE"}, {'n', "NEUTER"}}));
        entry->set_case(ldt_value(tag[7], {{'n', "NOMINATIVE"}, {'g', "GENITIVE"}, {'d', "DATIVE"},
                                           {'a', "ACCUSATIVE"}, {'b', "ABLATIVE"}, {'v', "VOCATIVE"},
                                           {'l', "LOCATIVE"}}));
        return entry;
    }

    std::vector<std::unique_ptr<LexicalEntry>> m_entries;
    std::vector<std::unique_ptr<LexicalEntry>> m_tokens;
    std::vector<std::vector<LexicalEntry*>> m_sentences;
    Lexicon m_lexicon;
    LetterTrieNode m_trie;
    AttachmentMap m_attachments;
};

TEST(CrfFeatureSet, TreebankTrainingTextReadsBackAsTheItems) {
    QUILLAN_REQUIRE_CORPORA();
    Treebank treebank(test::ldt_file("phi0474.phi013.perseus-lat1.tb.xml"));
    ASSERT_GT(treebank.sentences().size(), 100u);

    AttachmentMap attachments;
    CrfFeatureResources resources;
    resources.lexicon = &treebank.lexicon();
    resources.suffix_trie = treebank.trie();
    resources.attachments = &attachments;
    CrfFeatureSet set(resources);
    set.select(kAllFeatures, kAllSelectors);

    std::size_t attributes = 0;
    for (std::vector<LexicalEntry*>& sentence : treebank.sentences()) {
        std::vector<WordFormContainer*> containers(sentence.begin(), sentence.end());
        std::ostringstream text;
        set.set_training_sentence(&sentence);
        for (int pos = 0; pos < static_cast<int>(sentence.size()); ++pos) {
            text << "L";
            set.write_training_attributes(text, pos, &sentence);
            text << "\n";
        }
        CRFSuite::ItemSequence items;
        set.append_items(&containers, items);

        std::istringstream in(text.str());
        std::size_t sequences = 0;
        crf::DataReader::read(in, [&](const CRFSuite::StringList&, const CRFSuite::ItemSequence& read) {
            ++sequences;
            ASSERT_EQ(read.size(), items.size());
            for (std::size_t i = 0; i < read.size(); ++i) {
                Strings expected;
                for (const CRFSuite::Attribute& a : items[i])
                    if (a.attr != "__BOS__" && a.attr != "__EOS__")
                        expected.push_back(a.attr);
                ASSERT_EQ(test::attribute_names(read[i]), expected) << "token " << i;
                attributes += expected.size();
            }
        });
        if (!sentence.empty()) {
            ASSERT_EQ(sequences, 1u);
        }
    }
    // Every feature family had something to say.
    EXPECT_GT(attributes, treebank.sentences().size() * 100);
}

// FNV-1a over everything the set writes, so that a change of any byte of any
// attribute shows.
class Digest {
public:
    void add(std::string_view text) {
        for (unsigned char c : text) {
            m_hash ^= c;
            m_hash *= 1099511628211ull;
        }
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
        return text;
    }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

struct Digests {
    std::string training;
    std::string fresh_items;
    std::string recycled_items;
    // Attachment attributes among the items: the fixture reaches that feature.
    std::size_t associations = 0;
};

// The training text and the items of every sentence of a treebank file
// through every feature and selector: the items once new, once refilled from
// the items of earlier sentences (the engine's road).
Digests treebank_digests(Treebank& treebank) {
    CrfFeatureResources resources;
    resources.lexicon = &treebank.lexicon();
    resources.suffix_trie = treebank.trie();
    resources.attachments = &treebank.attachments();
    CrfFeatureSet set(resources);
    set.select(kAllFeatures, kAllSelectors);

    Digest training;
    Digest fresh;
    Digest recycled;
    std::size_t associations = 0;
    auto add_items = [&associations](Digest& digest, const CRFSuite::ItemSequence& items) {
        for (const CRFSuite::Item& item : items) {
            for (const CRFSuite::Attribute& a : item) {
                associations += a.attr.rfind("ASSOCIATION_", 0) == 0 ? 1 : 0;
                digest.add(a.attr);
                digest.add(a.value == 1.0 ? "\t" : "\tother value");
            }
            digest.add("\n");
        }
        digest.add("\n");
    };
    CRFSuite::ItemSequence kept_items;
    for (std::vector<LexicalEntry*>& sentence : treebank.sentences()) {
        std::ostringstream text;
        set.set_training_sentence(&sentence);
        for (int pos = 0; pos < static_cast<int>(sentence.size()); ++pos) {
            text << "L";
            set.write_training_attributes(text, pos, &sentence);
            text << "\n";
        }
        text << "\n";
        training.add(text.str());

        std::vector<WordFormContainer*> containers(sentence.begin(), sentence.end());
        CRFSuite::ItemSequence items;
        set.append_items(&containers, items);
        add_items(fresh, items);
        set.recycle(kept_items);
        set.append_items(&containers, kept_items);
        add_items(recycled, kept_items);
    }
    return {training.hex(), fresh.hex(), recycled.hex(), associations};
}

// Pins every byte that the features write for real text: speed work on the
// features must leave the training files and the tagged items as they are.
// The figures were taken from the feature set as it stood before that work;
// a deliberate change of an attribute renews them.
TEST(CrfFeatureSet, TreebankAttributesKeepTheirBytes) {
    QUILLAN_REQUIRE_CORPORA();
    Treebank treebank(test::ldt_file("phi0448.phi001.perseus-lat1.tb.xml"));
    ASSERT_GT(treebank.sentences().size(), 50u);

    const Digests with_lemmatizer = treebank_digests(treebank);
    EXPECT_GT(with_lemmatizer.associations, 20u);
    EXPECT_EQ(with_lemmatizer.recycled_items, with_lemmatizer.fresh_items);
    EXPECT_EQ(with_lemmatizer.training, "8ff564ca541e98fa");
    EXPECT_EQ(with_lemmatizer.fresh_items, "b28b007062d6930f");

    treebank.drop_lemmatizer_output();
    const Digests without_lemmatizer = treebank_digests(treebank);
    EXPECT_EQ(without_lemmatizer.recycled_items, without_lemmatizer.fresh_items);
    EXPECT_EQ(without_lemmatizer.training, "4db4826da2938437");
    EXPECT_EQ(without_lemmatizer.fresh_items, "98804bb2112dee06");
}

}  // namespace
}  // namespace quillan
