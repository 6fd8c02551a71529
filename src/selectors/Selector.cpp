/*
 * Turns a selection string into one property of a token and the matching label by comparing m_key
 * anew on each call. It stores only the key and borrowed pointers to the sentence and lexicon, and
 * caches no answers. A sentence must be given before get_value, whereas get_label needs only the
 * key. Both methods have their own chain of comparisons, so a new selection has to be added to
 * each.
 */
#include "selectors/Selector.h"

#include <stdexcept>

#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "selectors/lexicon_lookup.h"

namespace quillan {

namespace {

constexpr std::size_t kRestBytes = 7;

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits decide.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Selector::Selector() : m_pvec(nullptr), m_pmulti_map_lexicon(nullptr) {}

Selector::~Selector() = default;

void Selector::set_selection_object(std::vector<WordFormContainer*>* pvec) { m_pvec = pvec; }

void Selector::set_lexicon(const Lexicon* plexicon) { m_pmulti_map_lexicon = plexicon; }

void Selector::set_selection(const std::string& key) { m_key = key; }

std::string Selector::get_value(int i) {
    if (m_pvec == nullptr)
        throw std::logic_error("Selector: no sentence was given (set_selection_object)");
    if (i < 0)
        throw std::out_of_range("Selector: token index " + std::to_string(i));
    WordFormContainer* container = m_pvec->at(static_cast<std::size_t>(i));

    if (m_key == "word" || m_key == "skip")
        return container->get_word_form();
    if (m_key == "pos") {
        const std::string word_form = container->get_word_form();
        std::string pos = punctuation_pos(word_form);
        return pos.empty() ? unique_lexicon_pos(m_pmulti_map_lexicon, word_form) : pos;
    }
    if (m_key == "lemma") {
        const std::string word_form = container->get_word_form();
        return is_selector_punctuation(word_form) ? word_form
                                                  : unique_lexicon_lemma(m_pmulti_map_lexicon, word_form);
    }
    if (m_key == "suffix") {
        // A token that is not itself an EnglishLexicalEntry makes the cast null and gets the empty
        // text.
        const auto* entry = dynamic_cast<const EnglishLexicalEntry*>(container);
        return entry ? entry->get_longest_suffix() : std::string();
    }
    if (m_key == "lem_lemma")
        return container->get_best_lemma();
    if (m_key == "lem_suffix")
        return container->get_best_suffix();
    if (m_key == "lem_pos")
        return container->get_best_pos();
    if (m_key == "rest") {
        std::string word_form = container->get_word_form();
        // Returning short forms here also keeps the unsigned subtraction below from wrapping
        // round.
        if (word_form.size() <= kRestBytes - 1)
            return word_form;
        std::size_t start = word_form.size() - kRestBytes;
        // Steps over the tail of a character cut in two: with "a", a two-byte letter and six ASCII
        // letters, 9 bytes in all, start is 2, inside the two-byte letter, and moves to 3, leaving
        // six letters.
        while (start < word_form.size() && is_utf8_continuation(word_form[start]))
            ++start;
        return word_form.substr(start);
    }
    // An unknown selection ends here, after the sentence and index checks have already been made.
    return std::string();
}

std::string Selector::get_label() {
    if (m_key == "word")
        return "w";
    if (m_key == "skip")
        return "s";
    if (m_key == "pos")
        return "p";
    if (m_key == "lemma")
        return "l";
    if (m_key == "suffix")
        return "x";
    if (m_key == "lem_lemma")
        return "ll";
    if (m_key == "lem_suffix")
        return "ls";
    if (m_key == "lem_pos")
        return "lp";
    if (m_key == "rest")
        return "r";
    return std::string();
}

}  // namespace quillan
