// The 16-byte string of lexical entries: texts on both sides of the inline
// limit, copies, moves and assignments from a view into the string itself.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/CompactString.h"

namespace quillan {
namespace {

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = {
        "", "a", "amo", "amavissemus", std::string(14, 'x'), std::string(15, 'y'), std::string(16, 'z'),
        std::string(17, 'w'), std::string("a\0b", 3), "circumcirca-longissimum", std::string(5000, 'q')};
    return all;
}

TEST(CompactString, HoldsEveryTextAsGiven) {
    for (const std::string& text : texts()) {
        SCOPED_TRACE(text.size());
        CompactString s(text);
        EXPECT_EQ(s.view(), text);
        EXPECT_EQ(s.str(), text);
        EXPECT_EQ(s.size(), text.size());
        EXPECT_EQ(s.empty(), text.empty());
        EXPECT_TRUE(s == text);
        EXPECT_FALSE(s != text);
        EXPECT_FALSE(s == text + "!");
    }
}

TEST(CompactString, CopiesMovesAndReassignments) {
    for (const std::string& from : texts()) {
        for (const std::string& to : texts()) {
            SCOPED_TRACE(std::to_string(from.size()) + " -> " + std::to_string(to.size()));
            CompactString a(from);
            CompactString b(to);
            CompactString copy(a);
            b = a;
            EXPECT_EQ(b.view(), from);
            EXPECT_EQ(copy.view(), from);
            CompactString moved(std::move(copy));
            EXPECT_EQ(moved.view(), from);
            EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from string is empty
            CompactString target(to);
            target = std::move(moved);
            EXPECT_EQ(target.view(), from);
            target = std::string_view(to);
            EXPECT_EQ(target.view(), to);
            // A part of the string's own text.
            target = target.view().substr(target.size() / 2);
            EXPECT_EQ(target.view(), std::string_view(to).substr(to.size() / 2));
            target.clear();
            EXPECT_TRUE(target.empty());
            EXPECT_EQ(target.view(), "");
        }
    }
}

// Lemma and word form of an entry, long and short, read back unchanged
// through abbreviation against the lemma.
TEST(CompactString, EntriesKeepLongLemmasAndForms) {
    const std::string long_lemma = "transmarinorumque-quasi-longissimus";
    BaseLexicalEntry entry(long_lemma, long_lemma + "que", "ADJ");
    EXPECT_EQ(entry.get_lemma(), long_lemma);
    EXPECT_EQ(entry.get_word_form(), long_lemma + "que");
    EXPECT_EQ(entry.get_abbreviated_word_form(), "-que");
    // A stored abbreviation reads against the new lemma.
    entry.set_lemma("amo");
    EXPECT_EQ(entry.get_word_form(), "amoque");
    entry.set_word_form("amoveramusque-et-longissime");
    EXPECT_EQ(entry.get_abbreviated_word_form(), "-veramusque-et-longissime");
    EXPECT_EQ(entry.get_word_form(), "amoveramusque-et-longissime");
    entry.set_word_form("-que-et-longissime-enclitica");
    EXPECT_EQ(entry.get_abbreviated_word_form(), "-que-et-longissime-enclitica");
    EXPECT_EQ(entry.get_word_form(), "-que-et-longissime-enclitica");
    BaseLexicalEntry copy(entry);
    EXPECT_TRUE(copy.same_stored_word_form(entry));
    EXPECT_EQ(copy.get_lemma(), "amo");
}

}  // namespace
}  // namespace quillan
