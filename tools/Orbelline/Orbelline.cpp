/*
 * Turns one section of a word list into a Graphviz drawing of a letter trie. A line callback finds
 * the section and stores its words under the trie's root; the output is opened once the whole
 * input has been read, and the root then prints the edges between the graph's opening and closing
 * lines. Each failing step returns false before the next one starts.
 */
#include "Orbelline.h"

#include <fstream>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/lexicon_loader.h"
#include "lexicon/line_fields.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

// `text` as a quoted Graphviz ID.
std::string quoted_id(const std::string& text) {
    // Quotes and backslashes get a backslash in front, so a"b becomes "a\"b" and cannot end the ID
    // early.
    std::string id = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            id += '\\';
        id += c;
    }
    return id + "\"";
}

// Calls delete_tree on every way out of calculate_trie, the early returns included.
struct OwnedTrie {
    quillan::LetterTrieNode root;
    ~OwnedTrie() { root.delete_tree(nullptr); }
};

}  // namespace

Orbelline::Orbelline() = default;

Orbelline::~Orbelline() = default;

bool Orbelline::calculate_trie(OrbellineParams params, std::ostream& messages) {
    std::cout << "input filename: " << params.input_filename << '\n'
              << "output filename: " << params.output_filename << '\n'
              << "selector: " << params.selector << '\n';
    if (!quillan::check_readable(params.input_filename, messages))
        return false;
    quillan::OutputPathGuard guard;
    guard.add_input(params.input_filename);
    if (!guard.claim_or_report(params.output_filename, messages))
        return false;

    OwnedTrie trie;
    // The state moves forward only, so a second selector line inside or after the section does not
    // start another one.
    enum class Section { before, inside, after } section = Section::before;
    const bool read = quillan::for_each_lexicon_line(
        params.input_filename, [&](std::string_view raw_line, std::size_t number) {
            if (section == Section::after)
                return;
            const std::string line(quillan::lexicon_detail::trim_field(raw_line));
            if (section == Section::before) {
                if (line.find(params.selector) != std::string::npos) {
                    section = Section::inside;
                    std::cout << "in section: true\n";
                }
                return;
            }
            // Tested after trimming, so a line holding nothing but what trim_field strips also
            // ends the section.
            if (line.empty()) {
                section = Section::after;
                return;
            }
            std::cout << "store line: " << line << '\n';
            Glib::ustring word(line);
            // Checked before revert, because Glib::ustring works on characters and needs valid
            // UTF-8.
            if (!word.validate()) {
                messages << "Warning: " << params.input_filename << ":" << number << ": not UTF-8; line left out\n";
                return;
            }
            trie.root.store_string(params.reverse ? quillan::revert(word) : word, 0);
        });
    if (!read) {
        messages << params.input_filename << ": cannot be read\n";
        return false;
    }

    std::ofstream out;
    if (!quillan::open_output_file(out, params.output_filename, messages))
        return false;
    const std::string name = quillan::strip_suffix(quillan::get_filename_from_path(params.output_filename));
    out << "graph " << quoted_id(name) << " {\n";
    trie.root.print_tree_structure_graphviz(out, 0, -1, 0.05, 0.5);
    out << "}\n";
    return quillan::close_output_file(out, params.output_filename, messages);
}
