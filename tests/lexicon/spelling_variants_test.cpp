#include "lexicon/spelling_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quillan {
namespace {

bool has(const std::vector<std::string>& variants, const std::string& form) {
    return std::find(variants.begin(), variants.end(), form) != variants.end();
}

// The spellings classical editions give beside the one a lexicon knows.
TEST(SpellingVariants, OneRewriteGivesTheOtherSpelling) {
    const struct {
        const char* word;
        const char* variant;
    } cases[] = {
        {"tanquam", "tamquam"},     {"tamquam", "tanquam"},   {"unquam", "umquam"},     {"quicunque", "quicumque"},
        {"quum", "cum"},            {"sequutus", "secutus"},  {"cum", "quum"},          {"caussa", "causa"},
        {"lubet", "libet"},         {"libet", "lubet"},       {"iuvenis", "juvenis"},   {"juvenis", "iuvenis"},
        {"uulnus", "vulnus"},       {"volnero", "vulnero"},   {"vortit", "vertit"},     {"exsulto", "exulto"},
        {"coelum", "caelum"},       {"inlustrantur", "illustrantur"}, {"conlectos", "collectos"},
        {"adgregarit", "aggregarit"}, {"conroboraverunt", "corroboraverunt"}, {"omneis", "omnes"},
        {"puerei", "pueri"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(has(latin_spelling_variants(c.word), c.variant)) << c.word << " -> " << c.variant;
}

TEST(SpellingVariants, TheWordItselfRepeatsAndPlacesOutOfReachAreNotGiven) {
    const std::vector<std::string> variants = latin_spelling_variants("caussa");
    EXPECT_FALSE(has(variants, "caussa"));
    EXPECT_EQ(std::set<std::string>(variants.begin(), variants.end()).size(), variants.size());
    // Every place a rewrite fits gives its own form.
    EXPECT_TRUE(has(variants, "causa"));
    EXPECT_TRUE(has(variants, "causssa"));
    // Prefixes are rewritten at the start only, plural endings at the end only.
    EXPECT_FALSE(has(latin_spelling_variants("tinlus"), "tillus"));
    EXPECT_FALSE(has(latin_spelling_variants("eistus"), "estus"));
    // Pairs whose lemmas the lexicon spells otherwise than the treebank are
    // not in the table.
    EXPECT_FALSE(has(latin_spelling_variants("impello"), "inpello"));
    EXPECT_FALSE(has(latin_spelling_variants("attendis"), "adtendis"));
    EXPECT_FALSE(has(latin_spelling_variants("submotos"), "summotos"));
    // Short words have none.
    EXPECT_TRUE(latin_spelling_variants("in").empty());
    EXPECT_TRUE(latin_spelling_variants("").empty());
}

// A word is known where the lexicon knows it in one of its spellings.
TEST(SpellingVariants, KnownInSomeSpelling) {
    const std::set<std::string> lexicon = {"quicumque", "causa", "Vulcanus"};
    const auto known = [&](const std::string& form) { return lexicon.count(form) != 0; };
    const struct {
        const char* word;
        bool known;
    } cases[] = {
        {"quicumque", true}, {"quicunque", true}, {"QUICUNQUE", true}, {"caussa", true},
        {"Vulcanus", true},  {"quicun", false},   {"iovem", false},     {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(known_in_some_spelling(c.word, known), c.known) << c.word;
}

}  // namespace
}  // namespace quillan
