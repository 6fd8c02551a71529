// Whether the current token and its two neighbours are numbers, and of which
// kind: NUMBER[-1]=CARDINAL_ROMAN, NUMBER[0]=NO, NUMBER[1]=ORDINAL. Classes:
// CARDINAL_ARABIC, CARDINAL_ROMAN, CARDINAL (a word the lexicon lists as a
// number), ORDINAL, NO. Every position inside the sentence gives one attribute.
// Without a recogniser the feature produces nothing.
//
// Classifying a word form takes thousands of instructions (patterns, lexicon
// look-ups), and every token is classified for three positions and most word
// forms of a text recur, so the class of each word form met is kept (up to
// kRemembered forms, then they are all forgotten); init() forgets them (as
// must a caller that changes the recogniser's lexicon). A form longer than
// kLongestRemembered bytes is no number and no recurring word: it is
// classified each time, so that a huge token is not held after its request.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class NumberRecognizer;

class NumFeature : public SinkFeature<NumFeature> {
public:
    NumFeature();
    ~NumFeature() override;

    // The recogniser is lent; it reads the lexicon it was given.
    void init(NumberRecognizer* pnumber_recognizer);

    // The class of a word form (Latin rules); throws std::invalid_argument for
    // a word form that is not valid UTF-8.
    const char* classify(const std::string& word_form) const;

private:
    friend class SinkFeature<NumFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
    const char* remembered_class(const std::string& word_form);

    static constexpr std::size_t kRemembered = std::size_t{1} << 16;

    // The last few forms asked for (a token is asked for by three positions
    // in a row) are checked before the table.
    struct Recent {
        std::string word_form;
        const char* number_class = nullptr;
    };
    static constexpr std::size_t kRecent = 4;
    static constexpr std::size_t kLongestRemembered = 256;

    NumberRecognizer* m_pnumber_recognizer;
    std::unordered_map<std::string, const char*> m_remembered;
    Recent m_recent[kRecent];
    std::size_t m_next_recent = 0;
    // "NUMBER[offset]=class" for the offsets -1, 0, 1 and each class, made
    // once: m_texts[(offset + 1) * class count + class index].
    std::vector<std::string> m_texts;
};

}  // namespace quillan
