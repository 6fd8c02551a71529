// CoNLL-2000 chunking data (one "word Penn-tag chunk-tag" line per token, an
// empty line between sentences) and the usual chunking template that turns it
// into CRF training text. Shared by the CRF quality test and bench/crf, so
// that the guarded figure and the benchmarked one come from the same
// attributes. Header-only and free of GoogleTest, so that benchmarks can use it.
#pragma once

#include <cstddef>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "crf/escape.h"

namespace quillan::test {

struct ChunkToken {
    std::string word, pos, chunk;
};
using ChunkSentence = std::vector<ChunkToken>;

// The first `max_sentences` sentences of a CoNLL-2000 file (0: all). Throws
// std::runtime_error when the file cannot be read.
inline std::vector<ChunkSentence> read_conll2000(const std::string& path, std::size_t max_sentences = 0) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<ChunkSentence> sentences(1);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            if (!sentences.back().empty()) {
                if (max_sentences != 0 && sentences.size() == max_sentences)
                    return sentences;
                sentences.emplace_back();
            }
            continue;
        }
        std::istringstream fields(line);
        ChunkToken t;
        fields >> t.word >> t.pos >> t.chunk;
        sentences.back().push_back(t);
    }
    if (sentences.back().empty())
        sentences.pop_back();
    return sentences;
}

// The chunking template: words and parts of speech in a window of ±2, the word
// bigrams around the token, the part-of-speech bigrams and trigrams of the
// window, __BOS__/__EOS__; the label is the chunk tag. A position outside the
// sentence gives no attribute. One line per token, an empty line after each
// sentence.
inline void write_chunking_attributes(const std::vector<ChunkSentence>& sentences, std::ostream& out) {
    using quillan::crf::escape_field;
    std::string line;
    for (const ChunkSentence& s : sentences) {
        const int n = static_cast<int>(s.size());
        for (int t = 0; t < n; ++t) {
            auto in = [&](int i) { return t + i >= 0 && t + i < n; };
            auto w = [&](int i) { return escape_field(s[static_cast<std::size_t>(t + i)].word); };
            auto p = [&](int i) { return escape_field(s[static_cast<std::size_t>(t + i)].pos); };
            line = escape_field(s[static_cast<std::size_t>(t)].chunk);
            auto add = [&](const std::string& a) {
                line += '\t';
                line += a;
            };
            for (int i = -2; i <= 2; ++i)
                if (in(i))
                    add("w[" + std::to_string(i) + "]=" + w(i));
            if (in(-1))
                add("w[-1]|w[0]=" + w(-1) + "|" + w(0));
            if (in(1))
                add("w[0]|w[1]=" + w(0) + "|" + w(1));
            for (int i = -2; i <= 2; ++i)
                if (in(i))
                    add("pos[" + std::to_string(i) + "]=" + p(i));
            for (int i = -2; i <= 1; ++i)
                if (in(i) && in(i + 1))
                    add("pos[" + std::to_string(i) + "]|pos[" + std::to_string(i + 1) + "]=" + p(i) + "|" + p(i + 1));
            for (int i = -2; i <= 0; ++i)
                if (in(i) && in(i + 2))
                    add("pos[" + std::to_string(i) + "]|pos[" + std::to_string(i + 1) + "]|pos[" +
                        std::to_string(i + 2) + "]=" + p(i) + "|" + p(i + 1) + "|" + p(i + 2));
            if (t == 0)
                add("__BOS__");
            if (t == n - 1)
                add("__EOS__");
            out << line << '\n';
        }
        out << '\n';
    }
}

inline void write_chunking_attributes(const std::vector<ChunkSentence>& sentences, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    write_chunking_attributes(sentences, out);
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace quillan::test
