// Gathering the sentences of the corpora a run names, and the creator's own
// readers of Penn Treebank tagged text and CoNLL.
#include <dirent.h>
#include <sys/stat.h>
#include <glib.h>
#include <libxml++/libxml++.h>
#include <libxml/SAX2.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CrfTrainingLdtSaxParser.h"
#include "Kandrith.h"
#include "evaluation/corpus_readers.h"
#include "training/CrfTrainingTeiSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/safe_xml.h"
#include "xml_error_text.h"

namespace quillan {

namespace {

// The TEI reader, remembering the first fatal error of its document with its line.
class TeiCorpusReader : public CrfTrainingTeiSaxParser {
public:
    using CrfTrainingTeiSaxParser::CrfTrainingTeiSaxParser;
    const std::string& fatal_error_message() const { return m_message; }

protected:
    void on_fatal_error(const Glib::ustring& text) override {
        if (m_message.empty()) {
            const std::string message = xml_error_text(text.raw());
            const int line = context_ != nullptr ? xmlSAX2GetLineNumber(context_) : 0;
            m_message = line > 0 && message.rfind("line ", 0) != 0 ? "line " + std::to_string(line) + ": " + message
                                                                    : message;
        }
        CrfTrainingTeiSaxParser::on_fatal_error(text);
    }

private:
    std::string m_message;
};

// The corpus files that could not be read, each with why; reading goes on
// with the other files, and the run fails once all have been read.
class CorpusErrors {
public:
    explicit CorpusErrors(log4cpp::Category* log) : m_log(log) {}
    void add(const std::string& message) {
        if (m_log != nullptr)
            m_log->error(message);
        m_messages.push_back(message);
    }
    void throw_if_any() const {
        if (m_messages.empty())
            return;
        std::string text = m_messages.size() == 1 ? std::string()
                                                  : std::to_string(m_messages.size()) + " corpus files failed:\n";
        for (std::size_t i = 0; i < m_messages.size(); ++i)
            text += (i == 0 ? "" : "\n") + m_messages[i];
        throw TrainingSetError(TrainingSetError::Kind::input, text);
    }

private:
    log4cpp::Category* m_log;
    std::vector<std::string> m_messages;
};

bool is_directory(const std::string& name) {
    DIR* dir = opendir(name.c_str());
    if (dir == nullptr)
        return false;
    closedir(dir);
    return true;
}

// The files of one corpus kind, in byte order of their names. A listed name
// that does not exist, or a directory that cannot be opened, is an error.
std::set<std::string> select_files(const std::string& list, const std::set<std::string>& suffixes, int length,
                                   const std::string& ending, const char* kind, CorpusErrors& errors,
                                   std::vector<std::string>& inputs) {
    std::vector<std::string> names;
    tokenize_arg(list, ",", names);
    std::vector<std::string> usable;
    for (const std::string& name : names) {
        struct stat status {};
        if (stat(name.c_str(), &status) != 0) {
            errors.add(std::string("cannot read the ") + kind + " corpus " + name + ": " + std::strerror(errno));
            continue;
        }
        if (S_ISDIR(status.st_mode) && !is_directory(name)) {
            errors.add(std::string("cannot open the ") + kind + " corpus directory " + name + ": " +
                       std::strerror(errno));
            continue;
        }
        usable.push_back(name);
    }
    std::set<std::string> files;
    if (!usable.empty())
        retrieve_filenames(usable, files, suffixes, length, ending);
    inputs.insert(inputs.end(), files.begin(), files.end());
    return files;
}

// Whether the file can be opened for reading; an error naming it when not.
bool readable(const std::string& filename, const char* kind, CorpusErrors& errors) {
    const std::string problem = file_read_problem(filename);
    if (problem.empty())
        return true;
    errors.add(std::string("cannot read the ") + kind + " file " + filename + ": " + problem);
    return false;
}

// Where invalid UTF-8 begins in `text`, as a 1-based line number; 0 when the text is valid.
std::size_t first_invalid_line(const std::string& text) {
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end))
        return 0;
    std::size_t line = 1;
    for (const char* p = text.data(); p < end; ++p)
        if (*p == '\n')
            ++line;
    return line;
}

// Reads a plain-text corpus file whole; false (after an error naming file and
// line) when it cannot be read or is not UTF-8.
bool read_text_corpus(const std::string& filename, const char* kind, std::string& text, CorpusErrors& errors) {
    if (!readable(filename, kind, errors))
        return false;
    text = read_file_contents(filename);
    if (const std::size_t line = first_invalid_line(text)) {
        errors.add(std::string(kind) + " file " + filename + ", line " + std::to_string(line) +
                   ": not valid UTF-8 text");
        return false;
    }
    return true;
}

void strip_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

void append_all(Kandrith::SentenceList& from, Kandrith::SentenceList& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

}  // namespace

void Kandrith::gather(const KandrithParams& params, SentenceList& sentences, std::vector<std::string>& inputs) {
    CorpusErrors errors(m_pmain_cat);

    for (const std::string& file :
         select_files(params.tei_training_set_filenames, {"tei", "xml"}, -1, "", "TEI", errors, inputs)) {
        if (!readable(file, "TEI", errors))
            continue;
        TeiCorpusReader reader(m_pmain_cat, &m_map_id_lex_repr);
        reader.parse_file(file);
        if (m_pmain_cat != nullptr)
            m_pmain_cat->info("tei sax parse successful");
        append_all(*reader.get_entry_representations(), sentences);
        if (reader.fatal_error_occurred())
            errors.add("TEI file " + file + " does not parse: " + reader.fatal_error_message());
    }

    {
        CrfTrainingLdtSaxParser reader(m_pmain_cat);
        for (const std::string& file :
             select_files(params.ldt_training_set_filenames, {"xml"}, -1, "", "LDT", errors, inputs)) {
            const std::string problem = parse_xml_file(reader, file);
            append_all(*reader.get_entry_representations(), sentences);
            if (!problem.empty())
                errors.add("LDT file " + problem);
        }
    }

    // Tokens before the run's first sentence boundary belong to no sentence.
    Sentence* current = nullptr;
    for (const std::string& file :
         select_files(params.susanne_training_filenames, {}, 3, "", "SUSANNE", errors, inputs)) {
        if (!readable(file, "SUSANNE", errors))
            continue;
        std::ifstream in(file);
        std::string line;
        std::size_t line_number = 0;
        while (std::getline(in, line)) {
            ++line_number;
            strip_carriage_return(line);
            if (line.empty())
                continue;
            if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) {
                errors.add("SUSANNE file " + file + ", line " + std::to_string(line_number) +
                           ": not valid UTF-8 text");
                break;
            }
            auto entry = std::make_unique<LexicalEntry>();
            try {
                entry->parse_susanne(line);
            } catch (const std::invalid_argument& e) {
                errors.add("SUSANNE file " + file + ", line " + std::to_string(line_number) + ": " + e.what());
                break;
            }
            if (entry->get_pos() == "YB") {
                current = new Sentence();
                sentences.push_back(current);
            } else if (current != nullptr) {
                current->push_back(entry.release());
            }
        }
    }

    for (const std::string& file :
         select_files(params.oanc_training_filenames, {}, 3, "-hepple.xml", "OANC", errors, inputs)) {
        // The primary text of an annotation file NAME-hepple.xml is NAME.txt;
        // a file whose own name holds no '-' has none and is passed over.
        const std::string text_filename = oanc_text_filename(file);
        if (text_filename.empty())
            continue;
        inputs.push_back(text_filename);
        std::string text;
        if (!readable(file, "OANC", errors) || !read_text_corpus(text_filename, "OANC text", text, errors))
            continue;
        std::vector<LexicalEntry*> entries;
        std::string error;
        if (!read_oanc_file(file, Glib::ustring(text), entries, error)) {
            if (error.rfind(file + ": ", 0) == 0)
                error.erase(0, file.size() + 2);
            errors.add("OANC file " + file + " does not parse: " + xml_error_text(error));
            continue;
        }
        Sentence* sentence = new Sentence();
        sentences.push_back(sentence);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            sentence->push_back(entries[i]);
            if (entries[i]->get_pos() == "." && i + 1 < entries.size()) {
                sentence = new Sentence();
                sentences.push_back(sentence);
            }
        }
    }

    for (const std::string& file :
         select_files(params.penn_treebank_filenames, {"pos"}, 3, "", "Penn Treebank", errors, inputs)) {
        std::string text;
        if (read_text_corpus(file, "Penn Treebank", text, errors))
            parse_penn_treebank(text, sentences, params.max_number_sentences);
    }

    if (!params.conll_filename.empty()) {
        inputs.push_back(params.conll_filename);
        std::string text;
        if (read_text_corpus(params.conll_filename, "CoNLL", text, errors)) {
            try {
                parse_conll(text, sentences, params.max_number_sentences, "CoNLL file " + params.conll_filename);
            } catch (const TrainingSetError& e) {
                errors.add(e.what());
            }
        }
    }

    errors.throw_if_any();
}

std::string::size_type Kandrith::find_penn_treebank_separator(const std::string& token) {
    for (std::string::size_type i = 1; i < token.size(); ++i)
        if (token[i] == '/' && token[i - 1] != '\\')
            return i;
    return std::string::npos;
}

void Kandrith::parse_penn_treebank(const std::string& text, SentenceList& sentences, int max_number_sentences) {
    std::vector<std::string> tokens;
    tokenize_arg(text, "\n\r []", tokens);
    Sentence* current = new Sentence();
    sentences.push_back(current);
    int ended = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const std::string::size_type separator = find_penn_treebank_separator(token);
        if (separator == std::string::npos)
            continue;
        const std::string word = token.substr(0, separator);
        const std::string tag = token.substr(separator + 1);
        current->push_back(new LexicalEntry(word, word, tag));
        if (tag != ".")
            continue;
        if (max_number_sentences != -1 && ++ended >= max_number_sentences)
            return;
        if (i + 1 == tokens.size())
            return;
        current = new Sentence();
        sentences.push_back(current);
    }
}

void Kandrith::parse_conll(const std::string& text, SentenceList& sentences, int /*max_number_sentences*/,
                           const std::string& source) {
    auto current = std::make_unique<Sentence>();
    // The sentence and its entries stay owned here until they are listed.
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
            start = end + 1;
            ++line_number;
            strip_carriage_return(line);
            if (line.empty()) {
                sentences.push_back(current.release());
                current = std::make_unique<Sentence>();
                continue;
            }
            std::vector<std::string> fields;
            std::size_t field_start = 0;
            while (true) {
                const std::size_t field_end = line.find_first_of("\t#", field_start);
                fields.push_back(line.substr(field_start, field_end - field_start));
                if (field_end == std::string::npos)
                    break;
                field_start = field_end + 1;
            }
            if (fields.size() < 7) {
                const std::string warning = source + ", line " + std::to_string(line_number) + ": " +
                                            std::to_string(fields.size()) +
                                            " fields where seven are expected; the missing ones are read as empty";
                std::cerr << "warning: " << warning << std::endl;
                if (m_pmain_cat != nullptr)
                    m_pmain_cat->warn(warning);
                fields.resize(7);
            }
            auto entry = std::make_unique<LexicalEntry>(fields[2], fields[1], fields[4]);
            std::vector<std::string> pieces;
            tokenize_arg(fields[6], "|", pieces);
            for (const std::string& piece : pieces) {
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
                    throw TrainingSetError(TrainingSetError::Kind::input,
                                           source + ", line " + std::to_string(line_number) + ": feature " + key +
                                               " is not implemented!");
            }
            current->push_back(entry.release());
        }
    } catch (...) {
        free_current();
        throw;
    }
    sentences.push_back(current.release());
}

}  // namespace quillan
