/*
 * Collects the distinct parts of speech of the entries of the token at p in a member vector, then
 * writes one lpos attribute for each through the sink that SinkFeature passes to produce().
 */
#include "features/PosMultipleFeature.h"

#include <string>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "util/sorted_vector.h"

namespace quillan {

PosMultipleFeature::PosMultipleFeature() : m_limit(-1) { m_name = "pos_multiple"; }

PosMultipleFeature::~PosMultipleFeature() = default;

void PosMultipleFeature::init(int limit) { m_limit = limit; }

template <typename Sink, typename Token>
void PosMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    // Each part of speech once, ascending: kept sorted in a reused vector
    // rather than a set.
    m_parts_of_speech.clear();
    // Null entries are passed over; entries NN, V, NN leave the vector as NN, V and so give two
    // attributes.
    for (const BaseLexicalEntry* entry : *token->get_referred_lexical_entries())
        if (entry != nullptr)
            insert_sorted_unique(m_parts_of_speech, entry->get_pos());
    for (const std::string& pos : m_parts_of_speech) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append("lpos=");
        text.append(pos);
        sink.end();
    }
}

template class SinkFeature<PosMultipleFeature>;

}  // namespace quillan
