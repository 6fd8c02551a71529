#include "selectors/RestSelector.h"

#include "lexicon/WordFormContainer.h"

namespace quillan {

namespace {

constexpr std::size_t kRestCodePoints = 7;

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

RestSelector::RestSelector() { m_name = "rest"; }

RestSelector::~RestSelector() = default;

std::string RestSelector::get_value(int i) {
    std::string word_form = token(i)->get_word_form();
    // Walk back over the last seven code points; a shorter form is kept whole.
    std::size_t start = word_form.size();
    std::size_t code_points = 0;
    while (start > 0 && code_points < kRestCodePoints) {
        --start;
        if (!is_utf8_continuation(word_form[start]))
            ++code_points;
    }
    if (start == 0)
        return word_form;
    return word_form.substr(start);
}

std::string RestSelector::get_label() { return "r"; }

}  // namespace quillan
