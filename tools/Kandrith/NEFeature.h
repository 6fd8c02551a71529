// Whether a token is part of a name: "NE=TRUE" when one of its lexicon
// entries has the part of speech "NE" or "NP", or when the named-entity
// recogniser marks it, else "NE=FALSE".
//
// The recogniser tags a whole sentence at once; each form keeps the result
// for the sentence it last saw and tags anew only when the sentence differs:
// other tokens, or the same tokens with other word forms. A new sentence that
// happens to reuse the memory of an old one is therefore never answered from
// the old one's names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class NERecognizer;

class NEFeature : public SinkFeature<NEFeature> {
public:
    NEFeature();
    ~NEFeature() override;

    // Lent; without a recogniser only the part-of-speech test counts.
    void setNERecognizer(NERecognizer* recognizer);

private:
    friend class SinkFeature<NEFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    // The sentence a form last tagged: its tokens with their word forms, and
    // which of them the recogniser marked.
    struct TaggedSentence {
        std::vector<std::pair<const WordFormContainer*, std::string>> tokens;
        std::vector<bool> marked;
    };

    template <typename Token>
    const char* attribute(int current_pos, std::vector<Token*>* sentence, TaggedSentence& last);

    NERecognizer* m_recognizer = nullptr;
    TaggedSentence m_last_classified;
    TaggedSentence m_last_trained;
};

}  // namespace quillan
