// Figures of the back-off model checked against values worked out by hand from
// tests/data/lm/trigram.arpa and unigram_unk.arpa.
#include "lm/Ngram.h"
#include "lm/SentencePrefix.h"
#include "lm/Vocab.h"
#include "support/test_support.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace quillan::lm {
namespace {

using test::TempDir;
using test::test_data_dir;

std::string data(const std::string& name) { return test_data_dir() + "/lm/" + name; }

// Index sequence of the words, ended by Vocab_None; unknown words map to "<unk>".
std::vector<VocabIndex> sentence(const Vocab& vocab, const std::vector<std::string>& words) {
    std::vector<VocabIndex> indexes;
    for (const auto& word : words)
        indexes.push_back(vocab.getIndex(word, vocab.unkIndex()));
    indexes.push_back(Vocab_None);
    return indexes;
}

void write_gzip(const std::string& path, const std::string& contents) {
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, contents.data(), static_cast<unsigned>(contents.size())), static_cast<int>(contents.size()));
    ASSERT_EQ(gzclose(out), Z_OK);
}

TEST(Vocab, HoldsTheSentenceMarksAndUnknownTokenFromTheStart) {
    Vocab vocab;
    EXPECT_EQ(vocab.getIndex("<unk>"), vocab.unkIndex());
    EXPECT_EQ(vocab.getIndex("<s>"), vocab.ssIndex());
    EXPECT_EQ(vocab.getIndex("</s>"), vocab.seIndex());
    EXPECT_EQ(vocab.getIndex("rosa"), Vocab_None);
    EXPECT_EQ(vocab.getIndex("rosa", vocab.unkIndex()), vocab.unkIndex());
    const VocabIndex rosa = vocab.addWord("rosa");
    EXPECT_EQ(vocab.addWord("rosa"), rosa);
    EXPECT_EQ(vocab.getWord(rosa), "rosa");
    EXPECT_EQ(vocab.getWord(Vocab_None), "");
}

TEST(Vocab, ReadsTheFirstFieldOfEveryNonBlankLine) {
    Vocab vocab;
    ASSERT_TRUE(vocab.read(data("vocab.txt"))) << vocab.error();
    for (const char* word : {"rosa", "est", "pulchra", "nauta"})
        EXPECT_NE(vocab.getIndex(word), Vocab_None) << word;
    EXPECT_EQ(vocab.getIndex("extra"), Vocab_None);
    EXPECT_EQ(vocab.numWords(), 3u + 4u);
}

TEST(Vocab, MissingFileIsAnErrorTheCallerSees) {
    Vocab vocab;
    EXPECT_FALSE(vocab.read(data("no-such-vocab.txt")));
    EXPECT_NE(vocab.error().find("no-such-vocab.txt"), std::string::npos);
    EXPECT_EQ(vocab.numWords(), 3u);
}

struct SentenceCase {
    unsigned order;
    std::vector<std::string> words;
    double expected;
    unsigned oovs;
};

TEST(Ngram, SentenceProbabilitiesFollowTheBackOffRule) {
    const SentenceCase cases[] = {
        // Order 0 is read as 1: unigrams only, higher sections skipped.
        {0, {"rosa", "est", "pulchra"}, -0.5 - 0.8 - 1.2 - 1.0, 0},
        // Bigrams found: -0.2 -0.4 -0.3; "</s>" after "pulchra" backs off to
        // its unigram (no back-off weight on "pulchra").
        {2, {"rosa", "est", "pulchra"}, -0.2 - 0.4 - 0.3 - 1.0, 0},
        // Every word backs off: bow(<s>) + est, bow(est) + rosa, bow(rosa) + </s>.
        {2, {"est", "rosa"}, (-0.5 - 0.8) + (-0.2 - 0.5) + (-0.3 - 1.0), 0},
        // Trigram "<s> rosa est", then bow("rosa est") + P(pulchra | est).
        {3, {"rosa", "est", "pulchra"}, -0.2 - 0.1 + (-0.15 - 0.3) - 1.0, 0},
        // The empty sentence still scores its end: bow(<s>) + </s>.
        {2, {}, -0.5 - 1.0, 0},
        // An unknown word is left out of the sum; the end backs off from it.
        {2, {"rosa", "xyz"}, -0.2 - 1.0, 1},
        // An explicit sentence start is context, not a scored word.
        {2, {"<s>", "rosa"}, -0.2 + (-0.3 - 1.0), 0},
    };
    for (const auto& c : cases) {
        Vocab vocab;
        vocab.unkIsWord() = true;
        Ngram model(vocab, c.order);
        ASSERT_TRUE(model.read(data("trigram.arpa"))) << model.error();
        TextStats stats;
        const auto indexes = sentence(vocab, c.words);
        EXPECT_NEAR(model.sentenceProb(indexes.data(), stats), c.expected, 1e-5)
            << "order " << c.order << ", " << c.words.size() << " words";
        EXPECT_EQ(stats.numOOVs, c.oovs);
        EXPECT_EQ(stats.numWords, c.words.size());
    }
}

TEST(Ngram, ReadingAddsTheModelsWordsToTheVocabulary) {
    Vocab vocab;
    Ngram model(vocab, 0);
    ASSERT_TRUE(model.read(data("trigram.arpa")));
    EXPECT_EQ(model.order(), 1u);
    EXPECT_EQ(model.numNgrams(1), 5u);
    EXPECT_EQ(model.numNgrams(2), 0u);
    EXPECT_NE(vocab.getIndex("pulchra"), Vocab_None);
}

TEST(Ngram, UnknownWordsScoreAsUnkOnlyWhenTheModelHasItAndUnkIsAWord) {
    struct Case {
        const char* file;
        bool unk_is_word;
        double expected;
        unsigned oovs;
    } cases[] = {
        {"unigram_unk.arpa", true, -0.5 - 2.0 - 1.0, 0},
        {"unigram_unk.arpa", false, -0.5 - 1.0, 1},
        {"trigram.arpa", true, -0.5 - 1.0, 1},
    };
    for (const auto& c : cases) {
        Vocab vocab;
        vocab.unkIsWord() = c.unk_is_word;
        Ngram model(vocab, 0);
        ASSERT_TRUE(model.read(data(c.file))) << model.error();
        TextStats stats;
        const auto indexes = sentence(vocab, {"rosa", "xyz"});
        EXPECT_NEAR(model.sentenceProb(indexes.data(), stats), c.expected, 1e-5) << c.file << " " << c.unk_is_word;
        EXPECT_EQ(stats.numOOVs, c.oovs) << c.file;
    }
}

TEST(Ngram, AVocabularyWordMissingFromTheModelIsAZeroProbabilityLeftOut) {
    Vocab vocab;
    ASSERT_TRUE(vocab.read(data("vocab.txt")));
    Ngram model(vocab, 1);
    ASSERT_TRUE(model.read(data("unigram_unk.arpa")));
    TextStats stats;
    const auto indexes = sentence(vocab, {"nauta", "rosa"});
    EXPECT_NEAR(model.sentenceProb(indexes.data(), stats), -0.5 - 1.0, 1e-5);
    EXPECT_EQ(stats.zeroProbs, 1u);
    EXPECT_EQ(stats.numOOVs, 0u);
}

TEST(Ngram, ReadsGzipFilesByTheirContentNotTheirName) {
    TempDir dir;
    const std::string arpa = test::read_file(data("trigram.arpa"));
    for (const char* name : {"model.arpa.gz", "model.arpa"}) {
        write_gzip(dir.file(name), arpa);
        Vocab vocab;
        Ngram model(vocab, 2);
        ASSERT_TRUE(model.read(dir.file(name))) << model.error();
        const auto indexes = sentence(vocab, {"rosa", "est", "pulchra"});
        EXPECT_NEAR(model.sentenceProb(indexes.data()), -1.9, 1e-5) << name;
    }
}

TEST(Ngram, BadFilesAreErrorsAndLeaveTheModelEmpty) {
    TempDir dir;
    const std::string arpa = test::read_file(data("trigram.arpa"));
    const std::string cut = arpa.substr(0, arpa.find("\\3-grams:"));
    write_gzip(dir.file("cut.gz"), arpa);
    // A gzip file cut in the middle of its data.
    const std::string gz = test::read_file(dir.file("cut.gz"));
    test::write_file(dir.file("cut.gz"), gz.substr(0, gz.size() / 2));
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.file("missing.arpa"), "missing.arpa"},
        {dir.write("no-header.arpa", "\\1-grams:\n-1 a\n\\end\\\n"), "no \"\\data\\\" header"},
        {dir.write("cut.arpa", cut), "cut short"},
        {dir.write("bad-section.arpa", "\\data\\\nngram 1=1\n\n\\2-grams:\n-1 a b\n\\end\\\n"), "section"},
        {dir.write("bad-count.arpa", "\\data\\\nngram one=1\n\\end\\\n"), "count"},
        {dir.file("cut.gz"), "cut.gz"},
    };
    for (const auto& c : cases) {
        Vocab vocab;
        Ngram model(vocab, 2);
        EXPECT_FALSE(model.read(c.path)) << c.path;
        EXPECT_NE(model.error().find(c.message), std::string::npos) << model.error();
        EXPECT_EQ(model.numNgrams(1), 0u);
    }
}

// A line longer than any model line (a gzip file that expands to one line of
// 8 MiB) is an error naming file and line, found before the line is held whole.
TEST(Ngram, AnOverlongLineIsAnErrorNamingFileAndLine) {
    TempDir dir;
    const std::string head = "\\data\\\nngram 1=2\n\n\\1-grams:\n-1.0 </s>\n-0.5 ";
    write_gzip(dir.file("long.arpa.gz"), head + std::string(8 << 20, 'a') + "\n\\end\\\n");
    const std::string plain = dir.write("long.arpa", head + std::string(3 << 20, 'b') + "\n\\end\\\n");
    for (const std::string& path : {dir.file("long.arpa.gz"), plain}) {
        Vocab vocab;
        Ngram model(vocab, 1);
        EXPECT_FALSE(model.read(path));
        EXPECT_NE(model.error().find(path + ":6:"), std::string::npos) << model.error();
        EXPECT_NE(model.error().find("longer than"), std::string::npos) << model.error();
        EXPECT_EQ(model.numNgrams(1), 0u);
    }
    // The vocabulary reader has the same limit.
    Vocab vocab;
    EXPECT_FALSE(vocab.read(dir.write("long.vocab", "rosa\n" + std::string(3 << 20, 'c') + "\n")));
    EXPECT_NE(vocab.error().find(":2:"), std::string::npos) << vocab.error();
    EXPECT_EQ(vocab.getIndex("rosa", vocab.unkIndex()), vocab.unkIndex());
}

// Lines up to the limit, and lines across the reader's buffer, read as usual.
TEST(Ngram, LongWordsAndLineEndsReadAsUsual) {
    TempDir dir;
    const std::string long_word(5000, 'x');
    const std::string path =
        dir.write("words.arpa", "\\data\\\r\nngram 1=2\n\n\\1-grams:\n-1.0 </s>\n-0.5 " + long_word + "\n\\end\\");
    Vocab vocab;
    Ngram model(vocab, 1);
    ASSERT_TRUE(model.read(path)) << model.error();
    EXPECT_EQ(model.numNgrams(1), 2u);
    EXPECT_NE(vocab.getIndex(long_word, vocab.unkIndex()), vocab.unkIndex());
}

TEST(Ngram, MalformedLinesAreSkippedAndTheRestIsRead) {
    TempDir dir;
    const std::string path = dir.write("bad-lines.arpa",
                                       "\\data\\\nngram 1=4\n\n\\1-grams:\n-1.0 </s>\n-0.5 rosa\n"
                                       "abc est\n-0.3 two words here\n-0.7 rosa\n\\end\\\n");
    Vocab vocab;
    Ngram model(vocab, 1);
    ASSERT_TRUE(model.read(path)) << model.error();
    EXPECT_EQ(model.numNgrams(1), 2u);
    // The first "rosa" is kept.
    const auto indexes = sentence(vocab, {"rosa"});
    EXPECT_NEAR(model.sentenceProb(indexes.data()), -1.5, 1e-5);
}

// A sentence scored a word at a time gives sentenceProb of the whole sentence
// bit for bit (the same terms in the same order: unknown words, "<s>" at the
// start or inside, words of probability zero, "</s>" as the last word), for a
// model of each order, and one look-up or two for each new sentence, however
// long the words before it.
TEST(SentencePrefix, ScoresAGrowingSentenceAsSentenceProbDoesWithBoundedWork) {
    const std::vector<std::vector<std::string>> sentences = {
        {},
        {"rosa"},
        {"<s>", "rosa", "est"},
        {"rosa", "est", "pulchra", "nauta", "rosa", "<s>", "est", "est", "pulchra", "</s>", "rosa"},
        {"nauta", "nauta", "ignotum", "rosa", "est"},
    };
    for (const char* file : {"trigram.arpa", "unigram_unk.arpa"}) {
        for (unsigned order : {1u, 2u, 3u}) {
            for (bool unk_is_word : {false, true}) {
                Vocab vocab;
                vocab.unkIsWord() = unk_is_word;
                Ngram model(vocab, order);
                ASSERT_TRUE(model.read(data(file))) << model.error();
                const VocabIndex nauta = vocab.addWord("nauta");  // in no n-gram: probability zero
                ASSERT_NE(nauta, Vocab_None);
                for (const auto& words : sentences) {
                    SentencePrefix prefix(&model);
                    for (std::size_t k = 0; k <= words.size(); ++k) {
                        for (const char* last : {"rosa", "est", "pulchra", "ignotum", "<s>", "</s>", "nauta"}) {
                            std::vector<std::string> whole(words.begin(), words.begin() + static_cast<long>(k));
                            whole.push_back(last);
                            const std::vector<VocabIndex> full = sentence(vocab, whole);
                            const unsigned long long before = wordProbCalls();
                            const LogP incremental = prefix.prob_with(full[k]);
                            EXPECT_LE(wordProbCalls() - before, 2u);
                            EXPECT_EQ(incremental, model.sentenceProb(full.data()))
                                << file << " order " << order << " unk " << unk_is_word << " after " << k
                                << " words, then " << last;
                        }
                        if (k == words.size())
                            break;
                        const unsigned long long before = wordProbCalls();
                        prefix.push_back(vocab.getIndex(words[k], vocab.unkIndex()));
                        EXPECT_LE(wordProbCalls() - before, 1u);
                    }
                    EXPECT_EQ(prefix.size(), words.size());
                }
            }
        }
    }
    // Without a model every probability is 0.
    SentencePrefix none;
    none.push_back(3);
    EXPECT_EQ(none.prob_with(4), 0.0f);
    EXPECT_EQ(none.size(), 1u);
}

}  // namespace
}  // namespace quillan::lm
