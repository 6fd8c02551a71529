// XML escaping, request parameters, edit distance, search and replacement,
// and the small utilities.
#include <gtest/gtest.h>

#include <libxml++/libxml++.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/common_utils.h"

using namespace quillan;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Pins the text helpers to literal inputs and results. The table tests loop over rows and use
// EXPECT with the row's input in the message, so one broken row is named and the later ones still
// run. No test depends on another. Calls that print run between a capture of standard output and
// its release, and the comparison that writes files gets a temporary directory.
TEST(XmlEscape, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text äöü", "plain text äöü"},
        {"a & b", "a &amp; b"},
        {"x &amp; y", "x &amp; y"},
        {"&lt;&gt;&quot;&apos;", "&lt;&gt;&quot;&apos;"},
        {"&#38; &#x26; &#x10FFFF; &#9;", "&#38; &#x26; &#x10FFFF; &#9;"},
        {"&38;", "&amp;38;"},                 // not a reference: no name, no '#'
        {"&foo;", "&amp;foo;"},               // undeclared entity
        {"& amp;", "&amp; amp;"},             // blank inside
        {"&amp", "&amp;amp"},                 // no ';'
        {"&#;", "&amp;#;"},                   // no digits
        {"&#x;", "&amp;#x;"},
        {"&#X26;", "&amp;#X26;"},             // XML wants a small x
        {"&#0;", "&amp;#0;"},                 // not a legal XML character
        {"&#1;", "&amp;#1;"},
        {"&#xD800;", "&amp;#xD800;"},         // a surrogate
        {"&#x110000;", "&amp;#x110000;"},     // beyond Unicode
        {"&#99999999999999999999;", "&amp;#99999999999999999999;"},
        {"&#00000000000065;", "&#00000000000065;"},  // leading zeros are legal
        {"<a href=\"x\">it's</a>", "&lt;a href=&quot;x&quot;&gt;it&apos;s&lt;/a&gt;"},
        {"&", "&amp;"},
        {"&&amp;", "&amp;&amp;"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(xml_escape(Glib::ustring(text)).raw(), expected) << "'" << text << "'";
}

TEST(XmlEscape, EscapedTextParsesBackToTheInput) {
    // Mixes bare special characters, two look-alikes that are no references (&38; and &foo;) and
    // two real references, so both the escaping and the keeping of '&' are tried in one string.
    const std::string text = "a & b < c > d \" e ' f &38; &foo; &amp; &#x26; ä";
    xmlpp::DomParser parser;
    // The same escaped text stands in a quoted attribute and in element content. A quote left bare
    // would end the attribute and a bare '<' would open a tag, and either would make the parse
    // throw.
    parser.parse_memory("<r a=\"" + xml_escape(Glib::ustring(text)).raw() + "\">" +
                        xml_escape(Glib::ustring(text)).raw() + "</r>");
    const xmlpp::Element* root = parser.get_document()->get_root_node();
    // The references that were kept read as the characters they name.
    const std::string expected = "a & b < c > d \" e ' f &38; &foo; & & ä";
    EXPECT_EQ(root->get_attribute_value("a").raw(), expected);
    // The helper takes a pointer to non-const, hence the cast.
    EXPECT_EQ(get_text_node_contents(const_cast<xmlpp::Element*>(root)), expected);
}

TEST(Find, Table) {
    // Positions count characters, not bytes: the second ä is at 3, although its UTF-8 bytes begin
    // at offset 4.
    const Glib::ustring s = "äbcäb";
    EXPECT_EQ(find(s, 0xE4, 0, 10), 0);
    EXPECT_EQ(find(s, 0xE4, 1, 10), 3);
    // The end is exclusive: 1 to 3 looks at positions 1 and 2 and so misses the ä at 3.
    EXPECT_EQ(find(s, 0xE4, 1, 3), -1);
    // An end beyond the five characters is allowed and means the end of the text.
    EXPECT_EQ(find(s, 'b', 2, 100), 4);
    EXPECT_EQ(find(s, 'z', 0, 100), -1);
    EXPECT_EQ(find("", 'a', 0, 10), -1);
}

TEST(ParseArguments, Table) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> expected;
    };
    // A pair enters the map only with both a name and a value, and the first of two equal names
    // wins. Empty pieces between separators are passed over, so "k==v" reads like "k=v"; what
    // follows a second value separator is dropped, so "k=v=w" gives v.
    const std::vector<Case> cases = {
        {"debug=true&lemmatizer=no", {{"debug", "true"}, {"lemmatizer", "no"}}},
        {"a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1&b&c=", {{"a", "1"}}},
        {"a=1&a=2", {{"a", "1"}}},
        {"=x&y=", {}},
        {"k==v", {{"k", "v"}}},
        {"k=v=w", {{"k", "v"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> m;
        parse_arguments(c.text, m);
        EXPECT_EQ(m, c.expected) << "'" << c.text << "'";
    }
    // Names already in the map count as seen first: "a" keeps "old" while "b" is added, so a
    // caller's preset values cannot be overridden by the text.
    std::map<std::string, std::string> preset = {{"a", "old"}};
    parse_arguments("a=new&b=1", preset);
    EXPECT_EQ(preset, (std::map<std::string, std::string>{{"a", "old"}, {"b", "1"}}));
}

TEST(GetTextNodeContents, DirectTextChildrenOnly) {
    xmlpp::DomParser parser;
    // The comment and the elements split the direct text into "ab", "cd" and "ä", which are joined
    // without a blank; "inner" belongs to the child x and stays out.
    parser.parse_memory("<w>ab<!-- c --><x>inner</x>cd<y/>ä</w>");
    EXPECT_EQ(get_text_node_contents(parser.get_document()->get_root_node()), "abcdä");
    EXPECT_EQ(get_text_node_contents(nullptr), "");
}

TEST(LevenshteinDistance, Table) {
    struct Case {
        std::string a, b;
        int with_exchanges, without;
    };
    // With exchanges, swapping two neighbours costs 1 instead of 2, as in "ab" to "ba". In the
    // last row an exchange followed by an insertion between the swapped letters (ca, ac, abc)
    // would cost 2, but that is not allowed, so both modes give 3.
    const std::vector<Case> cases = {
        {"abendrot", "abendbrot", 1, 1}, {"abendrot", "abendrot", 0, 0}, {"abendrot", "alendbrot", 2, 2},
        {"abendrot", "baendrot", 1, 2},  {"ab", "ba", 1, 2},             {"", "abc", 3, 3},
        {"abc", "", 3, 3},               {"", "", 0, 0},                 {"ärger", "ärgre", 1, 2},
        {"ca", "abc", 3, 3},  // optimal string alignment: no edit after an exchange
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levenshtein_distance(c.a, c.b, true), c.with_exchanges) << c.a << " / " << c.b;
        EXPECT_EQ(levenshtein_distance(c.a, c.b, false), c.without) << c.a << " / " << c.b;
    }
}

TEST(SearchString, Table) {
    struct Case {
        std::string text, pattern;
        int start, end;
        std::string::size_type expected;
    };
    const auto npos = std::string::npos;
    // The end is exclusive and the whole match must lie before it: "bc" at 3 and 4 is missed with
    // end 4. An end of -1 means the end of the text, a larger one such as 99 is cut back to it,
    // and a start beyond the text finds nothing.
    const std::vector<Case> cases = {
        {"abcbc", "bc", 0, -1, 1}, {"abcbc", "bc", 2, -1, 3}, {"abc", "abc", 0, -1, 0}, {"abc", "abc", 0, 2, npos},
        {"abcbc", "bc", 0, 3, 1},  {"abcbc", "bc", 2, 4, npos}, {"ab", "abc", 0, -1, npos}, {"abc", "c", 0, 99, 2},
        {"abc", "a", 5, -1, npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_string(c.text, c.pattern, c.start, c.end), c.expected)
            << c.text << " / " << c.pattern << " " << c.start << ".." << c.end;
    EXPECT_EQ(search_string_last("abcbc", "bc"), 3);
    EXPECT_EQ(search_string_last("abcbc", "x"), -1);
    EXPECT_EQ(search_string_last("ab", "abc"), -1);
}

TEST(StringReplace, Table) {
    struct Case {
        std::string text, pattern, replacement, expected;
    };
    // Matches are taken from the left without overlap, so "aaa" with "aa" to "b" leaves one a:
    // "ba". An empty pattern changes nothing.
    const std::vector<Case> cases = {
        {"aXbXc", "X", "--", "a--b--c"}, {"ab", "bc", "z", "ab"},     {"abc", "", "z", "abc"},
        {"aaa", "aa", "b", "ba"},        {"äöä", "ä", "ae", "aeöae"}, {"", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(string_replace(c.text, c.pattern, c.replacement).raw(), c.expected)
            << c.text << " " << c.pattern << "->" << c.replacement;
    // The order of the pairs decides, not their length: "a" comes before "at", so "cat" becomes
    // "c2t" and "at" finds nothing. The pair with the empty pattern is ignored.
    const std::vector<std::pair<Glib::ustring, Glib::ustring>> pairs = {{"x", "1"}, {"a", "2"}, {"at", "3"}, {"", "!"}};
    EXPECT_EQ(string_replace_vec("cat", pairs).raw(), "c2t");
    // Here the longer pattern is listed first, so both "xa" are replaced and no x is left for the
    // second pair.
    EXPECT_EQ(string_replace_vec("xaxat", {{"xa", "_"}, {"x", "X"}}).raw(), "__t");
}

// Input quoted in messages is bounded, never cut inside a UTF-8 sequence, and
// says how long it was.
TEST(SmallUtilities, TextExcerpt) {
    // The limit holds for the quoted bytes alone; the dots and the length come on top. With limit
    // 5 only one of two three-byte dashes is kept, since the second would end at byte 6.
    const struct {
        std::string text;
        std::size_t max_bytes;
        std::string expected;
    } cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc... (4 bytes)"},
        {"ab\xC3\xA6z", 3, "ab... (5 bytes)"},           // "æ" would be cut
        {"ab\xC3\xA6z", 4, "ab\xC3\xA6... (5 bytes)"},
        {"\xE2\x80\x94\xE2\x80\x94", 5, "\xE2\x80\x94... (6 bytes)"},
        {std::string(5000, 'x'), 1000, std::string(1000, 'x') + "... (5000 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_excerpt(c.text, c.max_bytes), c.expected) << c.text;
    // Without a second argument the limit is 1000 bytes.
    EXPECT_EQ(text_excerpt(std::string(1001, 'y')), std::string(1000, 'y') + "... (1001 bytes)");
}

TEST(SmallUtilities, SubstrHeadAndHashValue) {
    EXPECT_EQ(get_substr("abcdef", 3), "abc...");
    // The dots appear as soon as the text reaches the limit, not only when something was cut.
    EXPECT_EQ(get_substr("abc", 3), "abc...");
    EXPECT_EQ(get_substr("ab", 3), "ab");
    EXPECT_EQ(head("abcdef", 2), "ab...");
    std::map<std::string, int> counts;
    // A missing key counts from 0, so the first call gives 5 and the second 7.
    increase_hash_value(&counts, "k", 5);
    EXPECT_EQ(counts.at("k"), 5);
    increase_hash_value(&counts, "k", 2);
    EXPECT_EQ(counts.at("k"), 7);
}

TEST(SmallUtilities, PrintSetAndTimer) {
    CaptureStdout();
    print_set({"b", "a"});
    EXPECT_EQ(GetCapturedStdout(), "a b \n");
    start_time();
    // Only the sign is checked, because so short a span may well measure as 0.
    EXPECT_GE(stop_time(), 0);
}

TEST(Equivalent, WhiteSpaceAndBlankLinesDoNotCount) {
    quillan::test::TempDir dir;
    struct Case {
        std::string a, b;
        bool expected;
    };
    // The last row matters beyond its own result: file1.txt is read after the loop and must still
    // hold that row's first text, so a row added behind it changes the expected content.
    const std::vector<Case> cases = {
        {"a b\nc", "a  b\n\nc", true},
        {"a b", "a b", true},
        {"a b", "a c", false},
        {"it's", "it's", true},
    };
    for (const auto& c : cases) {
        CaptureStdout();
        EXPECT_EQ(equivalent(c.a, c.b, dir.path()), c.expected) << c.a << " / " << c.b;
        // Ends the capture and discards the output. Google Test allows one capture of standard
        // output at a time, so the next round could not start its own without this.
        GetCapturedStdout();
    }
    // The files are written where asked and stay there.
    EXPECT_EQ(quillan::test::read_file(dir.file("file1.txt")), "it's\n");
    CaptureStdout();
    // The texts are equal, so the false comes from the directory that does not exist.
    EXPECT_FALSE(equivalent("a", "a", dir.file("no/such/dir")));
    GetCapturedStdout();
}
