// A table from words to fixed-length integer vectors, read from a
// tab-separated text file.
//
// File format (UTF-8, one word per line): the line is trimmed and an empty
// line skipped; the rest is split at TABs (several TABs in a row count as
// one); the first field is the word, the following fields its values, each a
// decimal integer (a field that is no number reads as 0). The number of values
// is not declared: every line is expected to carry the same number, and the
// table reports the count of the last line read.
#pragma once

#include <map>
#include <string>

namespace quillan {

class WordEmbeddingsHashtable {
public:
    typedef std::map<std::string, int*> EmbeddingMap;

    WordEmbeddingsHashtable();
    virtual ~WordEmbeddingsHashtable();
    // The table owns its vectors: copying would free them twice.
    WordEmbeddingsHashtable(const WordEmbeddingsHashtable&) = delete;
    WordEmbeddingsHashtable& operator=(const WordEmbeddingsHashtable&) = delete;

    // Adds the words of the file; a word already present keeps its vector.
    // A file that cannot be opened adds nothing.
    void parse_file(const std::string& filename);

    // The entry of `key` (its vector holds get_num_dimensions() values), or end().
    EmbeddingMap::iterator find(const std::string& key);
    EmbeddingMap::iterator end() { return m_map_embeddings.end(); }

    // Values per word; -1 while nothing has been read.
    int get_num_dimensions() const { return m_num_dimensions; }

private:
    EmbeddingMap m_map_embeddings;
    int m_num_dimensions;
};

}  // namespace quillan
