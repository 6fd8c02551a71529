/*
 * Loads tab-separated word vectors into a map of heap arrays that the table owns and frees. All
 * vectors have the same length, fixed by the first non-empty line and kept across later parse_file
 * calls. Lookups return map iterators, so callers read the stored arrays in place.
 */
#include "util/WordEmbeddingsHashtable.h"

#include <fstream>
#include <iostream>
#include <vector>

#include "util/common_utils.h"

namespace quillan {

namespace {
std::string trim(const std::string& s) {
    const char* const white_space = " \t\n\v\f\r";
    const size_t first = s.find_first_not_of(white_space);
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(white_space);
    return s.substr(first, last - first + 1);
}
}  // namespace

WordEmbeddingsHashtable::WordEmbeddingsHashtable() : m_num_dimensions(-1) {}

WordEmbeddingsHashtable::~WordEmbeddingsHashtable() {
    for (auto& entry : m_map_embeddings)
        delete[] entry.second;
    m_map_embeddings.clear();
    m_num_dimensions = -1;
}

void WordEmbeddingsHashtable::parse_file(const std::string& filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return;
    std::string raw_line;
    int line_number = 0;
    std::vector<std::string> fields;
    while (std::getline(in, raw_line)) {
        ++line_number;
        // Trimming also drops the "\r" that a binary read leaves on CRLF lines.
        const std::string line = trim(raw_line);
        if (line.empty())
            continue;
        // tokenize_arg appends, so fields of the previous line must go first.
        fields.clear();
        tokenize_arg(line, "\t", fields);
        // The word itself is not a value: "rosa\t3\t-1" has three fields and gives 2. A non-empty
        // trimmed line has at least one field, so fields[0] exists.
        const int dimensions = static_cast<int>(fields.size()) - 1;
        // Every vector must hold get_num_dimensions() values, or a reader of a
        // shorter one would run past its end: the first line read fixes the count.
        if (m_num_dimensions >= 0 && dimensions != m_num_dimensions) {
            std::cerr << "Warning: " << filename << " line " << line_number << ": " << dimensions
                      << " values where " << m_num_dimensions << " were expected; line skipped" << std::endl;
            continue;
        }
        m_num_dimensions = dimensions;
        if (m_map_embeddings.count(fields[0]))
            continue;  // the first vector of a word is kept
        int* values = new int[dimensions];
        // Values outside the int range are clamped, so "99999999999" is stored as 2147483647;
        // reading stops at the first non-digit, so "12.7" gives 12.
        for (int i = 0; i < dimensions; ++i)
            values[i] = parse_int_saturating(fields[i + 1]);
        m_map_embeddings.insert(std::make_pair(fields[0], values));
    }
}

WordEmbeddingsHashtable::EmbeddingMap::iterator WordEmbeddingsHashtable::find(const std::string& key) {
    return m_map_embeddings.find(key);
}

}  // namespace quillan
