// Reading candidate lines of the outside lemmatizer and OCR decoder into token
// containers and the caches.
#include "lemmatizer/candidate_lines.h"
#include "lemmatizer_test_support.h"

#include <gmock/gmock.h>

namespace quillan {
namespace {

using Predicted = WordFormContainer::PredictedList;
using ::testing::ElementsAre;
using ::testing::Pair;

// The begin and end pair is copied into a list of its own, so a test can compare order and scores
// together, or two containers with each other, in one expectation.
Predicted lemmas_of(const WordFormContainer& c) { return Predicted(c.begin_predicted_lemmas(), c.end_predicted_lemmas()); }
Predicted ocr_of(const WordFormContainer& c) { return Predicted(c.begin_predicted_ocr_wf(), c.end_predicted_ocr_wf()); }

// A candidate line is the word form, a blank, then tokens of the form candidate||score separated
// by blanks. The first "curro" is thus the key, and the second is a candidate with score 0.993319.
const std::string CURRO = "curro curro||0.993319 curo||0.005484";

// One line read for a single "curro" container into an empty cache, with the log kept.
struct CurroLine {
    // The members are declared below but already initialised when this body runs, so the line
    // meets an empty cache, a false flag and an open log. Moving the call into a member
    // initialiser above them would use them too early.
    explicit CurroLine(const std::string& line) { parse_line(line, containers, &cache, modified, false, log.get()); }
    WordFormContainer c{"curro"};
    ContainerMap containers{{"curro", &c}};
    CandidateTable cache;
    bool modified = false;
    test::LogCapture log{log4cpp::Priority::DEBUG};  // "no lemmatizer candidates" is a diagnostic
};

// The map holds the key "curro" twice, as a text with a repeated word does. Both containers must
// be filled, not just the first one found, while "rosa" stays empty because the line's key
// differs.
TEST(ParseLine, RecordsTheLineAndGivesEveryContainerItsCandidates) {
    WordFormContainer a("curro"), b("curro"), other("rosa");
    ContainerMap containers{{"curro", &a}, {"curro", &b}, {"rosa", &other}};
    CandidateTable cache;
    bool modified = false;
    parse_line(CURRO, containers, &cache, modified, false);
    EXPECT_TRUE(modified);
    EXPECT_THAT(cache, ElementsAre(Pair("curro", CURRO)));
    for (const auto* c : {&a, &b})
        EXPECT_THAT(lemmas_of(*c), ElementsAre(Pair("curro", 0.993319), Pair("curo", 0.005484)));
    EXPECT_TRUE(lemmas_of(other).empty());
}

TEST(ParseLine, ReachesTheCapitalisedWordFormOnly) {
    WordFormContainer capitalised("Curro"), upper("CURRO");
    ContainerMap containers{{"Curro", &capitalised}, {"CURRO", &upper}};
    bool modified = false;
    // A null cache is allowed: the containers still get their candidates, but nothing is recorded,
    // so the flag stays false.
    parse_line(CURRO, containers, nullptr, modified, false);
    EXPECT_EQ(lemmas_of(capitalised).size(), 2u);
    EXPECT_TRUE(lemmas_of(upper).empty());
    EXPECT_FALSE(modified);

    // The capitalised form (a sentence start) gets the candidates also when
    // the request holds the form in lower case too.
    WordFormContainer lower("curro"), first("Curro");
    ContainerMap both{{"curro", &lower}, {"Curro", &first}};
    // The second pass appends to containers the first pass has already filled. Both lists still
    // have to match, because both containers started empty and went through the same calls.
    for (const bool tail : {false, true}) {
        parse_line(CURRO, both, nullptr, modified, tail);
        EXPECT_EQ(lemmas_of(lower), lemmas_of(first)) << tail;
        EXPECT_FALSE(lemmas_of(first).empty());
    }
    WordFormContainer ocr_lower("ornnis"), ocr_first("Ornnis");
    ContainerMap ocr{{"ornnis", &ocr_lower}, {"Ornnis", &ocr_first}};
    parse_line_ocr("ornnis omnis||0.9", ocr, nullptr, modified, false);
    EXPECT_EQ(ocr_of(ocr_first).size(), 1u);
    EXPECT_EQ(ocr_of(ocr_lower).size(), 1u);
}

// The last argument chooses how a second line joins the first. With false the lists are merged by
// falling score, so 0.198677 and 0.103876 land between 0.993319 and 0.005484; with true the new
// candidates follow the old ones in the order they arrive.
TEST(ParseLine, MergesOrAppendsASecondLine) {
    const std::string second = "curro curName||0.198677 CurName||0.103876";
    WordFormContainer merged("curro"), appended("curro");
    ContainerMap merge_map{{"curro", &merged}}, tail_map{{"curro", &appended}};
    bool modified = false;
    for (const auto& line : {CURRO, second}) {
        parse_line(line, merge_map, nullptr, modified, false);
        parse_line(line, tail_map, nullptr, modified, true);
    }
    EXPECT_THAT(lemmas_of(merged), ElementsAre(Pair("curro", 0.993319), Pair("curName", 0.198677),
                                               Pair("CurName", 0.103876), Pair("curo", 0.005484)));
    EXPECT_THAT(lemmas_of(appended), ElementsAre(Pair("curro", 0.993319), Pair("curo", 0.005484),
                                                 Pair("curName", 0.198677), Pair("CurName", 0.103876)));
}

TEST(ParseLine, TheModifiedFlagMeansTheCacheReallyChanged) {
    WordFormContainer c("curro");
    ContainerMap containers{{"curro", &c}};
    CandidateTable cache{{"curro", CURRO}};
    bool modified = false;
    // The key is already in the table, so this line with its different score replaces nothing and
    // leaves the flag alone. The flag is set only by the next call, which adds "rosa" and stores
    // its line without the trailing carriage return.
    parse_line("curro curro||0.5", containers, &cache, modified, true);
    EXPECT_FALSE(modified);
    EXPECT_EQ(cache["curro"], CURRO);  // the first line stays
    parse_line("rosa rosa||1\r", containers, &cache, modified, true);
    EXPECT_TRUE(modified);
    EXPECT_EQ(cache["rosa"], "rosa rosa||1");
}

TEST(ParseLine, LinesThatCarryNothingRecordNothing) {
    for (const std::string line : {"", "   ", "curro", "curro   \t"}) {
        const CurroLine r(line);
        EXPECT_TRUE(r.cache.empty()) << line;
        EXPECT_FALSE(r.modified) << line;
        EXPECT_TRUE(lemmas_of(r.c).empty()) << line;
        // The diagnostic is expected only for lines that name a word form and then give no
        // candidates. Empty and blank lines name none and pass in silence.
        EXPECT_EQ(r.log.count("no lemmatizer candidates"), line.find("curro") == 0 ? 1 : 0) << line;
    }
}

TEST(ParseLine, MalformedTokensAreDroppedLoggedAndTheLineIsNotCached) {
    const char* lines[] = {
        "curro curro||0.9 curo|0.1",     // no "||"
        "curro curro||0.9 curo||abc",    // score not a number
        "curro curro||0.9 curo||0.1x",   // score with trailing text
        "curro curro||0.9 ||0.1",        // empty candidate
        "curro curro||0.9 curo||nan",    // not a finite number
    };
    for (const char* line : lines) {
        // Each line gets a fresh fixture, so neither candidates nor log counts carry over. The
        // good pair before the bad token still reaches the container, although the line as a whole
        // stays out of the cache.
        const CurroLine r(line);
        EXPECT_THAT(lemmas_of(r.c), ElementsAre(Pair("curro", 0.9))) << line;
        EXPECT_TRUE(r.cache.empty()) << line;
        EXPECT_FALSE(r.modified) << line;
        EXPECT_EQ(r.log.count("WARN malformed lemmatizer output for \"curro\""), 1) << r.log.text();
    }
}

TEST(ParseLine, CandidateTextMayHoldBarsAfterTheFirstPair) {
    CandidateLine parsed;
    // The split succeeds even though one token is bad. "b||c||1e-3" is set aside whole although it
    // ends in a readable number, while the signed score "+2" reads as 2.0. Two blanks or a tab
    // separate tokens as well as one blank does.
    ASSERT_TRUE(split_candidate_line("a  b||c||1e-3\tx||+2", parsed));
    EXPECT_EQ(parsed.word_form, "a");
    EXPECT_TRUE(parsed.malformed_tokens.size() == 1 && parsed.malformed_tokens[0] == "b||c||1e-3");
    EXPECT_THAT(parsed.candidates, ElementsAre(Pair("x", 2.0)));
}

TEST(ParseLineOcr, EachCandidateOnceWithItsFirstScore) {
    WordFormContainer c("rnater");
    ContainerMap containers{{"rnater", &c}};
    CandidateTable table;
    bool modified = false;
    // The third token repeats "rnater" with 0.1 and is dropped, so 0.6 stays. The candidates go to
    // the container's OCR list and leave its lemma list empty, while the line is recorded in the
    // table just as a lemmatizer line is.
    parse_line_ocr("rnater rnater||0.6 mater||0.3 rnater||0.1", containers, &table, modified, false);
    EXPECT_THAT(ocr_of(c), ElementsAre(Pair("rnater", 0.6), Pair("mater", 0.3)));
    EXPECT_TRUE(lemmas_of(c).empty());
    EXPECT_TRUE(modified);
    EXPECT_EQ(table.count("rnater"), 1u);
}

}  // namespace
}  // namespace quillan
