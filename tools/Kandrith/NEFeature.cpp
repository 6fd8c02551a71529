/*
 * Decides for one token at a time while the recogniser works on whole sentences, so the marks of
 * the last tagged sentence are kept and reused as the position moves on. produce hands attribute
 * one of two stored sentences, chosen by the sink's kind; attribute asks the lexicon entries first
 * and turns to the marks only when they show no name. Both stored sentences are filled from the
 * same recogniser.
 */
#include "NEFeature.h"

#include <set>
#include <stdexcept>

#include "NERecognizer.h"
#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"

namespace quillan {

namespace {

template <typename Token>
bool same_sentence(const std::vector<Token*>& sentence,
                   const std::vector<std::pair<const WordFormContainer*, std::string>>& tokens) {
    // Sizes are compared first, which keeps the index valid in both vectors; two empty ones count
    // as equal.
    if (sentence.size() != tokens.size())
        return false;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        if (sentence[i] != tokens[i].first || sentence[i]->get_word_form() != tokens[i].second)
            return false;
    }
    return true;
}

bool has_name_entry(WordFormContainer* token) {
    const std::vector<BaseLexicalEntry*>* entries = token->get_referred_lexical_entries();
    if (entries == nullptr)
        return false;
    for (const BaseLexicalEntry* entry : *entries) {
        if (entry == nullptr)
            continue;
        const std::string pos = entry->get_pos();
        if (pos == "NE" || pos == "NP")
            return true;
    }
    return false;
}

}  // namespace

NEFeature::NEFeature() = default;

NEFeature::~NEFeature() = default;

void NEFeature::setNERecognizer(NERecognizer* recognizer) {
    m_recognizer = recognizer;
    // Marks of another recogniser do not hold for this one.
    m_last_classified = TaggedSentence();
    m_last_trained = TaggedSentence();
}

template <typename Token>
const char* NEFeature::attribute(int current_pos, std::vector<Token*>* sentence, TaggedSentence& last) {
    if (sentence == nullptr)
        throw std::out_of_range("NEFeature: no sentence");
    // A negative position becomes a huge index in the cast, so at() throws for it as for one past
    // the end; the unchecked read of last.marked below relies on this.
    WordFormContainer* token = sentence->at(static_cast<std::size_t>(current_pos));
    if (has_name_entry(token))
        return "NE=TRUE";
    if (m_recognizer == nullptr)
        return "NE=FALSE";
    if (!same_sentence(*sentence, last.tokens)) {
        // tag only adds to the marked set, so without the reset names of an earlier sentence would
        // linger.
        m_recognizer->reset();
        m_recognizer->tag(sentence);
        const std::set<WordFormContainer*>& marked = *m_recognizer->get_ne_areas();
        last.tokens.clear();
        last.marked.clear();
        for (Token* t : *sentence) {
            last.tokens.emplace_back(t, t->get_word_form());
            // Copied out by position because the set belongs to the recogniser and changes with
            // its next sentence.
            last.marked.push_back(marked.count(t) > 0);
        }
    }
    return last.marked[static_cast<std::size_t>(current_pos)] ? "NE=TRUE" : "NE=FALSE";
}

template <typename Sink, typename Token>
void NEFeature::produce(Sink& sink, int current_pos, std::vector<Token*>& sentence) {
    // Training and tagging keep their last sentences apart.
    sink.add(attribute(current_pos, &sentence, Sink::classification ? m_last_classified : m_last_trained));
}

template class SinkFeature<NEFeature>;

}  // namespace quillan
