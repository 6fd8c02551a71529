/*
 * Checks how training text becomes labelled sequences: where sequences end, which lines are
 * refused, and how one line splits into a label and weighted attributes. Most tests feed a string
 * through read_text, which collects what the reader's callback delivers, and then compare sequence
 * lengths or single items. The weight rules are tested on parse_attribute directly, without a
 * surrounding line. Table cases carry a name or their field into the failure message, so a failing
 * row can be recognised.
 */
#include "crf/data_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quillan::crf {
namespace {

using namespace std::string_literals;

// labels[i] and sequences[i] belong together, as one callback fills both.
struct Read {
    std::vector<CRFSuite::StringList> labels;
    std::vector<CRFSuite::ItemSequence> sequences;
    ReadSummary summary;
};

// The callback copies both lists, so the result does not depend on the reader's own buffers. A
// DataError passes through to the caller, and the sequences collected until then are lost with it.
Read read_text(const std::string& text) {
    Read r;
    std::istringstream in(text);
    r.summary = DataReader::read(in, [&](const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items) {
        r.labels.push_back(labels);
        r.sequences.push_back(items);
    });
    return r;
}

std::vector<size_t> lengths(const Read& r) {
    std::vector<size_t> out;
    for (const auto& s : r.sequences)
        out.push_back(s.size());
    return out;
}

TEST(DataReader, SequencesEndAtEmptyLinesAtEndOfSequenceItemsAndAtTheEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> lengths;
    };
    // Each row lists the expected items per sequence. In the second, the marker on B closes a
    // sequence of two, C opens and closes its own, and D is ended by the end of the text: 2, 1, 1.
    // A marker followed by an empty line must not add an empty sequence, nor must a run of empty
    // lines.
    const std::vector<Case> cases = {
        {"empty lines", "A\ta\nB\tb\n\nC\tc\n", {2, 1}},
        {"__EOS__ without empty lines", "A\t__BOS__\ta\t\nB\tb\t__EOS__\t\nC\t__BOS__\t__EOS__\t\nD\td\n", {2, 1, 1}},
        {"__EOS__ followed by an empty line", "A\ta\t__EOS__\t\n\nB\tb\t__EOS__\t\n\n", {1, 1}},
        {"runs of empty lines", "\n\nA\ta\n\n\n\nB\tb\n\n", {1, 1}},
        {"CRLF line ends", "A\ta\r\nB\tb\r\n\r\nC\tc\r\n", {2, 1}},
        {"no final line feed", "A\ta\nB\tb", {2}},
        {"nothing", "", {}},
        {"the marker with a weight", "A\t__EOS__:0.5\nB\tb\n", {1, 1}},
        {"a longer name is no marker", "A\t__EOS__x\nB\tb\n", {2}},
        {"a line of blanks is an empty line", "A\ta\n  \t \nB\tb\n\t\r\nC\tc\n", {1, 1, 1}},
    };
    for (const auto& c : cases) {
        Read r = read_text(c.text);
        EXPECT_EQ(lengths(r), c.lengths) << c.name;
    }
}

// Text that is not UTF-8, or holds a NUL byte, is refused with its line
// number; nothing of the sequence it stands in is handed on.
TEST(DataReader, RefusesLinesThatAreNotUtf8OrHoldANul) {
    struct Case {
        const char* name;
        std::string text;
        size_t line;
    };
    // The expected line counts from 1 and includes empty lines, so the text with two empty lines
    // before its bad one fails at 4. The NUL rows need the s suffix: a plain literal converted to
    // std::string would stop at the NUL and hide the fault being tested.
    const std::vector<Case> cases = {
        {"a stray continuation byte", "A\ta\nB\tb\x80\n", 2},
        {"a Latin-1 letter", "A\tw=caf\xe9\n", 1},
        {"a cut sequence at the end", "A\ta\n\nB\tb\xc3", 3},
        {"an overlong form", "A\ta\nB\t\xc0\xaf\n", 2},
        {"a surrogate", "A\t\xed\xa0\x80\n", 1},
        {"beyond U+10FFFF", "A\ta\n\n\nB\t\xf4\x90\x80\x80\n", 4},
        {"a NUL in an attribute", "A\ta\nB\tb\0c\n"s, 2},
        {"a NUL in a label", "A\0\ta\n"s, 1},
    };
    for (const auto& c : cases) {
        try {
            Read r = read_text(c.text);
            ADD_FAILURE() << c.name << ": read " << r.sequences.size() << " sequences";
        } catch (const DataError& e) {
            EXPECT_EQ(e.line(), c.line) << c.name;
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }
    // Valid UTF-8 of every length passes.
    Read r = read_text("\xc3\xa9\tw=\xe2\x82\xac\t\xf0\x9f\x98\x80\n");
    // An assertion, not an expectation, since the next line indexes the first sequence.
    ASSERT_EQ(r.labels.size(), 1u);
    EXPECT_EQ(r.labels[0][0], "\xc3\xa9");
}

TEST(DataReader, LabelsAndAttributesOfALine) {
    // In the text itself the backslashes are single: \: stands for a literal colon, so the label
    // reads B:NP and no weight is split off there.
    Read r = read_text("B\\:NP\tw[0]=a\\:b\t\tpos=NN:2\tscore:-1.5e-1\tx:y\t\n");
    ASSERT_EQ(r.sequences.size(), 1u);
    EXPECT_EQ(r.labels[0][0], "B:NP");
    const CRFSuite::Item& item = r.sequences[0][0];
    ASSERT_EQ(item.size(), 4u);  // the empty fields are skipped
    EXPECT_EQ(item[0].attr, "w[0]=a:b");
    EXPECT_EQ(item[0].value, 1.0);
    EXPECT_EQ(item[1].attr, "pos=NN");
    EXPECT_EQ(item[1].value, 2.0);
    EXPECT_EQ(item[2].attr, "score");
    // Compared exactly, so the conversion has to give the double nearest to -0.15.
    EXPECT_EQ(item[2].value, -0.15);
    EXPECT_EQ(item[3].attr, "x:y");
    EXPECT_EQ(item[3].value, 1.0);
    EXPECT_EQ(r.summary.items, 1u);
    EXPECT_EQ(r.summary.sequences, 1u);
}

TEST(DataReader, AColonIsAWeightSeparatorOnlyBeforeANumber) {
    struct Case {
        std::string field, name;
        double value;
    };
    // Only the last colon can separate a weight: a:b:3 gives a:b with 3, while a:3:b keeps its
    // whole name and the weight 1. What follows must be a plain finite decimal, which rules out
    // nan, hex, a leading blank and the overflowing 1e999. Backslashes resolve from the left: \\:4
    // is a backslash with weight 4, but in a\\\:4 the third one escapes the colon.
    const std::vector<Case> cases = {
        {"a:2", "a", 2.0},          {"a:+2", "a", 2.0},         {"a:.5", "a", 0.5},
        {"a:1e3", "a", 1000.0},     {"a:b:3", "a:b", 3.0},      {"a:3:b", "a:3:b", 1.0},
        {"a\\:3", "a:3", 1.0},      {"a:", "a:", 1.0},          {"a:nan", "a:nan", 1.0},
        {"a:inf", "a:inf", 1.0},    {"a:0x10", "a:0x10", 1.0},  {"a:1e999", "a:1e999", 1.0},
        {"a: 1", "a: 1", 1.0},      {"a:-", "a:-", 1.0},        {"a:+-1", "a:+-1", 1.0},
        {"a:1.", "a", 1.0},         {"\\\\:4", "\\", 4.0},      {"a\\\\\\:4", "a\\:4", 1.0},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a weight left from the row before cannot make a default of 1 fail
        // or pass by accident.
        CRFSuite::Attribute a;
        parse_attribute(c.field, a);
        EXPECT_EQ(a.attr, c.name) << c.field;
        EXPECT_EQ(a.value, c.value) << c.field;
    }
}

TEST(DataReader, ALineWithoutAttributesIsAnItemWithoutAttributes) {
    Read r = read_text("NN\nVB\t\t\n");
    // One sequence of two items: a line with just a label still counts as an item and does not end
    // the sequence.
    ASSERT_EQ(lengths(r), std::vector<size_t>{2});
    EXPECT_EQ(r.labels[0], (CRFSuite::StringList{"NN", "VB"}));
    EXPECT_TRUE(r.sequences[0][0].empty());
    EXPECT_TRUE(r.sequences[0][1].empty());
}

}  // namespace
}  // namespace quillan::crf
