/*
 * Gives a token either the part of speech its referred entries share or its exact word form,
 * reading the entries only until two disagree.
 */
#include "selectors/PosWordSelector.h"

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "lexicon/word_classes.h"

namespace quillan {

PosWordSelector::PosWordSelector() { m_name = "pos_word"; }

PosWordSelector::~PosWordSelector() = default;

std::string PosWordSelector::get_value(int i) {
    WordFormContainer* container = token(i);
    std::string pos;
    // Tells "no entry seen yet" apart from a first entry whose part of speech is empty; without
    // it, a later entry would replace that empty one unnoticed.
    bool found = false;
    for (const BaseLexicalEntry* entry : *container->get_referred_lexical_entries()) {
        if (entry == nullptr)
            continue;
        std::string entry_pos = entry->get_pos();
        if (!found) {
            pos = std::move(entry_pos);
            found = true;
        } else if (entry_pos != pos) {
            return container->get_word_form();
        }
    }
    if (found && is_open_class_or_adverb(pos))
        return pos;
    return container->get_word_form();
}

std::string PosWordSelector::get_label() { return "pw"; }

}  // namespace quillan
