/*
 * Keeps a two-way mapping between words and indexes: m_words gives the word at an index, m_index
 * the index of a word. addWord is where both grow, together, and the constructor and read go
 * through it, so the two stay in step.
 */
#include "lm/Vocab.h"

#include "lm/text_input.h"

#include <exception>
#include <stdexcept>

namespace quillan::lm {

// The marks are added before other words, so they take the lowest indexes.
Vocab::Vocab() {
    m_sentence_start = addWord("<s>");
    m_sentence_end = addWord("</s>");
    m_unk = addWord("<unk>");
}

// The new index is the word's position in m_words, so it must be taken before push_back. A known
// word keeps its index, which makes repeated adds harmless.
VocabIndex Vocab::addWord(const std::string& word) {
    auto found = m_index.find(word);
    if (found != m_index.end())
        return found->second;
    const auto index = static_cast<VocabIndex>(m_words.size());
    m_words.push_back(word);
    m_index.emplace(word, index);
    return index;
}

VocabIndex Vocab::getIndex(const std::string& word, VocabIndex unk) const {
    auto found = m_index.find(word);
    return found == m_index.end() ? unk : found->second;
}

const std::string& Vocab::getWord(VocabIndex index) const {
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const std::string none;
    return index < m_words.size() ? m_words[index] : none;
}

bool Vocab::read(const std::string& filename) {
    m_error.clear();
    auto in = open_text_input(filename, m_error);
    if (!in)
        return false;
    // Collected first so that a file that fails half-way adds nothing.
    std::vector<std::string> words;
    std::size_t line_number = 0;
    try {
        std::string line;
        while (read_text_line(*in, line)) {
            ++line_number;
            const auto begin = line.find_first_not_of(" \t\r\f\v");
            if (begin == std::string::npos)
                continue;
            // Only the first field of a line is taken: "house 12" adds "house".
            const auto end = line.find_first_of(" \t\r\f\v", begin);
            words.push_back(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        }
    } catch (const std::length_error& e) {
        m_error = "cannot read vocabulary " + filename + ":" + std::to_string(line_number + 1) + ": " + e.what();
        return false;
    } catch (const std::exception& e) {
        m_error = "cannot read vocabulary " + filename + ": " + e.what();
        return false;
    }
    for (const auto& word : words)
        addWord(word);
    return true;
}

}  // namespace quillan::lm
