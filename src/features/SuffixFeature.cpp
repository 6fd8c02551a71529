#include "features/SuffixFeature.h"

#include <glibmm/ustring.h>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "util/common_utils.h"

namespace quillan {

SuffixFeature::SuffixFeature() : m_pletter_trie_node(nullptr) { m_name = "suffix"; }

SuffixFeature::~SuffixFeature() = default;

void SuffixFeature::init(LetterTrieNode* pletter_trie_node) {
    m_pletter_trie_node = pletter_trie_node;
    m_remembered.clear();
}

std::vector<std::string> SuffixFeature::find_texts(const std::string& word_form) const {
    std::vector<std::string> texts;
    Glib::ustring marked;
    // Read from the end of the form in place: a long form is not copied.
    // (Reversing bytes that are not UTF-8 may give UTF-8, so such a form is
    // reversed as before.)
    if (g_utf8_validate(word_form.data(), static_cast<gssize>(word_form.size()), nullptr))
        m_pletter_trie_node->find_suffix_from_end(word_form, marked);
    else
        m_pletter_trie_node->find_suffix(revert(Glib::ustring(word_form)), 0, marked);
    const std::string ending = revert(marked).raw();
    // Endings that do not begin with a letter (numbers, symbols) are left out
    // on both roads: training lines never carry them, so a tagging item that
    // did would only hold attributes no model has seen.
    const char first = ending.empty() ? '\0' : ending[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return texts;
    std::vector<std::string> segments;
    tokenize_arg(ending, "|", segments);
    const std::size_t m = segments.size();
    if (m == 0)
        return texts;
    const std::string& last = segments[m - 1];
    texts.push_back("suffix=" + last);
    const std::size_t half = word_form.size() / 2;
    if (m > 2) {
        const std::string two = segments[m - 2] + last;
        if (two.size() < half)
            texts.push_back("suffix=" + two);
        if (m > 3) {
            const std::string three = segments[m - 3] + two;
            if (three.size() < half)
                texts.push_back("suffix=" + three);
        }
    }
    return texts;
}

const std::vector<std::string>& SuffixFeature::texts_of(const std::string& word_form) {
    const auto known = m_remembered.find(word_form);
    if (known != m_remembered.end())
        return known->second;
    std::vector<std::string> texts = find_texts(word_form);
    if (word_form.size() > kLongestRemembered) {
        m_unremembered = std::move(texts);
        return m_unremembered;
    }
    if (m_remembered.size() >= kRemembered)
        m_remembered.clear();
    return m_remembered.emplace(word_form, std::move(texts)).first->second;
}

template <typename Sink, typename Token>
void SuffixFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const std::string word_form = sentence.at(static_cast<std::size_t>(p))->get_word_form();
    if (m_pletter_trie_node == nullptr)
        return;
    for (const std::string& text : texts_of(word_form))
        sink.add(text);
}

template class SinkFeature<SuffixFeature>;

}  // namespace quillan
