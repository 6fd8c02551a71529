#include "crf/escape.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crf/data_reader.h"

namespace quillan::crf {
namespace {

TEST(EscapeField, EscapesTheSpecialCharacters) {
    struct Case {
        std::string text, escaped;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain", "plain"},
        {"abcd:\\de", "abcd\\:\\\\de"},
        {"::", "\\:\\:"},
        {"\\", "\\\\"},
        {"a\tb", "a\\tb"},
        {"a\nb\r", "a\\nb\\r"},
        {"w[0]=x:1", "w[0]=x\\:1"},
        {"\xc3\xa6gr\xc4\xab", "\xc3\xa6gr\xc4\xab"},  // beyond ASCII: copied
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_field(c.text), c.escaped) << c.text;
        EXPECT_EQ(unescape_field(c.escaped), c.text) << c.escaped;
    }
}

// A label alone on a line (tag output) stays on one line, comes back through
// unescape_field, and is never empty, since an empty line ends a sequence there.
TEST(EscapeLabelLine, OneLabelIsAlwaysOneNonEmptyLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"B-NP", "B-NP"},
        {"a\nb", "a\\nb"},
        {"a\r\n", "a\\r\\n"},
        {"x:y\\", "x:y\\\\"},
        {"\\n", "\\\\n"},
        {"tab\there", "tab\there"},
    };
    for (const auto& [label, line] : cases) {
        EXPECT_EQ(escape_label_line(label), line) << label;
        EXPECT_EQ(unescape_field(line), label) << line;
    }
    EXPECT_EQ(escape_label_line(""), "\\e");
    // No label escapes to what stands for the empty one.
    EXPECT_EQ(escape_label_line("\\e"), "\\\\e");
}

TEST(EscapeField, UnknownEscapesAndATrailingBackslashStayAsTheyAre) {
    EXPECT_EQ(unescape_field("a\\xb"), "a\\xb");
    EXPECT_EQ(unescape_field("end\\"), "end\\");
}

// Any text, escaped as a label and as an attribute name (with and without a weight),
// comes back unchanged through the training-file reader.
TEST(EscapeField, AnyTextRoundTripsThroughTheReader) {
    std::vector<std::string> texts = {":", "\\", "\t", "\n", "\r\n", "a:1", "a:1.5", "x\\:2", "1:2:3", ":5",
                                      "\\:", "__EOS__x", "-3", "a:b:c:", "  spaced  "};
    std::mt19937 rng(7);
    const std::string alphabet = "ab:\\\t\n\r019.e-+ ";
    for (int i = 0; i < 300; ++i) {
        std::string s;
        size_t n = 1 + rng() % 12;
        for (size_t k = 0; k < n; ++k)
            s += alphabet[rng() % alphabet.size()];
        texts.push_back(s);
    }
    for (const auto& text : texts) {
        std::string line = escape_field(text) + "\t" + escape_field(text) + "\t" + escape_field(text) + ":2.5\t\n";
        std::istringstream in(line);
        int sequences = 0;
        DataReader::read(in, [&](const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items) {
            ++sequences;
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0], text);
            ASSERT_EQ(items[0].size(), 2u);
            EXPECT_EQ(items[0][0].attr, text);
            EXPECT_EQ(items[0][0].value, 1.0);
            EXPECT_EQ(items[0][1].attr, text);
            EXPECT_EQ(items[0][1].value, 2.5);
        });
        EXPECT_EQ(sequences, 1) << escape_field(text);
    }
}

}  // namespace
}  // namespace quillan::crf
