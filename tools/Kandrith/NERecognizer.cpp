/*
 * Turns names into word sequences in a trie and finds them again in sentences. A name counts for
 * tag only once store has taken it; the token addresses then gather in m_marked over several calls
 * until reset. get_ne_areas hands out that same set, not a copy, so a later tag or reset changes
 * what its holder sees.
 */
#include "NERecognizer.h"

#include <string>

#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "util/common_utils.h"

namespace quillan {

NERecognizer::NERecognizer() = default;

NERecognizer::~NERecognizer() { m_names.delete_tree(nullptr); }

void NERecognizer::store(const Glib::ustring& name) {
    std::vector<std::string> words;
    tokenize_arg(name.raw(), " ", words);
    if (words.empty())
        return;
    SyllableSequence units(words.begin(), words.end());
    m_names.store_string(units, 0);
}

template <typename Token>
void NERecognizer::tag(const std::vector<Token*>* sentence) {
    if (sentence == nullptr)
        return;
    SyllableSequence units;
    units.reserve(sentence->size());
    for (const Token* token : *sentence)
        units.emplace_back(token->get_word_form());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // With "New York" stored, "in New York today" gives end 3 at i = 1, so tokens 1 and 2 are
        // marked. The search goes on at i + 1, not at end, so overlapping names are found too.
        const int end = m_names.lookup_string_prefix(units, i);
        for (std::size_t k = i; end >= 0 && k < static_cast<std::size_t>(end); ++k)
            m_marked.insert((*sentence)[k]);
    }
}

template void NERecognizer::tag<LexicalEntry>(const std::vector<LexicalEntry*>* sentence);
template void NERecognizer::tag<WordFormContainer>(const std::vector<WordFormContainer*>* sentence);

void NERecognizer::reset() { m_marked.clear(); }

std::set<WordFormContainer*>* NERecognizer::get_ne_areas() { return &m_marked; }

}  // namespace quillan
