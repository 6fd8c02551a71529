/*
 * Gives corpus readers their shared file checks and clean-up. read_corpus_text tests readability,
 * loads the whole file and then validates its encoding, turning a failure of either check into a
 * CorpusReadError.
 */
#include "lexicon/corpus_reader.h"

#include <glib.h>

#include "util/file_utils.h"

namespace quillan {

std::vector<std::string> CorpusReader::companion_files(const std::string& /*filename*/) const { return {}; }

void require_readable_corpus_file(const std::string& filename, const std::string& kind) {
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        throw CorpusReadError("cannot read the " + kind + " file " + filename + ": " + problem);
}

std::size_t first_invalid_utf8_line(const std::string& text) {
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end))
        return 0;
    std::size_t line = 1;
    for (const char* p = text.data(); p < end; ++p)
        if (*p == '\n')
            ++line;
    return line;
}

std::string read_corpus_text(const std::string& filename, const std::string& kind) {
    require_readable_corpus_file(filename, kind);
    std::string text = read_file_contents(filename);
    if (const std::size_t line = first_invalid_utf8_line(text))
        throw CorpusReadError(kind + " file " + filename + ", line " + std::to_string(line) +
                              ": not valid UTF-8 text");
    return text;
}

void free_corpus_sentences(CorpusSentences& sentences) {
    for (CorpusSentence* sentence : sentences) {
        // Entries go before the vector holding their pointers; each entry may appear only once, or
        // it would be deleted twice.
        for (LexicalEntry* entry : *sentence)
            delete entry;
        delete sentence;
    }
    sentences.clear();
}

}  // namespace quillan
