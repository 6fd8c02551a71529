// The letter n-gram counter: counting words, the n-gram file, the driver's
// filters, and the program's command line.
#include <libxml++/libxml++.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tallowick/Tallowick.h"
#include "letterseq/MarkovParser.h"
#include "letterseq/Morvanel.h"
#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "tools/letter_model_fixtures.h"

namespace quillan {
namespace {

using test::ClassAttributes;
using test::model_index;
using test::run_program;
using test::unigram_characters;

// The bigram counts of a class as "xy" -> count.
std::map<std::string, int> bigrams_of(const MorvanelDataType& type) {
    // The training map is keyed by the earlier character, and each value points to an inner map
    // from the following character to its count. The helper flattens the two levels, so the word
    // "ab" yields "^A", "AB" and "B$". The casts keep one byte per character, which suits the
    // ASCII keys compared here; keys sharing a low byte would overwrite each other, not add up.
    std::map<std::string, int> bigrams;
    for (const auto& previous : type.map_train_bigrams)
        for (const auto& next : *previous.second)
            bigrams[std::string{static_cast<char>(previous.first), static_cast<char>(next.first)}] = next.second;
    return bigrams;
}

std::map<char, int> unigrams_of(const MorvanelDataType& type) {
    std::map<char, int> unigrams;
    for (const auto& unigram : type.map_train_unigrams)
        unigrams[static_cast<char>(unigram.first)] = unigram.second;
    return unigrams;
}

// Runs one word through counting, export and clearing. "ab" is counted in upper case between a
// start mark '^' and an end mark '$', giving the sequence ^ A B $ from which the expected entries
// follow.
TEST(TallowickCounting, NgramFileOfTheWordAb) {
    MorvanelDataType type;
    Tallowick counter;
    counter.count_ngrams_generic("ab", true, true, &type);
    std::ostringstream file;
    // The export writes to standard output as well as to the stream it is given, so capturing has
    // to begin before the call.
    testing::internal::CaptureStdout();
    counter.export_all_generic(file, &type);
    const std::string printed = testing::internal::GetCapturedStdout();

    // Each of the four symbols occurs once, so occ is 1/4 = 0.25 and locc is its natural
    // logarithm, -1.38629. From bigrams upwards occ is relative to the history: 'A' is followed by
    // 'B' once out of once, giving 1 and logarithm 0. Entries come in character code order, '$'
    // before the letters and '^' after them. The comparison is exact, down to the blanks before
    // line ends.
    EXPECT_EQ(file.str(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ngrams>\n"
              "<unigrams>\n"
              "<entry char=\"$\" occ=\"0.25\" locc=\"-1.38629\" />\n"
              "<entry char=\"A\" occ=\"0.25\" locc=\"-1.38629\" />\n"
              "<entry char=\"B\" occ=\"0.25\" locc=\"-1.38629\" />\n"
              "<entry char=\"^\" occ=\"0.25\" locc=\"-1.38629\" />\n"
              "</unigrams>\n"
              "<bigrams>\n"
              "<entry char=\"A\">\n  <subentry char=\"B\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "<entry char=\"B\">\n  <subentry char=\"$\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "<entry char=\"^\">\n  <subentry char=\"A\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "</bigrams>\n"
              "<trigrams>\n"
              "<entry string=\"AB\">\n  <subentry char=\"$\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "<entry string=\"^A\">\n  <subentry char=\"B\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "</trigrams>\n"
              "<tetragrams>\n"
              "<entry string=\"^AB\">\n  <subentry char=\"$\" occ=\"1\" locc=\"0\" /> \n</entry>\n"
              "</tetragrams>\n"
              "</ngrams>\n");
    // One "it->second" piece is printed per distinct unigram with no line break between them; the
    // total of 4 is the divisor behind the 0.25 above.
    EXPECT_NE(printed.find("it->second: 1it->second: 1it->second: 1it->second: 1total_chars: 4\n"),
              std::string::npos);

    // Counts add up over words, and emptying a class frees every inner map.
    counter.count_ngrams_generic("ab", true, true, &type);
    // The export in between leaves the raw counts alone: 1 from the first word plus 1 from the
    // second gives 2, not a sum that includes a relative frequency.
    EXPECT_EQ(bigrams_of(type).at("AB"), 2);
    // The inner bigram maps are reached through pointers, so clearing the outer map alone would
    // not release them.
    counter.delete_all_generic(&type);
    EXPECT_TRUE(type.map_train_unigrams.empty() && type.map_train_bigrams.empty() &&
                type.map_train_trigrams.empty() && type.map_train_tetragrams.empty());
}

// Compares whole maps, so an n-gram too many fails a case just as a missing one does. With both
// marks, n counted characters give n + 2 unigram occurrences and n + 1 bigrams: "o'neil" keeps
// five letters, hence seven and six, while a word with nothing left still gives "^$".
TEST(TallowickCounting, LetterFilter) {
    struct Case {
        std::string word;
        bool only_alphabetic;
        std::map<char, int> unigrams;
        std::map<std::string, int> bigrams;
    };
    const std::vector<Case> cases = {
        // The apostrophe is passed over: O and N become neighbours.
        {"o'neil", true, {{'^', 1}, {'O', 1}, {'N', 1}, {'E', 1}, {'I', 1}, {'L', 1}, {'$', 1}},
         {{"^O", 1}, {"ON", 1}, {"NE", 1}, {"EI", 1}, {"IL", 1}, {"L$", 1}}},
        {"a-b", true, {{'^', 1}, {'A', 1}, {'-', 1}, {'B', 1}, {'$', 1}}, {{"^A", 1}, {"A-", 1}, {"-B", 1}, {"B$", 1}}},
        // Both bytes of a letter e with acute accent are passed over.
        {"\xc3\xa9", true, {{'^', 1}, {'$', 1}}, {{"^$", 1}}},
        {"", true, {{'^', 1}, {'$', 1}}, {{"^$", 1}}},
        // Without the filter every byte counts.
        {"a'", false, {{'^', 1}, {'A', 1}, {'\'', 1}, {'$', 1}}, {{"^A", 1}, {"A'", 1}, {"'$", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // A fresh record for each case, because counts add up in whatever record is passed in.
        MorvanelDataType type;
        // The counts live in the record and not in the counter, so a temporary counter is enough.
        Tallowick().count_ngrams_generic(c.word, true, c.only_alphabetic, &type);
        EXPECT_EQ(unigrams_of(type), c.unigrams);
        EXPECT_EQ(bigrams_of(type), c.bigrams);
    }
}

// Without the letter filter, the two bytes of the accented letter are counted one by one, and
// neither is valid UTF-8 alone. '<', '&' and '"' would likewise break an attribute value if
// written raw. The test asks only that an XML parser accepts the result, not how the characters
// are represented.
TEST(TallowickCounting, NonAsciiBytesGiveAWellFormedFile) {
    MorvanelDataType type;
    Tallowick counter;
    counter.count_ngrams_generic("\xc3\xa9<&\"", false, false, &type);
    std::ostringstream file;
    testing::internal::CaptureStdout();
    counter.export_all_generic(file, &type);
    testing::internal::GetCapturedStdout();
    xmlpp::DomParser parser;
    EXPECT_NO_THROW(parser.parse_memory(file.str())) << file.str();
}

// What is counted is what the classifier reads back: white space in a
// counted word is written as references, which a reader does not turn into
// blanks.
TEST(TallowickCounting, CountedWhiteSpaceReadsBack) {
    MorvanelDataType type;
    Tallowick counter;
    counter.count_ngrams_generic("a\tb\rc", true, false, &type);
    std::ostringstream file;
    testing::internal::CaptureStdout();
    counter.export_all_generic(file, &type);
    testing::internal::GetCapturedStdout();
    xmlpp::DomParser parser;
    parser.parse_memory(file.str());
    MorvanelDataType read;
    // Reading fills map_unigrams and its siblings, which are separate from the map_train_ maps
    // that counting fills.
    Morvanel().parse_XML(parser.get_document()->get_root_node(), read.map_unigrams, read.map_bigrams,
                         read.map_trigrams, read.map_tetragrams);
    for (gunichar c : {gunichar('\t'), gunichar('\r'), gunichar('A'), gunichar('B')})
        EXPECT_EQ(read.map_unigrams.count(c), 1u) << c;
    // A blank here would mean that a tab or carriage return had been written literally and
    // normalised by the XML parser.
    EXPECT_EQ(read.map_unigrams.count(' '), 0u);
    // The maps read back are keyed the other way round from the training maps: the outer key is
    // the current character and the inner key the one before it. In the counted sequence '\t'
    // comes before 'B', so it is looked up under 'B'. The assertion guards the at() call that
    // follows.
    ASSERT_EQ(read.map_bigrams.count('B'), 1u);
    EXPECT_EQ(read.map_bigrams.at('B')->count('\t'), 1u);
    std::set<std::string> histories;
    for (gunichar current : read.map_tetragrams.keys())
        for (const auto& history : *read.map_tetragrams.find(current)->second)
            histories.insert(history.first.raw());
    // The sequence ^ A \t B \r C $ has seven symbols and so four tetragrams; each history is the
    // three characters before the current one. The last, "B\rC", leads to the end mark.
    EXPECT_EQ(histories, (std::set<std::string>{"^A\t", "A\tB", "\tB\r", "B\rC"}));
}

// Word lists in, n-gram files and the model index out; the model classifies.
TEST(TallowickProgram, WordListsToModelIndexThatClassifies) {
    test::TempDir dir;
    dir.write("nouns.txt", "dominus\nservus\n\nannus\nlupus\n^odd\n  amicus  \nquercus\n");
    dir.write("verbs.txt", "amare\nlaudare\nportare\nnarrare\nspectare\n");
    dir.write("ignore.txt", "quercus\n");
    const std::string index = dir.write(
        "train.xml", model_index({{{"name", "NN"}, {"source_filename", dir.file("nouns.txt")},
                                   {"dest_filename", dir.file("nn.ngrams.xml")}},
                                  {{"name", "V"}, {"source_filename", dir.file("verbs.txt")},
                                   {"dest_filename", dir.file("v.ngrams.xml")}}}));
    const auto result = run_program(
        "Tallowick", {"-x", index, "-I", dir.file("ignore.txt"), "-o", dir.file("model.xml")});
    ASSERT_EQ(result.status, 0) << result.err;

    // The ignored word (the only Q) and the line holding '^' are not counted.
    const std::set<std::string> nouns = unigram_characters(test::read_file(dir.file("nn.ngrams.xml")));
    // 'Q' occurs in no other noun, so its absence shows that "quercus" was left out.
    EXPECT_EQ(nouns.count("Q"), 0u);
    EXPECT_EQ(nouns.count("D"), 1u);
    // '^' is present as the start mark of the counted words.
    EXPECT_EQ(nouns.count("^"), 1u);

    xmlpp::DomParser dom_parser;
    // The order matters from here on: parse the index into records, initialise the classifier from
    // them, then classify. dom_parser owns the parsed document and must stay alive while its nodes
    // are read.
    MarkovParser parser;
    std::vector<MorvanelDataType*> records;
    MorvanelDataTypeHeader header;
    testing::internal::CaptureStdout();
    parser.parse_XML_data_type(parser.read_XML(dom_parser, dir.file("model.xml")), records, header);
    // The parser hands out raw pointers. They are taken over before the size assertion, which
    // returns from the test when it fails, and records goes on pointing at the same objects.
    std::vector<std::unique_ptr<MorvanelDataType>> owned(records.begin(), records.end());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->filename, dir.file("nn.ngrams.xml"));
    Morvanel morvanel;
    morvanel.init_ngrams_generic(records);
    testing::internal::GetCapturedStdout();
    Glib::ustring stem;
    // The result is the position of the best class in records: 0 for NN and 1 for V, in the order
    // of the index.
    EXPECT_EQ(morvanel.classify_lemma_generic("servus", false, records, stem), 0);
    EXPECT_EQ(morvanel.classify_lemma_generic("laudare", false, records, stem), 1);
}

// -e: WordNet classes leave out the evaluation words of their own class and
// the classes before them; word-list classes only the ignore list.
TEST(TallowickProgram, EvaluationModeFilters) {
    test::TempDir dir;
    // Each word starts with a letter found in neither of the others, so K, Z and X in an n-gram
    // file tell which words were counted. After filtering, A keeps kappa and xray, B keeps only
    // kappa, and C keeps only zulu.
    const std::string wordnet = dir.write(
        "data.tiny", "  1 licence line\n"
                     "00000001 03 n 03 kappa 0 zulu 0 xray 0 000 | three words\n");
    dir.write("eval_a.txt", "zulu\n");
    dir.write("eval_b.txt", "xray\n");
    dir.write("eval_c.txt", "");
    dir.write("list.txt", "kappa\nzulu\n");
    dir.write("ignore.txt", "kappa\n");
    // The order of the classes is part of the test: B must also drop the evaluation word of A,
    // while A keeps that of B. With -e the n-grams go to training_ignore_filename, so no
    // dest_filename is given.
    const std::string index = dir.write(
        "train.xml",
        model_index({{{"name", "A"}, {"source_filename", wordnet}, {"source_data_type", "wordnet"},
                      {"eval_filename", dir.file("eval_a.txt")}, {"training_ignore_filename", dir.file("a.xml")}},
                     {{"name", "B"}, {"source_filename", wordnet}, {"source_data_type", "wordnet"},
                      {"eval_filename", dir.file("eval_b.txt")}, {"training_ignore_filename", dir.file("b.xml")}},
                     {{"name", "C"}, {"source_filename", dir.file("list.txt")},
                      {"eval_filename", dir.file("eval_c.txt")}, {"training_ignore_filename", dir.file("c.xml")}}}));
    const auto result = run_program("Tallowick", {"-e", "-x", index, "-I", dir.file("ignore.txt")});
    ASSERT_EQ(result.status, 0) << result.err;

    const auto letters = [&](const std::string& name) { return unigram_characters(test::read_file(dir.file(name))); };
    EXPECT_EQ(letters("a.xml").count("Z"), 0u);  // its own evaluation word
    EXPECT_EQ(letters("a.xml").count("X"), 1u);  // a later class's evaluation word stays
    EXPECT_EQ(letters("a.xml").count("K"), 1u);  // the ignore list does not filter WordNet classes
    // Counts cannot be negative, so a sum of 0 means that both letters are absent: Z through the
    // earlier class A, X through B's own evaluation list.
    EXPECT_EQ(letters("b.xml").count("Z") + letters("b.xml").count("X"), 0u);
    EXPECT_EQ(letters("c.xml").count("K"), 0u);  // the ignore list filters word lists
    EXPECT_EQ(letters("c.xml").count("Z"), 1u);  // evaluation words do not
}

TEST(TallowickProgram, CommandLineErrors) {
    test::TempDir dir;
    dir.write("words.txt", "ab\n");
    const std::string good = dir.write(
        "good.xml", model_index({{{"name", "X"}, {"source_filename", dir.file("words.txt")},
                                  {"dest_filename", dir.file("out.xml")}}}));
    const std::string missing_source = dir.write(
        "missing.xml", model_index({{{"name", "X"}, {"source_filename", dir.file("nowhere.txt")},
                                     {"dest_filename", dir.file("out.xml")}}}));
    // Source and destination are the same file, so the program has to refuse before it opens the
    // output, or the word list would be lost.
    const std::string overwrite = dir.write(
        "overwrite.xml", model_index({{{"name", "X"}, {"source_filename", dir.file("words.txt")},
                                       {"dest_filename", dir.file("words.txt")}}}));
    const std::string unwritable = dir.write(
        "unwritable.xml", model_index({{{"name", "X"}, {"source_filename", dir.file("words.txt")},
                                        {"dest_filename", dir.file("no-folder/out.xml")}}}));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // in standard error, or standard output for -h
    };
    // A missing mandatory option ends with 10, other failures with 1, and help with 0 even when
    // further options are given. The index "good" fails under -e because it names only a
    // dest_filename, which that mode does not fall back on.
    const std::vector<Case> cases = {
        {{}, 10, "Option xml_markov_filename is missing!"},
        {{"-h", "-x", good}, 0, "-e (--eval_mode)"},
        {{"-x", missing_source}, 1, "nowhere.txt"},
        {{"-x", overwrite}, 1, "is the input"},
        {{"-x", dir.file("absent.xml")}, 1, "absent.xml"},
        {{"-x", good, "-e"}, 1, "names no output file (training_ignore_filename)"},
        {{"-x", unwritable}, 1, dir.file("no-folder/out.xml") + ": cannot be written"},
    };
    for (const Case& c : cases) {
        // back() on an empty vector is undefined, so the case without arguments gets its own
        // label.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
        const auto result = run_program("Tallowick", c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE((c.status == 0 ? result.out : result.err).find(c.message), std::string::npos)
            << result.out << result.err;
    }
    // No case may leave an output behind: "good" is used only with -h and with the refused -e, and
    // the run with the missing source must stop without creating the file.
    EXPECT_FALSE(file_exists(dir.file("out.xml")));
    EXPECT_EQ(test::read_file(dir.file("words.txt")), "ab\n");
}

}  // namespace
}  // namespace quillan
