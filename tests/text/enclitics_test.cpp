#include "text/enclitics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "text/Tokenizer.h"
#include "text/text_fixtures.h"

namespace quillan {
namespace {

using test::AbbreviationTrie;
using test::raw_tokens;
using ::testing::ElementsAreArray;

// A lexicon of the words of the sentences below, asked as the engine asks
// its own: the form itself or the form lower-cased.
KnownForm latin_words() {
    static const std::set<std::string> words = {
        "minime", "proximi", "dixit", "rumores", "senum", "ad", "eos", "mercatores", "saepe", "commeant",
        "sunt", "germanis", "itaque", "neque", "atque", "quoque", "denique", "bene", "sive", "que", "ne", "ve",
        "tu", "di", "caes.", "imago", "quisque", "undique", "utique", "usque"};
    return [](const std::string& form) {
        std::string lower = form;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return words.count(form) != 0 || words.count(lower) != 0;
    };
}

TEST(Enclitics, AnUnknownFormIsSplitWhereTheLexiconKnowsItsHost) {
    const KnownForm known = latin_words();
    const struct {
        const char* word;
        std::size_t host;  // bytes; 0: stays whole
    } cases[] = {
        // Caesar, De bello Gallico 1.1; Genesis 1.3 (Vulgate); Catullus 5.
        {"minimeque", 6},
        {"proximique", 7},
        {"Dixitque", 5},
        {"rumoresque", 7},
        {"Tune", 2},
        {"MINIMEQUE", 6},
        // Known whole: never split, although "ita", "ne", "at" ... may be words.
        {"itaque", 0},
        {"neque", 0},
        {"atque", 0},
        {"quoque", 0},
        {"denique", 0},
        {"bene", 0},
        {"sive", 0},
        {"Itaque", 0},
        // The host is unknown, or too short, or no host at all.
        {"imagine", 0},
        {"que", 0},
        {"ne", 0},
        {"eque", 0},
        // No word: an abbreviation, a tag, a separator.
        {"Caesque.", 0},
        {"<tuque>", 0},
        {",", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enclitic_host_length(c.word, known), c.host) << c.word;
}

// Names and rare words: where the lexicon knows neither the whole word nor
// its host, "que" is still split off a host of four letters or more, unless
// the word ends in a longer word the lexicon knows with "que".
TEST(Enclitics, QueIsSplitOffAPlausibleHostTheLexiconDoesNotKnow) {
    const KnownForm known = latin_words();
    const struct {
        const char* word;
        std::size_t host;  // bytes; 0: stays whole
    } cases[] = {
        {"Iovemque", 5},
        {"Vulcanique", 7},
        {"VULCANIQUE", 7},
        {"Aeneasque", 6},
        {"Tullusque", 6},   // "usque" is known, but shorter than a word that blocks
        {"Ænēāsque", 8},    // letters of several bytes
        // Known whole, or ending in a known word with "que".
        {"quisque", 0},
        {"Undique", 0},
        {"utique", 0},
        {"unusquisque", 0},
        {"Rerumundique", 0},
        // Too short, or not letters only.
        {"Iulque", 0},
        {"Iuque", 0},
        {"Iov3mque", 0},
        // "ne" and "ve" only after a host the lexicon knows.
        {"Carthagine", 0},
        {"Iovemne", 0},
        {"Octavemve", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enclitic_host_length(c.word, known), c.host) << c.word;
}

// The tokens of a real sentence keep every character, in order, with no blank
// added between a host and its enclitic.
TEST(Enclitics, SplittingTheTokenStreamKeepsEveryCharacter) {
    const std::string text = "Horum omnium fortissimi sunt Belgae, minimeque ad eos mercatores saepe commeant, "
                             "proximique sunt Germanis. Dixitque: itaque bene.";
    AbbreviationTrie trie;
    std::vector<Glib::ustring> tokens;
    Tokenizer().tokenize(Glib::ustring(text), trie.root(), tokens);
    const std::size_t before = tokens.size();
    EXPECT_EQ(split_enclitics(tokens, latin_words()), 3u);
    EXPECT_EQ(tokens.size(), before + 3);
    std::string joined;
    for (const Glib::ustring& token : tokens)
        joined += token.raw();
    EXPECT_EQ(joined, text);
    const std::vector<std::string> raw = raw_tokens(tokens);
    const std::vector<std::string> expected_part = {",", " ", "minime", "que", " ", "ad"};
    EXPECT_NE(std::search(raw.begin(), raw.end(), expected_part.begin(), expected_part.end()), raw.end());
    const std::vector<std::string> dixit = {"Dixit", "que", ":", " ", "itaque", " ", "bene", "."};
    EXPECT_THAT(std::vector<std::string>(raw.end() - 8, raw.end()), ElementsAreArray(dixit));

    // Nothing to split: the stream stays as it was.
    std::vector<Glib::ustring> plain{"Gallia", " ", "est", "."};
    EXPECT_EQ(split_enclitics(plain, latin_words()), 0u);
    EXPECT_THAT(raw_tokens(plain), ElementsAreArray({"Gallia", " ", "est", "."}));
}

}  // namespace
}  // namespace quillan
