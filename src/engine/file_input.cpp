// Files and directories in, and the CoNLL road: rows of a (gold) corpus
// become the token stream of the pipeline, their gold columns the gold lists.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <ostream>
#include <stdexcept>

#include "engine/Quillan.h"
#include "text/Separators.h"
#include "text/utf8_input.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

// Compares bytes, so case counts: "A.XML" does not end with ".xml". The length test comes first
// because s.size() - n is unsigned and would wrap for a name shorter than the suffix.
bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The whole file; throws, naming it, when it cannot be read.
std::string read_input_file(const std::string& filename) {
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        throw std::runtime_error(filename + ": " + problem);
    return read_file_contents(filename);
}

// An empty line counts as blank too, and so does a row of nothing but tabs, which therefore ends a
// sentence instead of failing for its missing word form.
bool is_blank_line(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// A CoNLL word form as a token of the stream, as the tokenizer makes tokens
// of text: a tag ("<...>", one '>' at its end) as it stands, but for the
// sentence marks, which no row can be; a single separator character as it
// stands; any other word escaped. So the engine's CoNLL rows read back to
// the tokens they were written from, and "<" or "<s>" in a corpus is a word.
Glib::ustring word_token(const std::string& form) {
    // The first '>' must be the last byte, so "<a>b>" is escaped as a word, and "<>" is too short
    // to be a tag.
    if (form.size() >= 3 && form.front() == '<' && form.find('>') == form.size() - 1 && form != "<s>" &&
        form != "</s>")
        return Glib::ustring(form);
    const Glib::ustring word(form);
    // Glib::ustring counts characters, not bytes, so a separator of several UTF-8 bytes still has
    // length 1 here.
    if (word.length() == 1 && is_separator(word[0]))
        return word;
    return xml_escape(word);
}

}  // namespace

void Quillan::tag_file(const std::string& filename, std::ostream& out, bool debug_info,
                       const std::set<std::string>& xml_tags, const std::set<std::string>& xml_exclude_tags) {
    // The name alone decides the road; the content is not looked at. A name with none of these
    // endings is read as plain text.
    if (ends_with(filename, ".xml") || ends_with(filename, ".tei"))
        tag_xml_file(filename, out, debug_info, xml_tags, xml_exclude_tags);
    else if (ends_with(filename, ".json"))
        tag_json_file(filename, out);
    else if (ends_with(filename, ".conll"))
        tag_conll_file(filename, out, debug_info);
    else
        tag_text_file(filename, out, debug_info);
}

void Quillan::tag_text_file(const std::string& filename, std::ostream& out, bool debug_info) {
    const std::string text = read_input_file(filename);
    int sentence_index = -1;
    std::string result;
    // The result is complete before anything goes to the stream, so a text that throws leaves no
    // half-written output. Invalid input gets the file name put in front; other exceptions pass
    // through unchanged.
    try {
        result = tag(text, debug_info, true, sentence_index);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(filename + ": " + e.what());
    }
    out << result;
}

void Quillan::tag_json_file(const std::string& filename, std::ostream& out) {
    const std::string text = read_input_file(filename);
    // tag_json turns its exceptions into an "Error: ..." text, so a bad request is written to the
    // output like a result. Only a file that cannot be read throws from here. The flags turn the
    // lemmatizer on, and not just for unknown words.
    out << tag_json(Glib::ustring(text), true, false) << "\n";
}

void Quillan::tag_conll_file(const std::string& filename, std::ostream& out, bool debug_info) {
    const std::string text = read_input_file(filename);
    std::string result;
    try {
        result = tag_conll(text, debug_info);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(filename + ": " + e.what());
    }
    out << result << "\n";
}

std::string Quillan::tag_conll(const std::string& conll, bool debug_info) {
    // Checked before any Glib::ustring is made from the rows, since its character functions expect
    // valid UTF-8.
    const std::size_t bad = text_detail::invalid_utf8_offset(conll);
    if (bad != std::string::npos)
        throw std::invalid_argument("the CoNLL text " + text_detail::invalid_text_reason(conll, bad));
    std::vector<Glib::ustring> tokens;
    std::vector<Glib::ustring> lemmas;
    std::vector<Glib::ustring> pos;
    std::vector<Glib::ustring> morphology;
    bool in_sentence = false;
    // Adds a sentence mark to all four lists at once. They are parallel, one entry per token, so a
    // push to one without the others would shift the gold values of everything after it.
    auto mark = [&](const char* token) {
        tokens.emplace_back(token);
        lemmas.emplace_back(token);
        pos.emplace_back(token);
        morphology.emplace_back("-");
    };
    std::vector<std::string> fields;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // A line feed at the very end of the text yields no extra empty row, as start then equals the
    // size.
    while (start < conll.size()) {
        std::size_t end = conll.find('\n', start);
        if (end == std::string::npos)
            end = conll.size();
        ++line_number;
        std::string line = conll.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (is_blank_line(line)) {
            // Several blank lines in a row close one sentence, and blank lines before the first
            // row close none.
            if (in_sentence)
                mark("</s>");
            in_sentence = false;
            continue;
        }
        // Empty columns are kept: a missing gold value must not move the next one.
        fields.clear();
        std::size_t from = 0;
        while (true) {
            const std::size_t tab = line.find('\t', from);
            // The row "1", tab, "arma", two tabs, "N" gives the four fields "1", "arma", "" and
            // "N".
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        // This also rejects a comment row without tabs, such as "# text", because it has a single
        // field.
        if (fields.size() < 2 || fields[1].empty())
            throw std::invalid_argument("CoNLL line " + std::to_string(line_number) +
                                        " has no word form (column 2)");
        // Short rows are padded with empty fields so that the reads of indices 2, 4 and 6 below
        // stay in range; longer rows keep their length.
        fields.resize(std::max<std::size_t>(fields.size(), 7));
        if (!in_sentence)
            mark("<s>");
        in_sentence = true;
        tokens.push_back(word_token(fields[1]));
        lemmas.emplace_back(fields[2]);
        pos.emplace_back(fields[4]);
        morphology.emplace_back(fields[6]);
    }
    // Closes the last sentence when the text ends without a blank line.
    if (in_sentence)
        mark("</s>");
    int sentence_index = 0;
    return tag_sentences(tokens, debug_info, true, sentence_index, &lemmas, &pos, &morphology);
}

void Quillan::tag_directory(const std::string& input_directory, const std::string& output_directory,
                            bool debug_info, const std::set<std::string>& xml_tags,
                            const std::set<std::string>& xml_exclude_tags) {
    // Cleared first so that a value left by an earlier call is not reported. If is_directory says
    // no without setting errno, the path exists as something else and ENOTDIR stands in.
    errno = 0;
    int error = 0;
    if (!is_directory(input_directory))
        error = errno != 0 ? errno : ENOTDIR;
    else if (access(input_directory.c_str(), R_OK | X_OK) != 0)
        error = errno;
    if (error != 0) {
        std::cerr << "Error(" << error << ") opening " << input_directory << std::endl;
        return;
    }
    OutputPathGuard guard;
    // Directories whose remaining entries are passed over after a failed mkdir.
    std::set<std::string> stopped;
    const std::string root = input_directory;
    // Swaps the input root for the output root: with roots "in" and "out", "in/a/b.txt" becomes
    // "out/a/b.txt". The path must begin with the root as it was given.
    auto target_of = [&](const std::string& path) { return output_directory + path.substr(root.size()); };
    walk_directory_tree(input_directory, [&](const std::string& path, const std::string& name) {
        // Cuts the name and the slash before it: "in/a/b.txt" less 5 and 1 bytes is "in/a", the
        // same spelling that is kept in stopped.
        const std::string parent = path.substr(0, path.size() - name.size() - 1);
        if (stopped.count(parent) != 0)
            return WalkStep::pass;
        const std::string target = target_of(path);
        if (is_directory(path)) {
            // A folder whose target is already there is passed over with all it holds; the walk
            // goes down only into folders it has just created.
            if (file_exists(target))
                return WalkStep::pass;
            if (mkdir(target.c_str(), 0700) != 0) {
                std::cerr << "directory creation failed! Exiting!" << std::endl;
                stopped.insert(parent);
                return WalkStep::pass;
            }
            return WalkStep::descend;
        }
        // A narrower choice than tag_file makes: .tei and .conll files are not picked up from a
        // directory.
        if (!ends_with(name, ".txt") && !ends_with(name, ".xml") && !ends_with(name, ".json"))
            return WalkStep::pass;
        const std::string output = target_of(parent) + "/" + split_filename(name).first + ".tei";
        // "a.txt" and "a.xml" in one folder both lead to "a.tei". The claim must come before the
        // stream is opened, because opening truncates the file.
        guard.add_input(path);
        const std::string refused = guard.claim(output, path);
        if (!refused.empty()) {
            std::cerr << refused << std::endl;
            return WalkStep::pass;
        }
        std::ofstream out(output, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!out) {
            std::cerr << output << ": cannot be written: " << std::strerror(errno) << std::endl;
            return WalkStep::pass;
        }
        // A failure is reported for its own file and the walk goes on. The output file has been
        // created by then and stays.
        try {
            tag_file(path, out, debug_info, xml_tags, xml_exclude_tags);
        } catch (const std::exception& e) {
            std::cerr << path << ": " << e.what() << std::endl;
        }
        return WalkStep::pass;
    });
}

}  // namespace quillan
