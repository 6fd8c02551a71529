/*
 * Derives one PREPFEAT value per token by walking right from a possible preposition, classing each
 * following word by its lexicon parts of speech and narrowing a set of cases until a head word
 * ends the walk. The class of the word before is carried along, because a conjunction or a pronoun
 * is judged by it. produce() runs the same walk for training and tagging.
 */
#include "features/PrepositionFeature.h"

#include <string_view>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "util/string_utils.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_utils.h"

namespace quillan {

namespace {

const char kNone[] = "NONE";

bool has(const std::set<std::string>& set, const char* value) { return set.count(value) > 0; }

// Most tokens are no preposition and need no further look.
bool may_be_preposition(WordFormContainer* token) {
    for (const BaseLexicalEntry* entry : *token->get_referred_lexical_entries())
        if (entry != nullptr && std::string_view(entry->get_pos()) == "AP")
            return true;
    return false;
}

// The cases of the token's entries that carry one, without the marks of an
// indeclinable word.
void word_cases(std::vector<BaseLexicalEntry*>* entries, std::set<std::string>& cases) {
    for (BaseLexicalEntry* entry : *entries) {
        const auto* english = dynamic_cast<const EnglishLexicalEntry*>(entry);
        if (english == nullptr)
            continue;
        std::string c = english->get_case();
        // A mark left in would count as a case, take part in the intersections and could end up in
        // the value.
        if (c.empty() || c == "IDECLINABLE" || c == "INDECLINABLE")
            continue;
        cases.insert(std::move(c));
    }
}

}  // namespace

PrepositionFeature::PrepositionFeature() { m_name = "Preposition"; }

PrepositionFeature::~PrepositionFeature() = default;

bool PrepositionFeature::verb_gerund(std::vector<BaseLexicalEntry*>* pvec) {
    // Both conditions must hold for the same entry: a V entry in another mood beside a non-verb
    // GERUND entry does not count.
    for (BaseLexicalEntry* entry : *pvec) {
        const auto* english = dynamic_cast<const EnglishLexicalEntry*>(entry);
        if (english != nullptr && english->get_pos() == "V" && english->get_mood() == "GERUND")
            return true;
    }
    return false;
}

std::string PrepositionFeature::pronoun_type(std::vector<BaseLexicalEntry*>* pvec) {
    for (BaseLexicalEntry* entry : *pvec) {
        const LexicalEntry* latin = as_latin_entry(entry);
        if (latin == nullptr || latin->get_pos() != "PRO")
            continue;
        std::string type = latin->get_pronoun_type();
        if (!type.empty())
            return type;
    }
    return std::string();
}

void PrepositionFeature::intersection(const std::set<std::string>& s1, const std::set<std::string>& s2,
                                      std::set<std::string>& intersection_set) {
    // The target set is added to, not cleared, so the caller passes an empty one to get the plain
    // intersection.
    for (const std::string& element : s1)
        if (s2.count(element) > 0)
            intersection_set.insert(element);
}

template <typename T>
std::string PrepositionFeature::get_preposition_feature_value_generic(int current_pos,
                                                                      std::vector<T*>* pvec_lexical_entries) {
    T* token = pvec_lexical_entries->at(static_cast<std::size_t>(current_pos));
    const int length = static_cast<int>(pvec_lexical_entries->size());
    // The last token has no following word to govern, so it gives NONE without a look at its
    // entries.
    if (current_pos == length - 1 || !may_be_preposition(token))
        return kNone;

    std::set<std::string> shared_cases;
    std::string previous_class;
    for (int i = current_pos + 1; i < length; ++i) {
        std::vector<BaseLexicalEntry*>* entries =
            (*pvec_lexical_entries)[static_cast<std::size_t>(i)]->get_referred_lexical_entries();
        std::set<std::string> pos;
        get_possible_pos(entries, pos);
        if (pos.empty())
            return kNone;

        std::string word_class;
        // The order of the tests decides for ambiguous words: one listed as both NN and ADJ is a
        // noun and ends the walk, where an adjective would let it go on.
        if (has(pos, "NN") || has(pos, "NE") || has(pos, "NP") || has(pos, "Noun")) {
            word_class = "noun";
        } else if (has(pos, "ADJ")) {
            word_class = "adj";
        } else if (has(pos, "ORD")) {
            word_class = "ord";
        } else if (has(pos, "CON")) {
            // A second conjunction in a row also fails here, as previous_class is then con.
            if (previous_class != "adj")
                return kNone;
            word_class = "con";
        } else if (has(pos, "PRO")) {
            word_class = pronoun_type(entries) == "POSSESIVE" ? "poss" : "pro";
        } else if (has(pos, "V") && verb_gerund(entries)) {
            word_class = "gerund";
        }
        // The pronoun test below needs the class of the preceding word, which the next line
        // overwrites.
        const std::string before = previous_class;
        previous_class = word_class;

        if (word_class == "con")
            continue;
        if (word_class.empty() || (word_class == "pro" && before == "adj"))
            return kNone;

        std::set<std::string> cases;
        word_cases(entries, cases);
        // An empty set means that no case has been found yet. Later words only narrow it:
        // {ABLATIVE, DATIVE} followed by {ABLATIVE, ACCUSATIVE} leaves {ABLATIVE}, while a word
        // without cases or with no common one leaves it unchanged.
        if (shared_cases.empty()) {
            shared_cases = std::move(cases);
        } else if (!cases.empty()) {
            std::set<std::string> common;
            intersection(shared_cases, cases, common);
            if (!common.empty())
                shared_cases = std::move(common);
        }
        if (word_class == "noun" || word_class == "pro" || word_class == "gerund")
            return joined(shared_cases, "|");
    }
    // Reached when the sentence ends before a head, as with a preposition followed only by an
    // adjective.
    return kNone;
}

// The template body is visible only in this file, so callers elsewhere can use just these two
// token types.
template std::string PrepositionFeature::get_preposition_feature_value_generic(int, std::vector<LexicalEntry*>*);
template std::string PrepositionFeature::get_preposition_feature_value_generic(int,
                                                                                std::vector<WordFormContainer*>*);

template <typename Sink, typename Token>
void PrepositionFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const std::string value = get_preposition_feature_value_generic(p, &sentence);
    if constexpr (Sink::classification)
        sentence.at(static_cast<std::size_t>(p))->store_feature_value("PREPFEAT", value);
    sink.add("PREPFEAT=" + value);
}

template class SinkFeature<PrepositionFeature>;

}  // namespace quillan
