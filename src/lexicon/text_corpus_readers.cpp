/*
 * Turns three text formats into sentences of newly allocated entries, appended to the caller's
 * list as raw pointers. The SUSANNE reader goes line by line and carries its open sentence from
 * one call to the next, while the other two load the whole text and hand it to free functions that
 * keep nothing between calls. SUSANNE and Penn Treebank sentences are listed first and filled
 * afterwards, so an error leaves a partly filled one with the caller. A CoNLL sentence is listed
 * only once it has ended, which is why that function has to free the open one itself.
 */
#include "lexicon/text_corpus_readers.h"

#include <glib.h>

#include <fstream>
#include <memory>
#include <vector>

#include "util/logging_utils.h"
#include "util/string_utils.h"

namespace quillan {

namespace {

// Has to run before a line is tested for being empty, or the blank lines of a text with CR LF
// endings would count as content. Only one carriage return is removed.
void strip_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

}  // namespace

// m_current points into the sentences listed by earlier calls, so these must stay alive as long as
// the same reader goes on to further files.
void SusanneCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    require_readable_corpus_file(filename, kind());
    std::ifstream in(filename);
    std::string line;
    std::size_t line_number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so that the number in a message matches the line in the
        // file.
        ++line_number;
        strip_carriage_return(line);
        if (line.empty())
            continue;
        auto error = [&](const std::string& why) {
            return CorpusReadError("SUSANNE file " + filename + ", line " + std::to_string(line_number) + ": " + why);
        };
        if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr))
            throw error("not valid UTF-8 text");
        // Owned here until a sentence takes it: the entry of a boundary line, of a token before
        // the first boundary or of a rejected line is freed on leaving the loop body.
        auto entry = std::make_unique<LexicalEntry>();
        try {
            entry->parse_susanne(line);
        } catch (const std::invalid_argument& e) {
            throw error(e.what());
        }
        if (entry->get_pos() == "YB") {
            m_current = new CorpusSentence();
            sentences.push_back(m_current);
        } else if (m_current != nullptr) {
            m_current->push_back(entry.release());
        }
    }
}

// In 1\/2/CD the '/' at index 2 follows a backslash and is passed over, so the result is 4.
// Starting at index 1 guarantees a word of at least one byte.
std::string::size_type penn_treebank_separator(const std::string& token) {
    for (std::string::size_type i = 1; i < token.size(); ++i)
        if (token[i] == '/' && token[i - 1] != '\\')
            return i;
    return std::string::npos;
}

void read_penn_treebank_text(const std::string& text, CorpusSentences& sentences, int max_number_sentences) {
    std::vector<std::string> tokens;
    tokenize_arg(text, "\n\r []", tokens);
    CorpusSentence* current = new CorpusSentence();
    sentences.push_back(current);
    int ended = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const std::string::size_type separator = penn_treebank_separator(token);
        if (separator == std::string::npos)
            continue;
        const std::string word = token.substr(0, separator);
        const std::string tag = token.substr(separator + 1);
        // This format has no lemma, so the word serves as both lemma and form.
        current->push_back(new LexicalEntry(word, word, tag));
        if (tag != ".")
            continue;
        // The count only advances when there is a limit. With a limit of 2 the second "." returns
        // here, before another sentence is opened.
        if (max_number_sentences != -1 && ++ended >= max_number_sentences)
            return;
        // Without this, a text ending in "./." would get an empty sentence at its end.
        if (i + 1 == tokens.size())
            return;
        current = new CorpusSentence();
        sentences.push_back(current);
    }
}

void PennTreebankCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    read_penn_treebank_text(read_corpus_text(filename, kind()), sentences, m_max_number_sentences);
}

void read_conll_text(const std::string& text, CorpusSentences& sentences, const std::string& source,
                     log4cpp::Category* log) {
    auto current = std::make_unique<CorpusSentence>();
    // The open sentence and its entries stay owned here until they are listed.
    auto free_current = [&current] {
        if (current) {
            for (LexicalEntry* entry : *current)
                delete entry;
            current.reset();
        }
    };
    std::size_t line_number = 0;
    std::size_t start = 0;
    try {
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            // Without a final line feed this puts `start` one past the size, which ends the loop;
            // with one, no extra empty line is read.
            start = end + 1;
            ++line_number;
            strip_carriage_return(line);
            // Each empty line closes a sentence, so two in a row list an empty one.
            if (line.empty()) {
                // release() leaves `current` null, so if the next allocation throws, free_current
                // has nothing to delete twice.
                sentences.push_back(current.release());
                current = std::make_unique<CorpusSentence>();
                continue;
            }
            std::vector<std::string> fields;
            std::size_t field_start = 0;
            // Empty fields are kept so that the columns hold their positions: "a##b" gives "a", ""
            // and "b". In the last round field_end is npos, and substr then stops at the end of
            // the line.
            while (true) {
                const std::size_t field_end = line.find_first_of("\t#", field_start);
                fields.push_back(line.substr(field_start, field_end - field_start));
                if (field_end == std::string::npos)
                    break;
                field_start = field_end + 1;
            }
            if (fields.size() < 7) {
                warn_everywhere(log, source + ", line " + std::to_string(line_number) + ": " +
                                         std::to_string(fields.size()) +
                                         " fields where seven are expected; the missing ones are read as empty");
                // Makes the fixed indexes up to 6 below valid. Fields beyond the seventh are left
                // unread.
                fields.resize(7);
            }
            // The constructor takes the lemma before the form, hence column 3 ahead of column 2.
            auto entry = std::make_unique<LexicalEntry>(fields[2], fields[1], fields[4]);
            std::vector<std::string> pieces;
            tokenize_arg(fields[6], "|", pieces);
            for (const std::string& piece : pieces) {
                // Only the first '=' divides a piece, so a value may hold further ones, and
                // "case=" sets an empty value.
                const std::size_t equals = piece.find('=');
                if (equals == std::string::npos)
                    continue;
                const std::string key = piece.substr(0, equals);
                const std::string value = piece.substr(equals + 1);
                if (key == "gender")
                    entry->set_gender(value);
                else if (key == "case")
                    entry->set_case(value);
                else if (key == "number")
                    entry->set_number(value);
                else if (key == "tense")
                    entry->set_tense(value);
                else if (key == "mood")
                    entry->set_mood(value);
                else if (key == "voice")
                    entry->set_voice(value);
                else if (key == "person")
                    entry->set_person(value);
                else if (key == "degree")
                    entry->set_comparison_degree(value);
                else
                    throw CorpusReadError(source + ", line " + std::to_string(line_number) + ": feature " + key +
                                          " is not implemented!");
            }
            current->push_back(entry.release());
        }
    } catch (...) {
        // The entry being read is not yet in `current`; its own unique_ptr has already freed it
        // during unwinding.
        free_current();
        throw;
    }
    sentences.push_back(current.release());
}

void ConllCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    read_conll_text(read_corpus_text(filename, kind()), sentences, "CoNLL file " + filename, m_log);
}

}  // namespace quillan
