// The evaluation word lists: the random draw, the lists written per class,
// the default number of words, and the program's configuration file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvanelEvaluationSetCreator/MorvanelEvaluationSetCreator.h"
#include "support/test_support.h"
#include "tools/letter_model_fixtures.h"
#include "util/env_guard.h"

namespace quillan {
namespace {

using test::model_index;
using test::run_program;

// The draw as a plain list: take the word at rand() % length out of it.
std::set<std::string> reference_select(int n, const std::set<std::string>& candidates,
                                       const std::set<std::string>& other) {
    // Copying from a set gives ascending order, so a given sequence of rand() values leads to the
    // same words on every call.
    std::vector<std::string> list(candidates.begin(), candidates.end());
    std::set<std::string> selected;
    // Stops at n words or when the list runs out, which also keeps the modulo below from dividing
    // by zero. An n of 0 makes no draw at all.
    while (static_cast<int>(selected.size()) < n && !list.empty()) {
        const std::size_t j = static_cast<std::size_t>(std::rand()) % list.size();
        const std::string word = list[j];
        // The word leaves the list before it is checked against other, so a rejected word still
        // costs one rand() call and cannot come up again. With w0, w1, w10 and a random value of
        // 7, 7 % 3 = 1 takes w1, and the next draw is modulo 2.
        list.erase(list.begin() + static_cast<long>(j));
        if (other.count(word) == 0)
            selected.insert(word);
    }
    return selected;
}

TEST(EvaluationSetCreator, DrawKeepsThePlainListsPicks) {
    std::set<std::string> candidates;
    std::set<std::string> other;
    // Multiples of 3 from 0 to 498 are 167 words, all excluded, which leaves 333 of the 500 to
    // select.
    for (int i = 0; i < 500; ++i) {
        candidates.insert("w" + std::to_string(i));
        if (i % 3 == 0)
            other.insert("w" + std::to_string(i));
    }
    // 333 uses up the selectable words exactly; 400 asks for more than there are and must end with
    // 333.
    for (int n : {0, 1, 40, 333, 400}) {
        SCOPED_TRACE(n);
        std::srand(7);
        const std::set<std::string> expected = reference_select(n, candidates, other);
        // The reference draw has used up random values, so the seed is set again; select must then
        // consume the same sequence in the same way to give equal sets.
        std::srand(7);
        std::set<std::string> selected;
        MorvanelEvaluationSetCreator().select(n, candidates, selected, {&other});
        EXPECT_EQ(selected, expected);
        EXPECT_EQ(selected.size(), std::min<std::size_t>(static_cast<std::size_t>(n), 333u));
    }
}

// Two source lists that share one word, and an index naming for each class its source and the
// evaluation list to be written. The evaluation lists do not exist until the program has run.
struct Index {
    test::TempDir dir;
    std::string path;
    Index() {
        std::string a;
        // 1500 words exceed the default of 1000, so the program has to choose among them.
        for (int i = 0; i < 1500; ++i)
            a += "a" + std::to_string(1000 + i) + "\n";
        dir.write("a.txt", a + "shared\n");
        // b2 stands before b1 so that an ascending result cannot come from merely keeping the
        // source order.
        dir.write("b.txt", "shared\nb2\nb1\n");
        path = dir.write("index.xml",
                         model_index({{{"name", "A"}, {"source_filename", dir.file("a.txt")},
                                       {"eval_filename", dir.file("eval_a.txt")}},
                                      {{"name", "B"}, {"source_filename", dir.file("b.txt")},
                                       {"eval_filename", dir.file("eval_b.txt")}}}));
    }
    // Splits the file at line feeds. An empty file gives no words, and text after the last line
    // feed is dropped.
    std::vector<std::string> list(const std::string& name) const {
        std::vector<std::string> words;
        std::string text = test::read_file(dir.file(name));
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            words.push_back(text.substr(start, end - start));
        return words;
    }
};

TEST(EvaluationSetCreator, ListsHoldWordsOfOneClassOnly) {
    Index index;
    const auto result = run_program("MorvanelEvaluationSetCreator", {"-x", index.path});
    ASSERT_EQ(result.status, 0) << result.err;
    // The default number of words, printed once per class.
    EXPECT_NE(result.out.find("1000\n1000\n"), std::string::npos) << result.out;
    const std::vector<std::string> a = index.list("eval_a.txt");
    EXPECT_EQ(a.size(), 1000u);
    // "shared" is in both sources and so belongs to neither list.
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).count("shared"), 0u);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    // Fewer exclusive words than asked for: all of them, ascending.
    EXPECT_EQ(index.list("eval_b.txt"), (std::vector<std::string>{"b1", "b2"}));

    // A second run must draw the same 1000 of 1500 words, so the result may not depend on a seed
    // that changes between runs.
    const std::string first_a = test::read_file(index.dir.file("eval_a.txt"));
    ASSERT_EQ(run_program("MorvanelEvaluationSetCreator", {"-x", index.path}).status, 0);
    EXPECT_EQ(test::read_file(index.dir.file("eval_a.txt")), first_a);

    // The earlier runs left 1000 words in this file; an empty list shows that it is overwritten
    // even when nothing is drawn.
    ASSERT_EQ(run_program("MorvanelEvaluationSetCreator", {"-x", index.path, "-n", "0"}).status, 0);
    EXPECT_TRUE(index.list("eval_a.txt").empty());

    const auto usage = run_program("MorvanelEvaluationSetCreator", {"-h"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_NE(usage.out.find("(default: 1000)"), std::string::npos) << usage.out;
}

TEST(EvaluationSetCreator, ConfigurationFileAndMissingInputs) {
    Index index;
    const std::string home = index.dir.path() + "/home";
    index.dir.write("home/.tessivane.cfg", "general = { wordnet_directory = \"/nowhere\" ; }\n");
    {
        // The guard must exist before the runs, and the block limits HOME to them. The first file
        // parses, and its nonexistent folder does not stop the program; the second lacks a value
        // and ends with status 1, naming file and line.
        test::EnvGuard guard("HOME", home);
        EXPECT_EQ(run_program("MorvanelEvaluationSetCreator", {"-x", index.path, "-n", "1"}).status, 0);
        index.dir.write("home/.tessivane.cfg", "general = { wordnet_directory = ; }\n");
        const auto broken = run_program("MorvanelEvaluationSetCreator", {"-x", index.path});
        EXPECT_EQ(broken.status, 1);
        EXPECT_NE(broken.err.find(home + "/.tessivane.cfg, line 1"), std::string::npos) << broken.err;
    }
    {
        // The broken file is still on disk, so status 0 here shows that it is not read when HOME
        // is unset.
        test::EnvGuard guard("HOME", std::nullopt);
        EXPECT_EQ(run_program("MorvanelEvaluationSetCreator", {"-x", index.path, "-n", "1"}).status, 0);
    }
    const auto missing = run_program("MorvanelEvaluationSetCreator", {});
    EXPECT_EQ(missing.status, 10);
    EXPECT_NE(missing.err.find("Option xml_markov_filename is missing!"), std::string::npos);
    // This message is expected on standard output, whereas the one for the missing option above
    // goes to standard error.
    const auto absent = run_program("MorvanelEvaluationSetCreator", {"-x", index.dir.file("absent.xml")});
    EXPECT_EQ(absent.status, 10);
    EXPECT_NE(absent.out.find("does not exist!"), std::string::npos);

    // These steps spoil the fixture's sources, so they come last. The emptied a.txt can still be
    // read, while the removed b.txt cannot, and the error must name it.
    index.dir.write("a.txt", "");
    std::remove(index.dir.file("b.txt").c_str());
    const auto unreadable = run_program("MorvanelEvaluationSetCreator", {"-x", index.path});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("b.txt"), std::string::npos) << unreadable.err;
}

}  // namespace
}  // namespace quillan
