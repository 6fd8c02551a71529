/*
 * Sorts a word form into one of four length classes by its size in bytes and hands the class text
 * to the sink.
 */
#include "features/WordLengthFeature.h"

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

WordLengthFeature::WordLengthFeature() { m_name = "word_length"; }

WordLengthFeature::~WordLengthFeature() = default;

const char* WordLengthFeature::attribute_for(const std::string& word_form) {
    const std::size_t length = word_form.size();
    // The first bound that exceeds the length decides, so the tests must stay in ascending order:
    // "über" has four letters but 5 bytes, hence MEDIUM.
    if (length < 5)
        return "WORD_LENGTH=SHORT";
    if (length < 10)
        return "WORD_LENGTH=MEDIUM";
    if (length < 15)
        return "WORD_LENGTH=LONG";
    return "WORD_LENGTH=VERY_LONG";
}

template <typename Sink, typename Token>
void WordLengthFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    sink.add(attribute_for(sentence.at(static_cast<std::size_t>(p))->get_word_form()));
}

template class SinkFeature<WordLengthFeature>;

}  // namespace quillan
