// The byte length of the current word form (UTF-8 bytes): WORD_LENGTH=SHORT
// (0-4), MEDIUM (5-9), LONG (10-14), VERY_LONG (15 and more).
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class WordLengthFeature : public SinkFeature<WordLengthFeature> {
public:
    WordLengthFeature();
    ~WordLengthFeature() override;

    // The attribute text for a word form.
    static const char* attribute_for(const std::string& word_form);

private:
    friend class SinkFeature<WordLengthFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
