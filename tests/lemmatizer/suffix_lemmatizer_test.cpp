// Quillan's own lemmatizer: the answers of the shell stand-in
// tools/standins/lemmatizer-standin, for the demo's lists and for lists of
// every odd shape.
#include "lemmatizer/suffix_lemmatizer.h"
#include "lemmatizer_test_support.h"
#include "util/process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillan {
namespace {

using test::TempDir;

std::string standin() { return test::standins_dir() + "/lemmatizer-standin"; }

// What the shell stand-in prints for these files and numbers.
std::string standin_output(const std::string& words, const std::string& lemmas, const std::string& rules,
                           const std::string& min_stem, const std::string& max_candidates) {
    const ExecResult result = exec_with_status(shell_quote(standin()) + " " + shell_quote(words) + " " +
                                               shell_quote(lemmas) + " " + shell_quote(rules) + " " +
                                               shell_quote(min_stem) + " " + shell_quote(max_candidates) + " x");
    EXPECT_EQ(result.exit_status, 0);
    return result.output;
}

std::string own_output(const std::string& words, const std::string& lemmas, const std::string& rules,
                       const std::string& min_stem, const std::string& max_candidates) {
    SuffixLemmatizer lemmatizer;
    std::string unreadable;
    EXPECT_TRUE(lemmatizer.load(lemmas, rules, unreadable)) << unreadable;
    return lemmatizer.answer_all(test::read_file(words), std::strtod(min_stem.c_str(), nullptr),
                                 std::strtod(max_candidates.c_str(), nullptr));
}

TEST(SuffixLemmatizer, AnswersAsTheDocumentationSays) {
    TempDir dir;
    const std::string lemmas = dir.write("lemmas", "# comment line\nrosa rosam rosae\nRoma\nservus servi\n"
                                                   "amo\namor\nservus servi\n");
    const std::string rules = dir.write("rules", "am a 3\nae a\nos us 0.5\ni us 2\nor o\n- -\nor or 0\n");
    SuffixLemmatizer lemmatizer;
    std::string unreadable;
    ASSERT_TRUE(lemmatizer.load(lemmas, rules, unreadable));
    const struct {
        const char* word;
        const char* line;
    } cases[] = {
        {"rosam", "rosam rosa||1.000000\n"},            // a known form: its lemmas
        {"servi", "servi servus||1.000000\n"},          // a pair listed twice counts once
        {"romam", "romam Roma||1.000000\n"},            // case-blind, written as listed
        // "or o" weighs 1 + 2 (no weight), "- -" 1 + 0; "or or 0" gives amor
        // again (a weight of 0 is none), which counts once.
        {"amor", "amor amo||0.750000 amor||0.250000\n"},
        {"servos", "servos servus||1.000000\n"},
        {"xyz", "xyz xyz||0.100000\n"},                 // no lemma of the list: rules unfiltered
        {"ab", "ab ab||0.100000\n"},                    // the empty ending leaves a stem of 2
        {"a", "a\n"},                                   // no rule leaves a stem of 2
        {"rosam\r", "rosam rosa||1.000000\n"},          // a carriage return at the end is dropped
        {"", ""},                                       // an empty line gives nothing
    };
    for (const auto& c : cases) {
        std::string out;
        lemmatizer.answer(c.word, 2, 5, out);
        EXPECT_EQ(out, c.line) << c.word;
    }
    std::string out;
    lemmatizer.answer("amor", 2, 1, out);
    EXPECT_EQ(out, "amor amo||1.000000\n") << "at most MAX_CANDIDATES";
    EXPECT_FALSE(lemmatizer.load(dir.file("missing"), rules, unreadable));
    EXPECT_EQ(unreadable, dir.file("missing"));
    EXPECT_FALSE(lemmatizer.load(lemmas, dir.path(), unreadable)) << "a directory is not a list";
    EXPECT_EQ(unreadable, dir.path());
}

// The demo's lists, over forms of every ending.
TEST(SuffixLemmatizer, GivesTheStandInsAnswersForTheDemosLists) {
    TempDir dir;
    const std::string words = dir.write("words", "servum\nservorum\namavit\namaverunt\nrosis\nfortissimis\n"
                                                 "bene\nceleriter\ncum\nquae\nxyzzy\nmiles\nmilitibus\n"
                                                 "dixerunt\nfecisse\nGalliae\nbelgae\n");
    const std::string folder = test::source_dir() + "/data/demo/lemmatizer/";
    for (const char* pos : {"NN", "V", "ADJ", "ADV", "CON", "PRO"}) {
        const std::string lemmas = folder + pos + ".lemmas.txt";
        const std::string rules = folder + pos + ".rules.txt";
        EXPECT_EQ(own_output(words, lemmas, rules, "2", "5"), standin_output(words, lemmas, rules, "2", "5")) << pos;
    }
}

// A small generator of lists of every odd shape: non-ASCII and upper-case
// letters, "#", "-", carriage returns and the awk key separator inside
// fields, weights that are hexadecimal, infinite, not a number or not a
// number at all, repeated pairs, comments, blank lines, a missing last line
// feed, and odd shortest stems and candidate counts.
class OddLists {
public:
    explicit OddLists(std::uint64_t seed) : m_state(seed) {}

    std::string word(int longest) {
        static const char* const pieces[] = {"a", "b", "c", "e", "i", "o",  "u",  "s",  "t",  "m",      "n",
                                             "r", "A", "B", "S", "#", "-", "\xc3\xa4", "\xc3\x84", "x\r", "\x1c"};
        std::string w;
        const int n = 1 + static_cast<int>(below(static_cast<std::uint64_t>(longest)));
        for (int i = 0; i < n; ++i)
            w += pieces[below(std::size(pieces))];
        return w;
    }
    std::string weight() {
        static const char* const weights[] = {"0.5", "1",   "0",    "-1", "0x10",  "inf",    "nan",
                                              "1e3", ".25", "abc", "2.5x", "1e400", "0.9474", "0.0625"};
        return weights[below(std::size(weights))];
    }
    std::string separator() { return below(2) ? " " : (below(2) ? "\t" : " \t "); }
    std::uint64_t below(std::uint64_t n) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state % n;
    }

private:
    std::uint64_t m_state;
};

TEST(SuffixLemmatizer, GivesTheStandInsAnswersForListsOfEveryShape) {
    TempDir dir;
    OddLists odd(0x9E3779B97F4A7C15ull);
    const std::pair<const char*, const char*> numbers[] = {{"2", "5"}, {"0", "3"}, {"1", "2.5"}, {"3", "0"},
                                                           {"-1", "1"}, {"x", "5"}, {"2", "nan"}};
    for (int round = 0; round < 60; ++round) {
        std::string lemmas, rules, words;
        const auto lemma_lines = odd.below(30);
        for (std::uint64_t i = 0; i < lemma_lines; ++i) {
            std::string line = odd.word(6);
            for (auto forms = odd.below(5); forms > 0; --forms)
                line += odd.separator() + odd.word(6);
            lemmas += line + (odd.below(4) == 0 ? "\r" : "") + "\n";
        }
        if (odd.below(3) == 0)
            lemmas += "# comment x y\n\n";
        for (auto n = odd.below(40); n > 0; --n) {
            std::string line = odd.below(5) == 0 ? "-" : odd.word(3);
            if (odd.below(10) != 0)
                line += odd.separator() + (odd.below(5) == 0 ? "-" : odd.word(2));
            if (odd.below(10) < 7)
                line += odd.separator() + odd.weight();
            rules += line + "\n";
        }
        for (auto n = odd.below(20); n > 0; --n)
            words += odd.word(8) + "\n";
        words += "\n\r\nab\r\nrosam\n";
        if (odd.below(2) == 0 && !lemmas.empty())
            lemmas.pop_back();  // no line feed after the last line
        const std::string lemma_file = dir.write("lemmas", lemmas);
        const std::string rule_file = odd.below(20) == 0 ? lemma_file : dir.write("rules", rules);
        const std::string word_file = dir.write("words", words);
        const auto& [min_stem, max_candidates] = numbers[odd.below(std::size(numbers))];
        ASSERT_EQ(own_output(word_file, lemma_file, rule_file, min_stem, max_candidates),
                  standin_output(word_file, lemma_file, rule_file, min_stem, max_candidates))
            << "round " << round << "\nlemmas:\n" << lemmas << "\nrules:\n" << rules << "\nwords:\n" << words;
    }
}

}  // namespace
}  // namespace quillan
