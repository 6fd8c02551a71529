/*
 * Finds the boundaries inside words by running the external crf_test program and reading its
 * labels back. Each word is written as one line per letter, last letter first; the last column of
 * the output says whether a boundary stands before that letter, and the word is rebuilt with "+"
 * there. The batch path carries on from there: it takes the part after the last "+" as the suffix
 * and stores it in every container of that word. Words and output blocks are matched by order
 * alone, so writing and reading must skip the same words.
 */
#include "lemmatizer/Stemmer.h"

#include "lemmatizer/work_directory.h"
#include "util/common_utils.h"
#include "util/library_output.h"
#include "util/process.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

namespace quillan {

namespace {

constexpr unsigned POSITION_COLUMNS = 10;

// The code points of a word that can stand as letter lines, or nothing.
std::optional<std::vector<gunichar>> letters_of(const Glib::ustring& word_form) {
    // Validity is checked before the loop, since iterating a ustring over malformed UTF-8 is
    // undefined.
    if (word_form.empty() || !word_form.validate())
        return std::nullopt;
    std::vector<gunichar> letters;
    for (gunichar c : word_form) {
        // Whitespace would be taken for a column or line separator in the crf_test input, and a
        // control character may be one too.
        if (g_unichar_isspace(c) || g_unichar_iscntrl(c))
            return std::nullopt;
        letters.push_back(c);
    }
    return letters;
}

std::string trimmed(const std::string& line) {
    const auto begin = line.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string::npos)
        return "";
    return line.substr(begin, line.find_last_not_of(" \t\r\n\f\v") - begin + 1);
}

std::string utf8(gunichar c) { return Glib::ustring(1, c).raw(); }

// Column k is 1 on the line of the k-th letter from the end: "ab" gives b with a 1 in the first
// column, then a with a 1 in the second. From the eleventh letter on all columns are 0, but their
// number stays the same, as crf_test requires.
void write_letter_lines(std::ostream& out, const std::vector<gunichar>& letters) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
        out << utf8(letters[letters.size() - 1 - k]) << '\t';
        for (unsigned column = 0; column < POSITION_COLUMNS; ++column)
            out << (column == k ? "1" : "0") << '\t';
        out << '\n';
    }
}

// Builds the segmented word from the labels read for it (last letter first).
// Letters the output did not label are kept without boundaries.
Glib::ustring segmented_word(const std::vector<gunichar>& letters, const std::vector<bool>& boundaries) {
    // Letters are kept as whole UTF-8 strings, so that reversing the order does not reverse the
    // bytes within one.
    std::vector<std::string> pieces;  // last letter first
    for (std::size_t k = 0; k < letters.size(); ++k) {
        pieces.push_back(utf8(letters[letters.size() - 1 - k]));
        // The "+" follows its letter in this reversed list and so precedes it in the word: for
        // "laufen", a label 1 on k = 1 (the e) gives "lauf+en".
        if (k < boundaries.size() && boundaries[k])
            pieces.push_back("+");
    }
    std::string word;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        word += *it;
    return Glib::ustring(word);
}

// Runs crf_test on the input file; the output when it ran and ended with status 0.
std::optional<std::string> run_crf_test(const std::string& input, const std::string& model, bool print_error) {
    // Both paths are quoted because the command is a single string, where a bare space would split
    // a path in two.
    const std::string command = "crf_test -m " + shell_quote(model) + " " + shell_quote(input);
    library_output() << "command: " << command << std::endl;
    ExecResult result = exec_with_status(command);
    if (!result.ok()) {
        const std::string reason = result.started ? "crf_test ended with status " + std::to_string(result.exit_status)
                                                  : std::string("crf_test could not be started: ") +
                                                        std::strerror(result.error_number);
        // The flag only chooses where the reason is reported; the caller gets nullopt either way.
        if (print_error)
            library_output() << "error: " << reason << std::endl;
        else
            std::cerr << "warning: " << reason << std::endl;
        return std::nullopt;
    }
    library_output() << "output: " << std::endl << result.output << std::endl;
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return.
    return std::move(result.output);
}

// Boundary labels of the output, one list per word block.
std::vector<std::vector<bool>> read_blocks(const std::string& output, bool blocks_end_at_empty_lines) {
    // With blocks_end_at_empty_lines false, empty lines are skipped and all labels land in one
    // block.
    std::vector<std::vector<bool>> blocks;
    std::vector<bool> current;
    bool open = false;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = trimmed(output.substr(start, end - start));
        start = end + 1;
        if (line.empty()) {
            // `open` keeps several empty lines in a row from adding empty blocks, which would
            // shift every later word.
            if (blocks_end_at_empty_lines && open) {
                blocks.push_back(std::move(current));
                // A moved-from vector has no specified content, so it is cleared before it is
                // reused.
                current.clear();
                open = false;
            }
            continue;
        }
        std::vector<std::string> columns;
        tokenize_arg(line, "\t", columns);
        // crf_test appends its predicted label as the last column; anything but "1" there counts
        // as no boundary.
        current.push_back(!columns.empty() && columns.back() == "1");
        open = true;
    }
    // The last block may end with the output instead of an empty line.
    if (open)
        blocks.push_back(std::move(current));
    return blocks;
}

}  // namespace

// Appends the results to `segmented` in the order of word_forms. True does not promise one result
// per word: if the output has too few blocks the list is shorter, and callers must check its size.
bool Stemmer::stem_list(const std::vector<Glib::ustring>& word_forms, const std::string& temporary_filename,
                        const std::string& model_filename, std::vector<Glib::ustring>& segmented) {
    std::vector<std::optional<std::vector<gunichar>>> letters;
    letters.reserve(word_forms.size());
    {
        // The stream lives only in this block, so the file is flushed and closed before crf_test
        // opens it.
        std::ofstream out(temporary_filename, std::ios::trunc);
        for (const auto& word_form : word_forms) {
            letters.push_back(letters_of(word_form));
            if (letters.back()) {
                write_letter_lines(out, *letters.back());
                out << '\n';
            }
        }
        if (!out) {
            library_output() << "error: cannot write " << temporary_filename << ": " << std::strerror(errno)
                             << std::endl;
            return false;
        }
    }
    const auto output = run_crf_test(temporary_filename, model_filename, true);
    if (!output)
        return false;

    const auto blocks = read_blocks(*output, true);
    std::size_t block = 0;
    for (std::size_t i = 0; i < word_forms.size(); ++i) {
        // This word wrote no letter lines, so it is passed through unchanged and `block` must not
        // advance. If the second of three words is such a one, the third takes blocks[1].
        if (!letters[i]) {
            segmented.push_back(word_forms[i]);
            continue;
        }
        if (block == blocks.size())
            break;  // the output ends before this word
        // A short block is only reported; the word is still built, its unlabelled front letters
        // without boundaries.
        if (blocks[block].size() < letters[i]->size())
            std::cerr << "warning: crf_test labelled " << blocks[block].size() << " of the "
                      << letters[i]->size() << " letters of \"" << word_forms[i].raw() << "\"" << std::endl;
        segmented.push_back(segmented_word(*letters[i], blocks[block]));
        ++block;
    }
    return true;
}

// Handles a single word and returns it unchanged whenever it cannot be written or crf_test fails,
// so the caller cannot tell a failure from a word without boundaries.
std::string Stemmer::stem(const Glib::ustring& word_form, const std::string& temporary_filename,
                          const std::string& model_filename) {
    const auto letters = letters_of(word_form);
    if (!letters)
        return word_form.raw();
    {
        std::ofstream out(temporary_filename, std::ios::trunc);
        write_letter_lines(out, *letters);
        if (!out)
            return word_form.raw();
    }
    const auto output = run_crf_test(temporary_filename, model_filename, false);
    if (!output)
        return word_form.raw();
    const auto blocks = read_blocks(*output, false);
    return segmented_word(*letters, blocks.empty() ? std::vector<bool>() : blocks.front()).raw();
}

// For "lauf+en" the search starts at index 5, finds the "+" at 4 and gives "en". A "+" in last
// place is a letter of the word itself, since boundaries are put before letters. No boundary gives
// an empty suffix.
Glib::ustring get_suffix(const Glib::ustring& segmented_word) {
    const auto length = segmented_word.size();
    if (length < 2)
        return "";
    // The last character is never the boundary searched for.
    const auto plus = segmented_word.rfind('+', length - 2);
    return plus == Glib::ustring::npos ? Glib::ustring() : segmented_word.substr(plus + 1);
}

void call_stemmer(const std::string& temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
                  Stemmer& stemmer, const std::string& model_filename, ContainerMap& containers) {
    // The copy fixes the set's order, so that index i means the same word in `list` and in
    // `segmented`.
    const std::vector<Glib::ustring> list(word_forms.begin(), word_forms.end());
    const std::string work = private_work_directory(temp_directory);
    if (work.empty()) {
        if (log)
            log->warn("no private temporary directory in \"" + temp_directory + "\"; the stemmer is not run");
        return;
    }
    std::vector<Glib::ustring> segmented;
    // The file name is fixed, so the lock is held from writing the file until crf_test has read
    // it; the containers are updated after its release.
    auto work_files = lock_private_work_directory();
    const bool stemmed = stemmer.stem_list(list, work + "/crf_stemming.txt", model_filename, segmented);
    work_files.unlock();
    if (!stemmed) {
        if (log)
            log->warn("the stemmer (crf_test -m " + model_filename + ") gave no result; no stemming suffixes set");
        return;
    }
    // The second bound covers output that ended early; the containers of the remaining words are
    // left untouched.
    for (std::size_t i = 0; i < list.size() && i < segmented.size(); ++i) {
        if (log && log->isDebugEnabled())
            log->debug("si: " + std::to_string(i));
        const std::string suffix = get_suffix(segmented[i]).raw();
        // Several containers can share one word form, and each gets the suffix, even an empty one.
        const auto range = containers.equal_range(list[i].raw());
        for (auto it = range.first; it != range.second; ++it)
            it->second->set_stemming_suffix(suffix);
    }
}

}  // namespace quillan
