/*
 * Turns a corpus into plain text, one sentence a line with tokens parted by single spaces, and a
 * sorted list of the distinct tokens. create_model_data picks one of three roads: lemmas from TEI,
 * words from TEI, or the third field of a CoNLL file. It checks inputs and claims outputs before
 * opening any output, because opening one can destroy what it held. The two TEI roads share walk
 * and announce and differ in the parser they drive. All roads fill one vocabulary set, written at
 * the end. A TEI file that fails does not stop the walk, but the final result is then false.
 */
#include "Vorstelle.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "WordOutputTeiSaxParser.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_loader.h"
#include "lexicon/line_fields.h"
#include "training/CrfTrainingTeiSaxParser.h"
#include "training/latin_lexicon_index.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// Both TEI readers log their parse errors here.
log4cpp::Category* const g_logger = &setup_logger("logs/vellacourt.log", "VELLACOURT");

using lexicon_detail::trim_field;

// The files of the walk that are read: names ending in ".tei" or ".xml".
bool is_corpus_file(const std::string& file) { return vends_with(file, ".tei") || vends_with(file, ".xml"); }

// Prints the progress lines of one file of the walk; true when the file is
// to be read (its name ends in ".tei" or ".xml").
bool announce(const std::string& file) {
    std::cout << "input filename: " << file << "\n";
    if (!is_corpus_file(file))
        return false;
    std::cout << "input filename 2 : " << file << "\n";
    return true;
}

// Calls on_file for every file at or below `path` (list_files_below);
// on_file gives whether the file was read. False when anything could not be
// examined, opened or read.
bool walk(const std::string& path, const std::set<std::string>& exclusion, std::ostream& messages,
          const std::function<bool(const std::string&)>& on_file) {
    std::vector<std::string> files;
    // An incomplete listing does not stop the walk: the files that were found are still read, and
    // the result stays false.
    bool all_read = list_files_below(path, files, messages, exclusion);
    for (const std::string& file : files)
        all_read = on_file(file) && all_read;
    return all_read;
}

// Reads a list or corpus file line by line; false, with a message, when it
// cannot be read.
bool read_lines(const std::string& filename, const std::string& what, std::ostream& messages,
                const std::function<void(std::string_view line, std::size_t number)>& on_line) {
    if (for_each_lexicon_line(filename, on_line))
        return true;
    // The reason is looked up only after the reading has failed, and it may be empty; the message
    // then ends after "cannot be read".
    const std::string problem = file_read_problem(filename);
    messages << filename << ": " << what << " cannot be read" << (problem.empty() ? "" : ": " + problem) << '\n';
    return false;
}

bool read_exclusion_list(const std::string& filename, std::set<std::string>& names, std::ostream& messages) {
    // No list given counts as success and leaves the set empty, so nothing is excluded.
    if (filename.empty())
        return true;
    return read_lines(filename, "exclusion list", messages, [&names](std::string_view line, std::size_t) {
        // Names are trimmed and blank lines dropped; the set swallows duplicates. emplace makes a
        // string of its own from the view, which need not outlive this call.
        const std::string_view name = trim_field(line);
        if (!name.empty())
            names.emplace(name);
    });
}

// The third non-empty tab-separated field of each line, an empty line ending
// the sentence.
bool write_conll_text(const std::string& filename, std::ostream& out, std::set<std::string>& vocabulary,
                      std::ostream& messages) {
    // line_start and token live outside the lambda because they carry over from line to line.
    bool line_start = true;
    std::string token;
    return read_lines(filename, "CoNLL file", messages, [&](std::string_view raw, std::size_t number) {
        const std::string_view line = trim_field(raw);
        // The line break is written only here, so two blank lines in a row give an empty line in
        // the output.
        if (line.empty()) {
            out << '\n';
            line_start = true;
            return;
        }
        std::string_view field;
        int count = 0;
        // Empty fields are passed over and not counted. In "1", tab, tab, "Le", tab, "le" the ends
        // found are 1, 2, 5 and 8; the second field is empty, so "Le" is number two and "le"
        // becomes the token. After the last field start is one past the size, which ends the loop.
        for (std::size_t start = 0; start <= line.size() && count < 3;) {
            std::size_t end = line.find('\t', start);
            if (end == std::string_view::npos)
                end = line.size();
            // The count rises only when the field is not empty, since && tests that first.
            if (end > start && ++count == 3)
                field = line.substr(start, end - start);
            start = end + 1;
        }
        // A short line is a warning and not a failure. It leaves line_start alone, so the spacing
        // of the tokens around it stays right.
        if (count < 3) {
            messages << "Warning: " << filename << ":" << number
                     << ": CoNLL line with fewer than three fields skipped\n";
            return;
        }
        token.assign(field);
        if (vocabulary.find(token) == vocabulary.end())
            vocabulary.insert(token);
        // The space goes before each token except the first, so no line ends with one.
        if (!line_start)
            out << ' ';
        out << token;
        line_start = false;
    });
}

}  // namespace

Vorstelle::~Vorstelle() = default;

// Reads each file into the parser, writes out its sentences and then empties the parser for the
// next file. The same parser serves the whole walk, so nothing of one file may be left in it when
// the next one starts.
bool Vorstelle::create_model_data_file(std::string path, std::ostream& out, CrfTrainingTeiSaxParser& parser,
                                       bool lemma, std::set<std::string>& vocabulary,
                                       const std::set<std::string>& exclusion, std::ostream& messages) {
    return walk(path, exclusion, messages, [&](const std::string& file) {
        // A file of another kind is skipped, which is no failure, hence true.
        if (!announce(file))
            return true;
        if (!check_readable(file, messages))
            return false;
        parser.parse_file(file);
        std::cout << "input filename 3 : " << file << "\n";
        // The reader has named a broken file already; half a document would
        // make text that looks complete.
        const bool broken = parser.fatal_error_in_last_parse();
        for (CrfTrainingTeiSaxParser::Sentence* sentence : *parser.get_entry_representations()) {
            bool first = true;
            for (LexicalEntry* entry : *sentence) {
                if (!broken) {
                    // With lemma set, an entry with lemma "canis" and form "canem" gives "canis";
                    // if its lemma is empty, the form "canem" is used instead. Without lemma the
                    // form is used in either case.
                    std::string token = entry->get_lemma();
                    if (!lemma || token.empty())
                        token = entry->get_word_form();
                    if (!first)
                        out << ' ';
                    out << token;
                    // The token is moved away here, so it must already have been written.
                    vocabulary.insert(std::move(token));
                    first = false;
                }
                // This stands outside the test for a broken file, because the entries have to be
                // freed in both cases. Until the parser is cleared below, its sentences hold
                // pointers to deleted entries.
                delete entry;
            }
            if (!broken)
                out << '\n';
        }
        // Needed after every file, broken or not: otherwise the loop for the next file could meet
        // the pointers deleted above.
        parser.clear_lexical_entries();
        return !broken;
    });
}

// Takes neither stream nor vocabulary, since the parser was given both when it was made.
bool Vorstelle::create_model_data_file_words(const std::string& path, WordOutputTeiSaxParser& parser,
                                             const std::set<std::string>& exclusion, std::ostream& messages) {
    return walk(path, exclusion, messages, [&](const std::string& file) {
        if (!announce(file))
            return true;
        const std::string problem = parse_xml_file(parser, file);
        if (!problem.empty()) {
            messages << problem << '\n';
            return false;
        }
        // Reached only when the parse reported no problem; a file with a problem is named in the
        // messages and not committed.
        parser.commit();
        return true;
    });
}

bool Vorstelle::create_model_data(const VorstelleParams& params, std::ostream& messages) {
    // At most one of the three roads is true. A TEI input takes precedence: when both inputs are
    // given, the CoNLL file is not read.
    const bool conll_road = params.input_filename.empty() && !params.conll_input_filename.empty();
    const bool lemma_road = !params.input_filename.empty() && params.lemma;
    const bool word_road = !params.input_filename.empty() && !params.lemma;

    // Everything that can fail before a byte is written is checked first.
    std::set<std::string> exclusion;
    if (!read_exclusion_list(params.exclusion_list_filename, exclusion, messages))
        return false;
    OutputPathGuard guard;
    bool any_corpus_file = false;
    if (lemma_road || word_road) {
        std::vector<std::string> files;
        // A partial listing is accepted here as long as it holds a file. The walk lists the same
        // path again later and makes the result false if something still cannot be examined.
        if (!list_files_below(params.input_filename, files, messages, exclusion) && files.empty())
            return false;
        for (const std::string& file : files) {
            // The same test as in announce, so the guarded inputs are the files that the walk will
            // read.
            if (!is_corpus_file(file))
                continue;
            guard.add_input(file);
            any_corpus_file = true;
        }
    }
    if (conll_road) {
        const std::string problem = file_read_problem(params.conll_input_filename);
        if (!problem.empty()) {
            messages << params.conll_input_filename << ": CoNLL file cannot be read: " << problem << '\n';
            return false;
        }
    }
    // entries owns its objects, while by_id holds plain pointers that the parser of the lemma road
    // uses. Both are declared at this level so that they outlive that parser.
    std::map<int, LexicalEntry*> by_id;
    std::vector<std::unique_ptr<LexicalEntry>> entries;
    if (lemma_road) {
        if (params.lexicon_filename.empty()) {
            messages << "the lemma road needs a Latin lexicon (-L)\n";
            return false;
        }
        if (!read_latin_lexicon_by_id(params.lexicon_filename, by_id, entries, messages))
            return false;
    }
    if ((lemma_road || word_road) && !any_corpus_file) {
        messages << "no file ending in \".tei\" or \".xml\" at " << params.input_filename << ": nothing to read\n";
        return false;
    }
    // Every input has to be registered before the first claim below, or an output could be
    // accepted that names one of them.
    for (const std::string* input : {&params.conll_input_filename, &params.lexicon_filename,
                                     &params.exclusion_list_filename})
        guard.add_input(*input);
    for (const std::string* output : {&params.output_filename, &params.vocabulary_output_filename}) {
        if (!guard.claim_or_report(*output, messages))
            return false;
    }
    std::ofstream out;
    std::ofstream vocabulary_out;
    // If the first file cannot be opened, the second is not tried. If only the second fails, the
    // first has already been opened for writing.
    if (!open_output_file(out, params.output_filename, messages) ||
        !open_output_file(vocabulary_out, params.vocabulary_output_filename, messages))
        return false;

    std::cout << "use lemma: " << (params.lemma ? "1" : "0") << "\n";
    std::set<std::string> vocabulary;
    bool all_done = true;
    if (conll_road) {
        all_done = write_conll_text(params.conll_input_filename, out, vocabulary, messages);
    } else if (lemma_road) {
        CrfTrainingTeiSaxParser parser(g_logger, &by_id);
        all_done = create_model_data_file(params.input_filename, out, parser, params.lemma, vocabulary, exclusion,
                                          messages);
    } else if (word_road) {
        WordOutputTeiSaxParser parser(g_logger, &out, &vocabulary);
        all_done = create_model_data_file_words(params.input_filename, parser, exclusion, messages);
    }
    // The close stands to the left of && so that it also happens, and reports its own problem,
    // after a road that failed.
    all_done = close_output_file(out, params.output_filename, messages) && all_done;

    // The set gives each token once and in ascending byte order, so "Zeus" comes before "arma".
    // The list is written even when some files failed, and then covers what was read.
    for (const std::string& token : vocabulary) {
        vocabulary_out.write(token.data(), static_cast<std::streamsize>(token.size()));
        vocabulary_out.put('\n');
    }
    return close_output_file(vocabulary_out, params.vocabulary_output_filename, messages) && all_done;
}

}  // namespace quillan
