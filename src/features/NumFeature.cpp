/*
 * Labels a token and its neighbours with number classes while asking the recogniser as seldom as
 * it can. produce gets each class through remembered_class, which tries a few recent forms, then a
 * larger table, and only then classify. A class travels as a pointer into kClasses, from which the
 * index of the finished attribute text is found.
 */
#include "features/NumFeature.h"

#include <algorithm>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "text/NumberRecognizer.h"

namespace quillan {

using feature_detail::append_int;

namespace {

// The classes classify gives, each one text, so that a class is known by its
// address.
const char* const kClasses[] = {"CARDINAL_ARABIC", "CARDINAL_ROMAN", "CARDINAL", "ORDINAL", "NO"};
constexpr std::size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

// Compares addresses and not characters, so the argument must come from kClasses. The last class
// is not compared: whatever matches none before it gets its index.
std::size_t class_index(const char* number_class) {
    std::size_t k = 0;
    while (k + 1 < kClassCount && kClasses[k] != number_class)
        ++k;
    return k;
}

}  // namespace

NumFeature::NumFeature() : m_pnumber_recognizer(nullptr) {
    m_name = "number";
    // Offsets form the outer loop because produce computes its index that way: NUMBER[0]=NO is at
    // 1 * 5 + 4 = 9.
    for (int offset = -1; offset <= 1; ++offset)
        for (const char* number_class : kClasses) {
            std::string text = "NUMBER[";
            append_int(text, offset);
            text += "]=";
            text += number_class;
            m_texts.push_back(std::move(text));
        }
}

NumFeature::~NumFeature() = default;

void NumFeature::init(NumberRecognizer* pnumber_recognizer) {
    m_pnumber_recognizer = pnumber_recognizer;
    m_remembered.clear();
    // The recent forms are checked before the table, so they would go on giving the old
    // recogniser's answers if only the table were cleared.
    for (Recent& recent : m_recent)
        recent = Recent();
}

const char* NumFeature::classify(const std::string& word_form) const {
    const Glib::ustring text(word_form);
    bool roman = false;
    bool arabic = false;
    // Cardinals are tried before ordinals, so a form accepted as both counts as a cardinal; arabic
    // wins over roman.
    if (m_pnumber_recognizer->is_cardinal_number(text, "la", roman, arabic))
        return arabic ? kClasses[0] : roman ? kClasses[1] : kClasses[2];
    return m_pnumber_recognizer->is_ordinal_number(text, "la") ? kClasses[3] : kClasses[4];
}

const char* NumFeature::remembered_class(const std::string& word_form) {
    if (word_form.size() > kLongestRemembered)
        return classify(word_form);
    // The null test skips unused slots, whose empty text would otherwise match an empty word form
    // and return null.
    for (const Recent& recent : m_recent)
        if (recent.number_class != nullptr && recent.word_form == word_form)
            return recent.number_class;
    const char* number_class;
    const auto known = m_remembered.find(word_form);
    if (known != m_remembered.end()) {
        number_class = known->second;
    } else {
        number_class = classify(word_form);  // a form that throws is not kept
        if (m_remembered.size() >= kRemembered)
            m_remembered.clear();
        m_remembered.emplace(word_form, number_class);
    }
    // The slots are overwritten in turn. Their class pointers outlive a clearing of the table,
    // since they point to static text.
    Recent& slot = m_recent[m_next_recent];
    m_next_recent = (m_next_recent + 1) % kRecent;
    slot.word_form = word_form;
    slot.number_class = number_class;
    return number_class;
}

template <typename Sink, typename Token>
void NumFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // Called only for its bounds check: a negative p becomes a huge index and throws too.
    sentence.at(static_cast<std::size_t>(p));
    if (m_pnumber_recognizer == nullptr)
        return;
    const int last = std::min(p + 1, static_cast<int>(sentence.size()) - 1);
    for (int i = std::max(p - 1, 0); i <= last; ++i) {
        const char* number_class = remembered_class(sentence[static_cast<std::size_t>(i)]->get_word_form());
        sink.add(m_texts[static_cast<std::size_t>(i - p + 1) * kClassCount + class_index(number_class)]);
    }
}

template class SinkFeature<NumFeature>;

}  // namespace quillan
