/*
 * Emits one of two constant texts for the current token, depending on whether its list of referred
 * lexicon entries is empty.
 */
#include "features/LexiconContainerFeature.h"

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

const char* lexicon_attribute(WordFormContainer* token) {
    return token->get_referred_lexical_entries()->empty() ? "lexcont=false" : "lexcont=true";
}

}  // namespace

LexiconContainerFeature::LexiconContainerFeature() { m_name = "lexicon_container"; }

LexiconContainerFeature::~LexiconContainerFeature() = default;

template <typename Sink, typename Token>
void LexiconContainerFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // Throws std::out_of_range for a position outside the sentence; a negative one becomes a huge
    // index in the cast.
    sink.add(lexicon_attribute(sentence.at(static_cast<std::size_t>(p))));
}

template class SinkFeature<LexiconContainerFeature>;

}  // namespace quillan
