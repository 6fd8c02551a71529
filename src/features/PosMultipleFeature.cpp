#include "features/PosMultipleFeature.h"

#include <set>
#include <string>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_utils.h"

namespace quillan {

PosMultipleFeature::PosMultipleFeature() : m_limit(-1) { m_name = "pos_multiple"; }

PosMultipleFeature::~PosMultipleFeature() = default;

void PosMultipleFeature::init(int limit) { m_limit = limit; }

template <typename Sink, typename Token>
void PosMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    std::set<std::string> parts_of_speech;
    get_possible_pos(token->get_referred_lexical_entries(), parts_of_speech);
    for (const std::string& pos : parts_of_speech) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append("lpos=");
        text.append(pos);
        sink.end();
    }
}

template class SinkFeature<PosMultipleFeature>;

}  // namespace quillan
