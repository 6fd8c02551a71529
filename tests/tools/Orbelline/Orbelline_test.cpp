// The trie calculator, run as a user runs it; its output is read back as a
// Graphviz graph, by a small reader here and by dot where it is installed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/process.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Orbelline", args); }

// A quoted Graphviz ID from `pos` on (a backslash takes the next character as
// it is); `pos` ends behind the closing quote.
bool read_quoted(const std::string& s, std::size_t& pos, std::string& id) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    id.clear();
    for (++pos; pos < s.size(); ++pos) {
        if (s[pos] == '\\' && pos + 1 < s.size())
            id += s[++pos];
        else if (s[pos] == '"')
            return ++pos, true;
        else
            id += s[pos];
    }
    return false;
}

// The graph read back: its name and, for every drawn edge, the word the child
// node spells (letters from the root down) with the edge's weight.
struct Graph {
    bool ok = false;
    std::string name;
    std::map<std::string, std::string> weight_by_word;
};

Graph read_graph(const std::string& text) {
    Graph graph;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            return graph;  // every line ends with a line feed
        lines.push_back(text.substr(start, end - start));
    }
    std::size_t pos = 6;
    if (lines.size() < 2 || lines.front().compare(0, 6, "graph ") != 0 || !read_quoted(lines.front(), pos, graph.name) ||
        lines.front().substr(pos) != " {" || lines.back() != "}")
        return graph;
    std::map<std::string, std::string> word_of{};  // node id -> word
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string parent, child;
        pos = 0;
        if (!read_quoted(line, pos, parent) || line.compare(pos, 2, "--") != 0)
            return graph;
        pos += 2;
        if (!read_quoted(line, pos, child) || line.compare(pos, 8, "[weight=") != 0 ||
            line.compare(line.size() - 2, 2, "];") != 0)
            return graph;
        const std::string weight = line.substr(pos + 8, line.size() - pos - 10);
        // Node names: L<address>/"<letter>".
        const std::size_t slash = child.find('/');
        if (slash == std::string::npos || child.size() < slash + 3)
            return graph;
        const std::string letter = child.substr(slash + 2, child.size() - slash - 3);
        const bool from_root = parent.size() > 6 && parent.compare(parent.size() - 6, 6, "\"root\"") == 0;
        if (!from_root && word_of.count(parent) == 0)
            return graph;  // a parent is drawn before its children
        word_of[child] = (from_root ? "" : word_of[parent]) + letter;
        graph.weight_by_word[word_of[child]] = weight;
    }
    graph.ok = true;
    return graph;
}

const char* kWordList =
    "intro line\n"
    "== nouns ==\n"
    "  ab \n"
    "\tab\n"
    "ac\n"
    "ad\n"
    "ad\n"
    "ad  \n"
    "== nouns == again\n"
    "  \t \n"
    "zz\n"
    "== nouns ==\n"
    "never\n";

TEST(OrbellineProgram, FirstSectionAsAWeightedGraph) {
    TempDir dir;
    const std::string input = dir.write("words.txt", kWordList);
    const std::string output = dir.file("trie.dot");
    ProgramResult r = run({"-i", input, "-o", output, "-s", "== nouns", "-f", "7", "-F", "0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    Graph graph = read_graph(read_file(output));
    ASSERT_TRUE(graph.ok) << read_file(output);
    EXPECT_EQ(graph.name, "trie");
    // Of the root's 2 children both are drawn (int(2 * 0.5) + 1), of a's 3 the
    // two most travelled; weights are counts times 0.05 whatever -f and -F say.
    // The line holding the selector inside the section is stored too.
    const std::map<std::string, std::string> expected = {
        {"a", "0.3"}, {"ad", "0.15"}, {"ab", "0.1"}, {"=", "0.05"}, {"==", "0.05"}, {"== ", "0.05"},
        {"== n", "0.05"}, {"== no", "0.05"}, {"== nou", "0.05"}, {"== noun", "0.05"}, {"== nouns", "0.05"},
        {"== nouns ", "0.05"}, {"== nouns =", "0.05"}, {"== nouns ==", "0.05"}, {"== nouns == ", "0.05"},
        {"== nouns == a", "0.05"}, {"== nouns == ag", "0.05"}, {"== nouns == aga", "0.05"},
        {"== nouns == agai", "0.05"}, {"== nouns == again", "0.05"}};
    EXPECT_EQ(graph.weight_by_word, expected);
    EXPECT_NE(r.out.find("in section: true\nstore line: ab\nstore line: ab\n"), std::string::npos) << r.out;
    // The trace names the input file, whose temporary folder may hold any letters:
    // look for the stored line itself.
    EXPECT_EQ(r.out.find("store line: zz"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("store line: never"), std::string::npos) << r.out;
}

TEST(OrbellineProgram, ReversedLinesShareTheirEndings) {
    TempDir dir;
    const std::string input = dir.write("words.txt", "#\nab\ncb\n\n");
    ProgramResult r = run({"-i", input, "-o", dir.file("t.gv"), "-s", "#", "-r"});
    ASSERT_EQ(r.status, 0) << r.err;
    Graph graph = read_graph(read_file(dir.file("t.gv")));
    ASSERT_TRUE(graph.ok);
    EXPECT_EQ(graph.weight_by_word,
              (std::map<std::string, std::string>{{"b", "0.1"}, {"ba", "0.05"}, {"bc", "0.05"}}));

    // A selector line followed by an empty line, or no selector at all: an empty graph.
    const std::string empty_section = dir.write("e.txt", "#\n\nab\n");
    ASSERT_EQ(run({"-i", empty_section, "-o", dir.file("e.gv"), "-s", "#"}).status, 0);
    EXPECT_EQ(read_file(dir.file("e.gv")), "graph \"e\" {\n}\n");
}

TEST(OrbellineProgram, DotReadsTheGraph) {
    if (!quillan::exec_with_status("command -v dot").ok())
        GTEST_SKIP() << "dot (graphviz) is not installed; scripts/install-deps installs it";
    TempDir dir;
    const std::string input = dir.write("words.txt", "== x\nab\n\"q\\\n\n");
    const std::string output = dir.file("quote \"and\" slash.dot");
    ASSERT_EQ(run({"-i", input, "-o", output, "-s", "== x"}).status, 0);
    quillan::ExecResult drawn = quillan::exec_with_status("dot -Tplain " + quillan::shell_quote(output) + " 2>&1");
    EXPECT_TRUE(drawn.ok()) << drawn.output;
    EXPECT_EQ(drawn.output.compare(0, 6, "graph "), 0) << drawn.output;
}

TEST(OrbellineProgram, CommandLineChecks) {
    TempDir dir;
    const std::string input = dir.write("words.txt", "#\nab\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Description: Calculate the trie \n", ""},
        {{"-i", input, "-o", dir.file("o.gv")}, 10, "", "Option selection is missing!"},
        {{"-s", "#", "-o", dir.file("o.gv")}, 10, "", "Option input_filename is missing!"},
        {{"-i", dir.file("none"), "-o", dir.file("o.gv"), "-s", "#"}, 10, "File with name input_filename", ""},
        {{"-i", input, "-o", input, "-s", "#"}, 1, "", "is the input " + input},
        {{"-i", input, "-o", dir.file("none/o.gv"), "-s", "#"}, 1, "", dir.file("none/o.gv") + ": cannot be written"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(input), "#\nab\n");
}

}  // namespace
