// Text without sentence marks: one sentence of any length. Its cost must grow
// with the text, not faster: the lemma choice does a bounded amount of work
// for every token, and a sentence too long to hold is tagged in pieces.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine/tagging_request.h"
#include "engine_fixture.h"
#include "lm/LM.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::fixture_models;
using test::fixture_params;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// `words` times the word, without a sentence mark.
std::string unpunctuated(const std::string& word, std::size_t words) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i)
        text += word + " ";
    return text;
}

// The fixture's lexicon gives "est" the lemmas "sum" and "edo", both verbs:
// every "est" is a choice of the lemma model between the two, after the
// lemmas of the sentence before it. The look-ups it makes per token must not
// grow with the number of words before the token.
TEST(LongSentences, TheLemmaChoiceWorksTheSameForEveryTokenOfALongSentence) {
    test::TempDir dir;
    QuillanParams params = fixture_params(fixture_models().model);
    params.ngram_model_lexicon_filename = dir.write("lemmas.vocab", "sum\nedo\n");
    params.ngram_model_filename =
        dir.write("lemmas.arpa", "\\data\\\nngram 1=4\n\n\\1-grams:\n-99\t<s>\n-1\t</s>\n-0.3\tsum\n-1.5\tedo\n\n\\end\\\n");
    const auto engine = test::started_engine(params);
    auto look_ups_per_word = [&engine](std::size_t words) {
        int index = 0;
        const unsigned long long before = lm::wordProbCalls();
        const std::string tei = engine->tag(unpunctuated("est", words), false, true, index);
        const unsigned long long calls = lm::wordProbCalls() - before;
        EXPECT_EQ(count_of(tei, "lemma=\"sum\""), words);
        return static_cast<double>(calls) / static_cast<double>(words);
    };
    const double short_sentence = look_ups_per_word(50);
    const double long_sentence = look_ups_per_word(2000);
    EXPECT_GT(short_sentence, 0.0);  // the model is asked
    // For the candidate, its look-up and the sentence end's; one for the
    // lemma that joins the history.
    EXPECT_LE(long_sentence, 5.0);
    EXPECT_LE(long_sentence, short_sentence * 1.1);
}

// Where the chunks of a stream end: before a sentence start once the chunk
// has its tokens, or, when no sentence begins within the bound after that,
// in the middle of the sentence, so that no chunk holds more than the bound.
TEST(LongSentences, ASentenceTooLongToHoldIsCutIntoPieces) {
    constexpr std::size_t kChunk = 256;
    constexpr std::size_t kBound = kChunk + Quillan::kSentencePieceTokens;
    auto stream_of = [](const std::vector<std::size_t>& sentence_lengths) {
        std::vector<Glib::ustring> tokens;
        for (std::size_t length : sentence_lengths) {
            tokens.emplace_back("<s>");
            for (std::size_t i = 0; i + 2 < length; ++i)
                tokens.emplace_back(i % 2 == 0 ? "a" : " ");
            tokens.emplace_back("</s>");
        }
        return tokens;
    };
    const struct {
        std::vector<std::size_t> sentences;
        std::vector<std::size_t> chunks;  // the lengths of the chunks, in order
    } cases[] = {
        {{100, 100, 100}, {300}},
        {{200, 200, 200}, {400, 200}},
        {{Quillan::kSentencePieceTokens, 10}, {Quillan::kSentencePieceTokens, 10}},
        {{10, kBound - 10}, {kBound}},  // a sentence that fits the chunk is not cut
        {{10, kBound + 5, 7}, {kBound, 22}},
        {{3 * kBound + 1}, {kBound, kBound, kBound, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<Glib::ustring> tokens = stream_of(c.sentences);
        std::vector<std::size_t> chunks;
        for (std::size_t at = 0; at < tokens.size();) {
            std::size_t scanned = 0;
            const std::size_t length = chunk_end(tokens.data() + at, tokens.size() - at, kChunk, scanned);
            const std::size_t taken = length == kUndecided ? tokens.size() - at : length;
            ASSERT_GT(taken, 0u);
            chunks.push_back(taken);
            at += taken;
        }
        EXPECT_EQ(chunks, c.chunks) << c.sentences.size() << " sentences, the first of " << c.sentences[0];
    }
    // Tokens still to come decide nothing until the bound is reached.
    const std::vector<Glib::ustring> tokens = stream_of({5000});
    std::size_t scanned = 0;
    EXPECT_EQ(chunk_end(tokens.data(), 1000, kChunk, scanned), kUndecided);
    EXPECT_EQ(chunk_end(tokens.data(), 4000, kChunk, scanned), kBound);
    scanned = 0;
    EXPECT_EQ(chunk_end(tokens.data(), tokens.size(), 0, scanned), kUndecided);  // chunks of 0: the whole stream
}

// A text without a sentence mark, many pieces long, is written as one
// sentence: every word in it, its marks as markup, and, where no word sits
// near a cut, as the whole text tagged in one piece gives it.
TEST(LongSentences, APieceOfASentenceIsWrittenInItsSentence) {
    auto whole = test::fixture_engine();
    whole->set_chunk_size(0, 0);
    auto pieces = test::fixture_engine();
    const std::size_t words = 3 * Quillan::kSentencePieceTokens;
    const std::string text = unpunctuated("Gallia", words);
    int index = 0;
    std::ostringstream out;
    pieces->tag_to(text, false, true, index, out);
    const std::string tei = out.str();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(count_of(tei, "<s>"), 1u);
    EXPECT_EQ(count_of(tei, "</s>"), 1u);
    EXPECT_EQ(count_of(tei, "&lt;"), 0u);
    EXPECT_EQ(count_of(tei, ">Gallia</w>"), words);
    index = 0;
    EXPECT_EQ(whole->tag(text, false, true, index), tei);
}

}  // namespace
}  // namespace quillan
