// The selectors: names, labels, the values each reads from a token, the
// per-sentence cache and bad input.
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"
#include "selectors/CaseSelector.h"
#include "selectors/GenderSelector.h"
#include "selectors/LemmaSelector.h"
#include "selectors/LemmatizerLemmaSelector.h"
#include "selectors/LemmatizerPosSelector.h"
#include "selectors/LemmatizerSuffixSelector.h"
#include "selectors/NumberSelector.h"
#include "selectors/PosSelector.h"
#include "selectors/PosWordSelector.h"
#include "selectors/RestSelector.h"
#include "selectors/Selector.h"
#include "selectors/SuffixSelector.h"
#include "selectors/WordSelector.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// A lexicon and a sentence of containers over it.
class SelectorTest : public testing::Test {
protected:
    // The form comes first here, but the LexicalEntry constructor takes the lemma first. The entry
    // is filed under its form, so two calls with the same form make an ambiguous word.
    LexicalEntry* entry(const std::string& form, const std::string& lemma, const std::string& pos,
                        const std::string& gram_case = "", const std::string& number = "",
                        const std::string& gender = "") {
        m_entries.push_back(std::make_unique<LexicalEntry>(lemma, form, pos));
        LexicalEntry* e = m_entries.back().get();
        e->set_case(gram_case);
        e->set_number(number);
        e->set_gender(gender);
        add_to_lexicon(m_lexicon, form, e);
        return e;
    }

    // A plain container (no lexical entry) referring to the lexicon's entries.
    WordFormContainer* token(const std::string& form) {
        // Each token is held by unique_ptr, so the raw pointer put into m_sentence stays valid
        // when m_tokens grows.
        m_tokens.push_back(std::make_unique<WordFormContainer>(form));
        WordFormContainer* t = m_tokens.back().get();
        // The references are taken at this moment: an entry added after the token was made is not
        // seen by it, so tests call entry() before token().
        refer(t, form);
        m_sentence.push_back(t);
        return t;
    }

    // A form can stand in the lexicon several times, and each of its entries is referred to. A
    // form that is not there leaves the token without references.
    void refer(WordFormContainer* t, const std::string& form) {
        auto range = m_lexicon.equal_range(form);
        for (auto it = range.first; it != range.second; ++it)
            t->push_back_referred_lexical_entry(it->second);
    }

    // Declared first and so destroyed last: the tokens and the lexicon hold raw pointers to these
    // entries.
    std::vector<std::unique_ptr<LexicalEntry>> m_entries;
    std::vector<std::unique_ptr<WordFormContainer>> m_tokens;
    // Owns nothing. Tests also push their own LexicalEntry here when the token itself has to be a
    // lexical entry.
    std::vector<WordFormContainer*> m_sentence;
    Lexicon m_lexicon;
};

TEST(SelectorNames, EachSelectorHasItsNameAndLabel) {
    struct Case {
        std::unique_ptr<AbstractSelector> selector;
        const char* name;
        const char* label;
    };
    // Filled by push_back because a braced initializer list would have to copy the cases, and a
    // unique_ptr cannot be copied.
    std::vector<Case> cases;
    // The flag changes the label and not the name: both variants are called "word", labelled "w"
    // for false and "s" for true.
    cases.push_back({std::make_unique<WordSelector>(false), "word", "w"});
    cases.push_back({std::make_unique<WordSelector>(true), "word", "s"});
    cases.push_back({std::make_unique<LemmaSelector>(), "lemma", "l"});
    cases.push_back({std::make_unique<SuffixSelector>(), "suffix", "x"});
    cases.push_back({std::make_unique<PosSelector>(), "pos", "p"});
    cases.push_back({std::make_unique<LemmatizerLemmaSelector>(), "lemmatizer_lemma", "ll"});
    cases.push_back({std::make_unique<LemmatizerSuffixSelector>(), "lemmatizer_suffix", "ls"});
    cases.push_back({std::make_unique<LemmatizerPosSelector>(), "lemmatizer_pos_selector", "lp"});
    cases.push_back({std::make_unique<RestSelector>(), "rest", "r"});
    cases.push_back({std::make_unique<PosWordSelector>(), "pos_word", "pw"});
    cases.push_back({std::make_unique<CaseSelector>(), "case", "case"});
    cases.push_back({std::make_unique<NumberSelector>(), "grammatical_number", "number"});
    cases.push_back({std::make_unique<GenderSelector>(), "gender", "gender"});
    for (auto& c : cases) {
        EXPECT_EQ(c.selector->get_name(), c.name);
        EXPECT_EQ(c.selector->get_label(), c.label) << c.name;
    }
}

TEST_F(SelectorTest, PosAndLemmaSelectorsReadTheLexicon) {
    entry("urbe", "urbs", "NN");
    entry("cum", "cum", "AP");
    entry("cum", "cum", "CON");
    entry("est", "sum", "V");
    entry("est", "edo", "V");
    for (const char* form : {"urbe", "cum", "est", "ignotum", ".", ";", ",", "'", "\""})
        token(form);

    PosSelector pos;
    LemmaSelector lemma;
    // The lexicon is set here as well as the sentence; without it these two selectors give a value
    // for punctuation but not for words.
    for (AbstractSelector* s : std::vector<AbstractSelector*>{&pos, &lemma}) {
        s->set_lexicon(&m_lexicon);
        s->set_selection_object(&m_sentence);
    }
    // A value is given when all entries of the form agree: both entries of "est" are V, while
    // "cum" is AP and CON and gives nothing. An unknown word gives nothing either. The full stop
    // has a tag of its own, and the other four marks share "$,".
    const std::vector<std::string> expected_pos = {"NN", "", "V", "", "$.", "$,", "$,", "$,", "$,"};
    // "cum" has one lemma under two parts of speech; "est" two lemmas.
    const std::vector<std::string> expected_lemma = {"urbs", "cum", "", "", ".", ";", ",", "'", "\""};
    for (int i = 0; i < static_cast<int>(m_sentence.size()); ++i) {
        EXPECT_EQ(pos.get_value(i), expected_pos[i]) << i;
        EXPECT_EQ(lemma.get_value(i), expected_lemma[i]) << i;
        // value() goes through the per-sentence cache and get_value() computes directly, so the
        // two must agree at each position.
        EXPECT_EQ(pos.value(i), expected_pos[i]) << i;
        EXPECT_EQ(lemma.value(i), expected_lemma[i]) << i;
    }
}

// The token "urbe" does refer to its one unambiguous entry, yet both selectors give an empty
// string because set_lexicon was not called. Punctuation is recognised from the word form alone.
TEST_F(SelectorTest, WithoutLexiconOnlyPunctuationHasAValue) {
    entry("urbe", "urbs", "NN");
    token("urbe");
    token(".");
    PosSelector pos;
    LemmaSelector lemma;
    pos.set_selection_object(&m_sentence);
    lemma.set_selection_object(&m_sentence);
    EXPECT_EQ(pos.get_value(0), "");
    EXPECT_EQ(lemma.get_value(0), "");
    EXPECT_EQ(pos.get_value(1), "$.");
    EXPECT_EQ(lemma.get_value(1), ".");
}

TEST_F(SelectorTest, RestSelectorKeepsTheLastSevenCodePoints) {
    // "amicitia" has eight letters and loses its first, "amicus" has six and "amicita" exactly
    // seven, so both stay whole. The last two forms have seven letters in eight bytes; counting
    // bytes would cut them.
    for (const char* form : {"amicitia", "amicus", "amicita", "\xC3\xA6quitas", "c\xC3\xA6lesti"})
        token(form);
    RestSelector rest;
    rest.set_selection_object(&m_sentence);
    EXPECT_EQ(rest.get_value(0), "micitia");
    EXPECT_EQ(rest.get_value(1), "amicus");
    EXPECT_EQ(rest.get_value(2), "amicita");
    // Seven code points (eight bytes) are returned whole.
    EXPECT_EQ(rest.get_value(3), "\xC3\xA6quitas");
    EXPECT_EQ(rest.get_value(4), "c\xC3\xA6lesti");
}

TEST_F(SelectorTest, PosWordSelectorGivesOpenClassesAndOtherwiseTheWordForm) {
    // The same entry twice is still one part of speech, so "urbe" gives NN and does not count as
    // ambiguous.
    entry("urbe", "urbs", "NN");
    entry("urbe", "urbs", "NN");
    entry("et", "et", "CON");
    entry("cum", "cum", "AP");
    entry("cum", "cum", "CON");
    entry("amat", "amo", "V");
    for (const char* form : {"urbe", "et", "cum", "ignotum", "amat"})
        token(form);
    // No lexicon is set: this selector gets by with the entries the token refers to, unlike
    // PosSelector.
    PosWordSelector selector;
    selector.set_selection_object(&m_sentence);
    // "et" has a single part of speech, CON, but still gives its word form, as do the ambiguous
    // "cum" and the unknown "ignotum". NN and V are given as tags.
    const std::vector<std::string> expected = {"NN", "et", "cum", "ignotum", "V"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(selector.get_value(i), expected[i]) << i;
}

TEST_F(SelectorTest, SuffixAndLemmatizerSelectorsReadTheToken) {
    // This entry is itself the token and goes into the sentence directly, without token(), so it
    // refers to nothing in the lexicon.
    auto entry_token = std::make_unique<LexicalEntry>("lectio", "lectionibus", "NN");
    entry_token->set_suffix1("bus");
    entry_token->set_suffix2("ibus");
    entry_token->set_best_lemma("lectio");
    // Differs from both suffixes above, so the check on the stem selector shows which field was
    // read.
    entry_token->set_stemming_suffix("nibus");
    entry_token->set_best_pos("NN");
    m_sentence.push_back(entry_token.get());
    token("<lb/>");

    SuffixSelector suffix;
    LemmatizerLemmaSelector lemma;
    LemmatizerSuffixSelector stem;
    LemmatizerPosSelector pos;
    for (AbstractSelector* s : std::vector<AbstractSelector*>{&suffix, &lemma, &stem, &pos})
        s->set_selection_object(&m_sentence);
    // With both suffixes set, the second one is given. The test of the switching selector covers
    // an entry that has just the first.
    EXPECT_EQ(suffix.get_value(0), "ibus");
    EXPECT_EQ(lemma.get_value(0), "lectio");
    EXPECT_EQ(stem.get_value(0), "nibus");
    EXPECT_EQ(pos.get_value(0), "NN");
    // A markup container is no lexical entry: it has no suffix.
    EXPECT_EQ(suffix.get_value(1), "");
    EXPECT_EQ(lemma.get_value(1), "");
}

TEST_F(SelectorTest, MorphologicalSelectorsGiveSetsOfValues) {
    // Three readings of one form: NOMINATIVE and FEMININE each occur twice, and the third reading
    // has neither number nor gender.
    entry("res", "res", "NN", "NOMINATIVE", "SG", "FEMININE");
    entry("res", "res", "NN", "ACCUSATIVE", "PL", "FEMININE");
    entry("res", "res", "NN", "NOMINATIVE", "", "");
    token("res");
    // A generic entry is no Latin entry and gives nothing.
    auto generic = std::make_unique<BaseLexicalEntry>("res", "res", "NN");
    // Added by hand after token(), since the generic entry is not in the lexicon. The exact sets
    // expected below would show it if it contributed a value.
    m_tokens.back()->push_back_referred_lexical_entry(generic.get());

    CaseSelector gram_case;
    NumberSelector number;
    GenderSelector gender;
    WordSelector word(false);
    for (AbstractSelector* s : std::vector<AbstractSelector*>{&gram_case, &number, &gender, &word})
        s->set_selection_object(&m_sentence);

    auto values = [](AbstractSelector& s) {
        // The set starts with an element of its own, which shows that get_multiple_values adds to
        // the caller's set and does not clear it.
        std::set<std::string> v{"kept"};
        s.get_multiple_values(0, v);
        return v;
    };
    EXPECT_EQ(values(gram_case), (std::set<std::string>{"ACCUSATIVE", "NOMINATIVE", "kept"}));
    // The empty number of the third reading counts as a value, whereas its empty gender is left
    // out of the set checked on the next line.
    EXPECT_EQ(values(number), (std::set<std::string>{"", "PL", "SG", "kept"}));
    EXPECT_EQ(values(gender), (std::set<std::string>{"FEMININE", "kept"}));
    EXPECT_EQ(values(word), (std::set<std::string>{"kept"}));
    // A single value is not offered even though the set is filled; callers have to use the
    // multiple-value methods.
    EXPECT_EQ(gram_case.get_value(0), "");
    // The two NOMINATIVE readings are merged and the values come in sorted order, so the vector
    // can be compared directly.
    EXPECT_EQ(gram_case.multiple_values(0), (std::vector<std::string>{"ACCUSATIVE", "NOMINATIVE"}));
    EXPECT_EQ(number.multiple_values(0), (std::vector<std::string>{"", "PL", "SG"}));
    EXPECT_TRUE(word.multiple_values(0).empty());
}

// Counts how often a value is computed.
class CountingSelector : public WordSelector {
public:
    CountingSelector() : WordSelector(false) {}
    // value() reaches this override when it has no stored answer, so the counter shows the cache
    // misses. A direct call of get_value() would be counted too.
    std::string get_value(int i) override {
        ++calls;
        return WordSelector::get_value(i);
    }
    int calls = 0;
};

TEST_F(SelectorTest, ValuesAreComputedOncePerSentence) {
    token("arma");
    token("virumque");
    CountingSelector selector;
    selector.set_selection_object(&m_sentence);
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(selector.value(0), "arma");
        EXPECT_EQ(selector.value(1), "virumque");
    }
    // Ten reads, five rounds of two positions, lead to two computations.
    EXPECT_EQ(selector.calls, 2);

    // The same vector with other tokens: given again, it is read again.
    m_tokens[0]->set_word_form("cano");
    // The pointer is the same as before, so the cache must be dropped on the call itself and not
    // on a changed address.
    selector.set_selection_object(&m_sentence);
    EXPECT_EQ(selector.value(0), "cano");
    // One more than before: values are computed on demand, and position 1 has not been asked for
    // since the sentence was given again.
    EXPECT_EQ(selector.calls, 3);

    // A sentence that grew since it was given is not read from stale answers.
    token("Troiae");
    // Position 2 did not exist when the sentence was set, and set_selection_object is not called
    // again. The number of computations is left open here.
    EXPECT_EQ(selector.value(2), "Troiae");
    EXPECT_EQ(selector.value(0), "cano");
}

TEST_F(SelectorTest, BadIndexesAndMissingSentenceAreErrors) {
    token("arma");
    WordSelector word(false);
    CaseSelector gram_case;
    // std::out_of_range derives from std::logic_error, so these two checks would accept either
    // type.
    EXPECT_THROW(word.get_value(0), std::logic_error);
    EXPECT_THROW(word.value(0), std::logic_error);
    for (AbstractSelector* s : std::vector<AbstractSelector*>{&word, &gram_case}) {
        s->set_selection_object(&m_sentence);
        // The sentence has one token, so 1 is the first index past the end.
        EXPECT_THROW(s->get_value(1), std::out_of_range);
        EXPECT_THROW(s->get_value(-1), std::out_of_range);
        EXPECT_THROW(s->value(1), std::out_of_range);
        EXPECT_THROW(s->multiple_values(1), std::out_of_range);
    }
    std::vector<WordFormContainer*> empty;
    // An empty sentence can be set without an error; the error comes when a position is read, even
    // position 0.
    word.set_selection_object(&empty);
    EXPECT_THROW(word.value(0), std::out_of_range);
}

TEST_F(SelectorTest, SwitchingSelectorFollowsItsSelection) {
    entry("urbe", "urbs", "NN");
    entry("est", "sum", "V");
    // "est" has two lemmas and two parts of speech here, so both its pos and its lemma are
    // expected empty.
    entry("est", "edo", "AP");
    auto lexical = std::make_unique<LexicalEntry>("urbs", "urbe", "NN");
    lexical->set_suffix1("e");
    lexical->set_best_lemma("urbs");
    // The lem_suffix selection reads this field, while LemmatizerSuffixSelector is tested above
    // with the stemming suffix.
    lexical->set_best_suffix("be");
    lexical->set_best_pos("NN");
    // token() would do this for a plain container. Without it the pos and lemma rows would have no
    // entries for the first token.
    refer(lexical.get(), "urbe");
    m_sentence.push_back(lexical.get());
    token("est");
    token(";");
    token("amicitia");
    // Keeping seven of these eight bytes would start inside the first letter, so the stray byte
    // goes too and six bytes, three letters, are left.
    token("\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6");  // four two-byte letters

    struct Case {
        const char* key;
        const char* label;
        std::vector<std::string> values;
    };
    // Each row gives one key, the label and the values for the five tokens. Suffix and lem_ rows
    // are filled for the first token alone, the one LexicalEntry in the sentence. The last row is
    // an unknown key: it gives an empty label and empty values, not an error.
    const std::vector<Case> cases = {
        {"word", "w", {"urbe", "est", ";", "amicitia", "\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6"}},
        {"skip", "s", {"urbe", "est", ";", "amicitia", "\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6"}},
        {"pos", "p", {"NN", "", "$,", "", ""}},
        {"lemma", "l", {"urbs", "", ";", "", ""}},
        {"suffix", "x", {"e", "", "", "", ""}},
        {"lem_lemma", "ll", {"urbs", "", "", "", ""}},
        {"lem_suffix", "ls", {"be", "", "", "", ""}},
        {"lem_pos", "lp", {"NN", "", "", "", ""}},
        // Bytes, but never half a character: of 8 bytes the last 3 letters remain.
        {"rest", "r", {"urbe", "est", ";", "micitia", "\xC3\xA6\xC3\xA6\xC3\xA6"}},
        {"other", "", {"", "", "", "", ""}},
    };
    Selector selector;
    selector.set_lexicon(&m_lexicon);
    selector.set_selection_object(&m_sentence);
    for (const Case& c : cases) {
        // Lexicon and sentence are set once before the loop and must survive each change of
        // selection.
        selector.set_selection(c.key);
        EXPECT_EQ(selector.get_label(), c.label) << c.key;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(selector.get_value(i), c.values[i]) << c.key << " " << i;
    }
    // The unknown key is still selected here, so the index is checked even where each valid
    // position gives an empty string.
    EXPECT_THROW(selector.get_value(5), std::out_of_range);
    Selector unset;
    EXPECT_THROW(unset.get_value(0), std::logic_error);
}

}  // namespace
}  // namespace quillan
