// Scoring words against letter n-gram classes, the class decisions, class
// thresholds and the command-line driver.
#include <log4cpp/Priority.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "letter_ngrams.h"
#include "letterseq/MarkovParser.h"
#include "letterseq/Morvanel.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// Checks letter n-gram scoring and what is built on it: the choice of a class, stems, thresholds
// and the printed output of the driver. Most tests write n-gram files through Model, which loads
// them into records and lends these out as raw pointers; a class is then known by its position in
// that vector, and -1 stands for no decision. A score is a mean of log-probabilities, so higher is
// better and a word with an uncovered letter gets minus infinity. The driver tests reach the same
// code through an index file and compare standard output.
constexpr double kNoScore = -std::numeric_limits<double>::infinity();

// std::to_string writes six decimals, so -1.015 is stored as -1.015000 and finer differences
// between values would be lost. Entries keep the order of the vector.
std::string unigram_file(const std::vector<std::pair<std::string, double>>& loccs) {
    std::string xml = "<ngrams><unigrams>";
    for (const auto& entry : loccs)
        xml += "<entry char=\"" + entry.first + "\" occ=\"0\" locc=\"" + std::to_string(entry.second) + "\"/>";
    return xml + "</unigrams></ngrams>";
}

// Class records loaded from n-gram files written into a private folder.
class Model {
public:
    // Adds a class from the text of its n-gram file.
    void add_class(const std::string& name, const std::string& ngram_xml, double quantil = 1.0) {
        auto type = std::make_unique<MorvanelDataType>();
        type->name = name;
        type->quantil = quantil;
        // The running number keeps the files apart even if two classes share a name.
        type->filename = m_dir.write(name + std::to_string(m_types.size()) + ".ngrams.xml", ngram_xml);
        // Loading prints to standard output, so it is captured here to keep the test log readable.
        // A test must not have a capture of its own open when it calls add_class.
        testing::internal::CaptureStdout();
        Morvanel().init_ngrams_generic({type.get()});
        testing::internal::GetCapturedStdout();
        // Moving the unique_ptr leaves the record at its address, so pointers obtained from
        // types() earlier stay valid when more classes are added.
        m_types.push_back(std::move(type));
    }

    // The pointers are borrowed and must not outlive the Model. The vector is a snapshot: a class
    // added afterwards is not in it, though changes made to a record through at() are seen.
    std::vector<MorvanelDataType*> types() {
        std::vector<MorvanelDataType*> types;
        for (auto& type : m_types)
            types.push_back(type.get());
        return types;
    }

    MorvanelDataType& at(std::size_t index) { return *m_types.at(index); }

    // Scores the word against one class without any threshold. `boundary` is optional and receives
    // the suffix position when given.
    double score(std::size_t index, const Glib::ustring& word, int* boundary = nullptr) {
        MorvanelDataType& type = at(index);
        return Morvanel().calc_probability(word, type.map_unigrams, type.map_bigrams, type.map_trigrams,
                                           type.map_tetragrams, boundary);
    }

private:
    test::TempDir m_dir;
    std::vector<std::unique_ptr<MorvanelDataType>> m_types;
};

TEST(MorvanelScore, UnigramOnlyClassScoresTheMeanOfItsLetters) {
    Model model;
    model.add_class("NN", unigram_file({{"^", -1}, {"$", -2}, {"D", -3}, {"O", -4}, {"M", -5}, {"U", -6}, {"S", -7}}));
    EXPECT_DOUBLE_EQ(model.score(0, "domus"), -28.0 / 7);
    EXPECT_DOUBLE_EQ(model.score(0, "DOMUS"), model.score(0, "domus"));
    // A letter that no n-gram covers makes the score -infinity.
    EXPECT_EQ(model.score(0, "dominus"), kNoScore);
    // Text that is not UTF-8 cannot be scored, and does no harm.
    EXPECT_EQ(model.score(0, std::string("do\xff\xfe", 4)), kNoScore);
}

TEST(MorvanelScore, EachLetterTakesItsBestEstimate) {
    Model model;
    // For "ab" the longer contexts are also the better values, so the sum is -1.8 and the mean
    // -0.45. The "ignored" section offers A at 0, which would beat the bigram's -0.5 if sections
    // with unknown names were read.
    model.add_class("X", "<ngrams>"
                         "<unigrams><entry char=\"^\" locc=\"-1\"/><entry char=\"A\" locc=\"-5\"/>"
                         "<entry char=\"B\" locc=\"-5\"/><entry char=\"$\" locc=\"-3\"/></unigrams>"
                         "<bigrams><entry char=\"^\"><subentry char=\"A\" locc=\"-0.5\"/></entry></bigrams>"
                         "<trigrams><entry string=\"^A\"><subentry char=\"B\" locc=\"-0.2\"/></entry></trigrams>"
                         "<tetragrams><entry string=\"^AB\"><subentry char=\"$\" locc=\"-0.1\"/></entry></tetragrams>"
                         "<ignored><entry char=\"A\" locc=\"0\"/></ignored>"
                         "</ngrams>");
    // ^ by its unigram, A by the bigram, B by the trigram, $ by the tetragram.
    EXPECT_DOUBLE_EQ(model.score(0, "ab"), (-1 - 0.5 - 0.2 - 0.1) / 4);
    // "ba" has no bigram, trigram or tetragram: unigrams alone.
    EXPECT_DOUBLE_EQ(model.score(0, "ba"), (-1 - 5 - 5 - 3) / 4.0);
}

TEST(MorvanelScore, LaterEntriesReplaceEarlierOnesAndAbsentValuesReadAsZero) {
    Model model;
    // The second "^" entry wins with -1 over -9, and A, lacking a locc, counts as 0 rather than as
    // uncovered. The sum is -3 over three symbols, so the mean is -1.
    model.add_class("X", "<ngrams><unigrams><entry char=\"^\" locc=\"-9\"/><entry char=\"^\" locc=\"-1\"/>"
                         "<entry char=\"A\"/><entry char=\"$\" locc=\"-2\"/></unigrams></ngrams>");
    EXPECT_DOUBLE_EQ(model.score(0, "a"), (-1 + 0 - 2) / 3.0);
}

// Bigram log-probabilities laid out so that, for "abcd", the scan from the
// end finds the boundary just after "ab".
std::string boundary_model() {
    std::string xml = "<ngrams><unigrams>";
    // Each unigram is far worse than any bigram below, so a letter takes its bigram value wherever
    // one exists. For "abcd" the symbols ^ A B C D $ get -30, -30, -1, -20, -9 and -4.
    for (const char* c : {"^", "A", "B", "C", "D", "$"})
        xml += std::string("<entry char=\"") + c + "\" locc=\"-30\"/>";
    xml += "</unigrams><bigrams>"
           "<entry char=\"A\"><subentry char=\"B\" locc=\"-1\"/></entry>"
           "<entry char=\"B\"><subentry char=\"C\" locc=\"-20\"/></entry>"
           "<entry char=\"C\"><subentry char=\"D\" locc=\"-9\"/></entry>"
           "<entry char=\"D\"><subentry char=\"$\" locc=\"-4\"/></entry>"
           "</bigrams></ngrams>";
    return xml;
}

TEST(MorvanelScore, SuffixBoundaryAndStem) {
    Model model;
    model.add_class("X", boundary_model());
    int boundary = 0;
    model.score(0, "abcd", &boundary);
    // With the start mark counted as position 0, position 3 is C, the letter reached by the costly
    // step from B. The stem is made of the letters before it, without the mark, which leaves two:
    // "ab".
    EXPECT_EQ(boundary, 3);
    Glib::ustring stem;
    std::vector<MorvanelDataType*> types = model.types();
    EXPECT_EQ(Morvanel().classify_lemma_generic("abcd", false, types, stem), 0);
    EXPECT_EQ(stem, "ab");
    // Without a boundary the whole word is the stem.
    EXPECT_EQ(Morvanel().classify_lemma_generic("dcba", false, types, stem), 0);
    EXPECT_EQ(stem, "dcba");
}

// Two classes built from word lists, counted as the n-gram counter does.
std::string counted(const std::vector<std::string>& words) {
    // The counter turns the words into the text of an n-gram file, so the scores in these tests
    // depend on the word lists and are compared with each other, not with fixed numbers.
    test::LetterNgramCounts counts;
    for (const std::string& word : words)
        counts.count(word);
    return counts.to_xml();
}

// Neither list contains the letter Q, and the tests use "quod" and "quid" as words that no class
// can score. Adding a word with a Q to a list would break them.
const std::vector<std::string> VERBS = {"amat", "amant", "amabat", "laudat", "laudant", "laudabant", "portat"};
const std::vector<std::string> NOUNS = {"rosa", "rosae", "rosam", "rosarum", "puella", "puellae", "puellarum"};

TEST(MorvanelClassify, PicksTheBestClassAndAppliesItsThresholdOnly) {
    Model model;
    model.add_class("V", counted(VERBS));
    model.add_class("NN", counted(NOUNS));
    std::vector<MorvanelDataType*> types = model.types();
    Morvanel morvanel;
    Glib::ustring stem;
    // "portant" and "puellam" are in neither list. They are recognised by the letter sequences
    // they share with listed words, such as "portat" and "laudant", or "puella" and "rosam".
    EXPECT_EQ(morvanel.classify_lemma_generic("portant", false, types, stem), 0);
    EXPECT_EQ(morvanel.classify_lemma_generic("puellam", false, types, stem), 1);
    // No class covers the letter Q.
    EXPECT_EQ(morvanel.classify_lemma_generic("quod", false, types, stem), -1);
    // Without the stem, the same classes.
    for (const char* word : {"portant", "puellam", "quod"})
        EXPECT_EQ(morvanel.classify_lemma_generic(word, false, types),
                  morvanel.classify_lemma_generic(word, false, types, stem))
            << word;

    // The best class misses its threshold: no decision, although the other
    // class clears its own.
    const double verb_score = model.score(0, "portant");
    // The threshold is set to exactly the score of the word, and the result is no decision: a
    // score has to lie above the threshold, not just reach it. Lowering the threshold by 0.001 is
    // enough to have the class accepted.
    model.at(0).quantil = verb_score;
    model.at(1).quantil = -1000;
    EXPECT_EQ(morvanel.classify_lemma_generic("portant", true, types, stem), -1);
    model.at(0).quantil = verb_score - 0.001;
    EXPECT_EQ(morvanel.classify_lemma_generic("portant", true, types, stem), 0);
}

TEST(MorvanelClassify, TiesGoToTheEarlierClass) {
    Model model;
    // Both classes are built from the same words, so their scores are equal for any word and just
    // the order of the vector can decide.
    model.add_class("A", counted(VERBS));
    model.add_class("B", counted(VERBS));
    std::vector<MorvanelDataType*> types = model.types();
    Glib::ustring stem;
    EXPECT_EQ(Morvanel().classify_lemma_generic("amat", false, types, stem), 0);
    // The 7 shows that results are appended and the vector is not cleared. A caller who reuses a
    // vector has to empty it first. Classes that tie are listed in the order of the vector.
    std::vector<int> results = {7};
    Morvanel().classify_lemma_generic_multiclass("amat", false, types, results, 0.01);
    EXPECT_EQ(results, (std::vector<int>{7, 0, 1}));
}

TEST(MorvanelClassify, MulticlassReportsClassesWithinTheTolerance) {
    Model model;
    // For "a" the means are -3.015 / 3 = -1.005 and -3 / 3 = -1, a relative difference of 0.005.
    // The better class stands second, so the expected {1, 0} shows that the results begin with the
    // best class and not with the lowest index.
    model.add_class("worse", unigram_file({{"^", -1}, {"A", -1.015}, {"$", -1}}));
    model.add_class("better", unigram_file({{"^", -1}, {"A", -1}, {"$", -1}}));
    std::vector<MorvanelDataType*> types = model.types();
    Morvanel morvanel;

    struct Case {
        const char* word;
        bool use_thresholds;
        double tolerance;
        std::vector<int> expected;
    };
    // The threshold cases rely on add_class leaving quantil at 1.0, which a negative mean cannot
    // exceed. The letter B is in neither class, so "b" scores minus infinity twice; the equal
    // scores do not count as a tie here, unlike finite ones.
    const Case cases[] = {
        {"a", false, 0.01, {1, 0}},  // relative difference 0.005
        {"a", false, 0.001, {1}},
        {"a", true, 0.01, {}},  // both scores are below the records' threshold 1.0
        {"b", false, 0.01, {0}},  // both -infinity: the first class alone
        {"b", true, 0.01, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> results;
        morvanel.classify_lemma_generic_multiclass(c.word, c.use_thresholds, types, results, c.tolerance);
        EXPECT_EQ(results, c.expected) << c.word << " " << c.use_thresholds << " " << c.tolerance;
    }
}

TEST(MorvanelClassify, ClassificationLogsNothingAtInfo) {
    Model model;
    model.add_class("V", counted(VERBS));
    model.add_class("NN", counted(NOUNS));
    std::vector<MorvanelDataType*> types = model.types();
    log4cpp::StringQueueAppender appender("test");
    Morvanel::m_main_cat.addAppender(appender);
    // The category is a static member shared by the whole test program, so its priority is saved
    // here and put back at the end; otherwise later tests would log at DEBUG.
    const int saved_priority = Morvanel::m_main_cat.getPriority();
    Morvanel::m_main_cat.setPriority(log4cpp::Priority::INFO);

    Morvanel morvanel;
    Glib::ustring stem;
    std::vector<int> results;
    morvanel.classify_lemma_generic("laudat", false, types, stem);
    morvanel.classify_lemma_generic_multiclass("laudat", false, types, results, 0.01);
    EXPECT_TRUE(appender.getQueue().empty());

    Morvanel::m_main_cat.setPriority(log4cpp::Priority::DEBUG);
    morvanel.classify_lemma_generic("laudat", false, types, stem);
    // At DEBUG the single-class call writes one message per class, in the order of the vector, so
    // the front of the queue is about V.
    ASSERT_EQ(appender.getQueue().size(), 2u);
    EXPECT_NE(appender.getQueue().front().find("probability: "), std::string::npos);
    EXPECT_NE(appender.getQueue().front().find(" name: V"), std::string::npos);

    Morvanel::m_main_cat.setPriority(saved_priority);
    // The appender is a local object that the category merely refers to. It has to be taken out
    // before the function ends, or the category would keep a pointer to a destroyed object.
    Morvanel::m_main_cat.removeAppender(&appender);
}

TEST(MorvanelClassify, LoggerIsSetUpWhenTheLibraryLoads) {
    // exists() looks a category up without creating it, so equal addresses show that the static
    // member is the one registered under this name. No Morvanel object is needed for that.
    EXPECT_EQ(&Morvanel::m_main_cat, log4cpp::Category::exists("morvanel"));
    // With additivity off, messages stay with this category's own appenders and do not travel up
    // to its parents, so it needs at least one appender itself.
    EXPECT_FALSE(Morvanel::m_main_cat.getAdditivity());
    EXPECT_FALSE(Morvanel::m_main_cat.getAllAppenders().empty());
}

// Letters A..J weigh tens, K..T ones: the score of a two-letter word is
// -(10 (i + 1) + (j + 1)) / 4 for its i-th and j-th letter.
std::string threshold_model() {
    // The marks weigh 0 but still count as symbols, hence the division by 4 for two letters. As i
    // and j run from 0 to 9, the weights 11 to 110 each occur once, so no two words tie and a
    // quantile points to exactly one word.
    std::vector<std::pair<std::string, double>> loccs = {{"^", 0}, {"$", 0}};
    for (int i = 0; i < 10; ++i) {
        loccs.push_back({std::string(1, static_cast<char>('A' + i)), -10.0 * (i + 1)});
        loccs.push_back({std::string(1, static_cast<char>('K' + i)), -1.0 * (i + 1)});
    }
    return unigram_file(loccs);
}

// Gives tens_rows * 10 + extra_ones different words: (2, 5) yields AK to AT, BK to BT and CK to
// CO, 25 in all. The extra words come from the next row, so they score lower than the full rows
// before them.
std::set<std::string> threshold_words(int tens_rows, int extra_ones) {
    std::set<std::string> words;
    for (int i = 0; i < tens_rows; ++i)
        for (int j = 0; j < 10; ++j)
            words.insert(std::string{static_cast<char>('A' + i), static_cast<char>('K' + j)});
    for (int j = 0; j < extra_ones; ++j)
        words.insert(std::string{static_cast<char>('A' + tens_rows), static_cast<char>('K' + j)});
    return words;
}

TEST(MorvanelThreshold, IsTheLowerTwoPercentQuantile) {
    Model model;
    model.add_class("X", threshold_model());
    Morvanel morvanel;
    // 100 words: index 2, the third-lowest score (JR: -(100 + 8) / 4).
    std::set<std::string> hundred = threshold_words(10, 0);
    // Words holding a mark, unscorable and empty words are left out; "JJ^"
    // would otherwise be the lowest.
    hundred.insert({"JJ^", "JJ$", "ZZ", ""});
    // The lowest scores are JT at -27.5, JS at -27.25 and JR at -27. If the added words were kept,
    // ZZ at minus infinity and the two marked words at -200 / 5 = -40 would fill the first three
    // places, and index 2 would give -40.
    EXPECT_DOUBLE_EQ(morvanel.calculate_quantils_generic(&model.at(0), hundred), -27.0);
    // 20 words: 0.4 rounds to index 0, the lowest (BT).
    EXPECT_DOUBLE_EQ(morvanel.calculate_quantils_generic(&model.at(0), threshold_words(2, 0)), -30.0 / 4);
    // 25 words: 0.5 rounds away from zero, index 1 (CN after CO).
    EXPECT_DOUBLE_EQ(morvanel.calculate_quantils_generic(&model.at(0), threshold_words(2, 5)), -34.0 / 4);
    // "ZZ" cannot be scored and "^" holds a mark, so no score remains to choose from. The caller
    // gets an exception instead of a made-up threshold.
    EXPECT_THROW(morvanel.calculate_quantils_generic(&model.at(0), {"ZZ", "^"}), std::out_of_range);
}

TEST(MorvanelThreshold, WordLengthStatistics) {
    double avg = -1, deviation = -1;
    // The lengths 1 and 3 have the mean 2 and squared distances 1 and 1. The expected root of 2
    // means dividing by n - 1; dividing by n would give 1. The class pointer may be null here.
    Morvanel().calculate_avg_std_deviation(nullptr, {"a", "abc"}, avg, deviation);
    EXPECT_DOUBLE_EQ(avg, 2.0);
    EXPECT_DOUBLE_EQ(deviation, std::sqrt(2.0));
    // The word is three bytes but two characters, so the mean of 2 shows that characters are
    // counted. A single word must give a deviation of 0, although n - 1 is then 0 too.
    Morvanel().calculate_avg_std_deviation(nullptr, {"\xc3\xa4x"}, avg, deviation);
    EXPECT_DOUBLE_EQ(avg, 2.0);
    EXPECT_DOUBLE_EQ(deviation, 0.0);
}

// --- the command-line driver ----------------------------------------------------

class MorvanelDriver : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string verbs = m_dir.write("v.ngrams.xml", counted(VERBS));
        const std::string nouns = m_dir.write("nn.ngrams.xml", counted(NOUNS));
        // The verb list has indented words and blank lines between them and the noun list is
        // plain, so the driver meets both layouts when it reads the source files.
        std::string verb_list, noun_list;
        for (const std::string& word : VERBS)
            verb_list += "  " + word + "\n\n";
        for (const std::string& word : NOUNS)
            noun_list += word + "\n";
        const std::string verb_source = m_dir.write("v.txt", verb_list);
        const std::string noun_source = m_dir.write("nn.txt", noun_list);
        // The thresholds of -100 are low enough for any word that can be scored here, so
        // use_thresholds rejects just the unscorable ones. The tolerance of 10 makes the two
        // classes count as close to each other.
        m_params.xml_training_filename =
            m_dir.write("index.xml", "<markov tolerance=\"10\">"
                                     "<class name=\"V\" filename=\"" + verbs + "\" source_filename=\"" + verb_source +
                                         "\" quantil=\"-100\"/>"
                                         "<class name=\"NN\" filename=\"" + nouns + "\" source_filename=\"" +
                                         noun_source + "\" quantil=\"-100\"/>"
                                         "</markov>");
        // The index's root name, then each n-gram file's name and root name.
        m_preamble = "markov\nfilename: " + verbs + "\nngrams\nfilename: " + nouns + "\nngrams\n";
    }

    // Every call loads the index and its n-gram files afresh, so the output begins with the
    // preamble each time, also when a test calls run() twice. Parameters set in m_params carry
    // over to the next call.
    std::string run() {
        testing::internal::CaptureStdout();
        Morvanel().classify(m_params);
        return testing::internal::GetCapturedStdout();
    }

    test::TempDir m_dir;
    MorvanelParams m_params;
    std::string m_preamble;
};

TEST_F(MorvanelDriver, ClassifiesOneWord) {
    m_params.input_lemma = "laudabat";
    const std::string output = run();
    // The exact stem depends on the counted lists, so the test checks just its form. What follows
    // the fixed start, less the final newline, is taken as the stem.
    const std::string expected_start = m_preamble + "V\nextracted stem: ";
    ASSERT_EQ(output.rfind(expected_start, 0), 0u) << output;
    // The stem is a non-empty beginning of the word.
    const std::string stem = output.substr(expected_start.size(), output.size() - expected_start.size() - 1);
    EXPECT_FALSE(stem.empty());
    EXPECT_EQ(std::string("laudabat").rfind(stem, 0), 0u) << stem;
    EXPECT_EQ(output.back(), '\n');
    m_params.input_lemma = "quid";
    EXPECT_EQ(run(), m_preamble + "no decision possible\n");
}

TEST_F(MorvanelDriver, MulticlassUsesTheIndexTolerance) {
    m_params.multiclass = true;
    m_params.input_lemma = "amarum";
    // With the index's (huge) tolerance both classes are close enough.
    const std::string output = run();
    // The best class comes first, and which one that is for "amarum" depends on the counts, so
    // both orders are accepted.
    EXPECT_TRUE(output == m_preamble + "result: 0,1\n" || output == m_preamble + "result: 1,0\n") << output;
    // No class can score the word: without thresholds the first class is
    // listed, with them nothing is.
    m_params.input_lemma = "quid";
    EXPECT_EQ(run(), m_preamble + "result: 0\n");
    m_params.use_thresholds = true;
    EXPECT_EQ(run(), m_preamble + "no decision possible\n");
}

TEST_F(MorvanelDriver, ModeOnePrintsEachClassThreshold) {
    m_params.mode = 1;
    const std::string output = run();
    ASSERT_EQ(output.rfind(m_preamble, 0), 0u) << output;
    const std::string lines = output.substr(m_preamble.size());
    EXPECT_EQ(lines.rfind("V: -", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nNN: -"), std::string::npos) << lines;
    // Mode 2 still loads the index and the n-gram files but prints nothing after the preamble:
    // neither thresholds nor a classification.
    m_params.mode = 2;
    EXPECT_EQ(run(), m_preamble);
}

TEST_F(MorvanelDriver, MissingNgramFileIsNamed) {
    const std::string missing = m_dir.file("absent.ngrams.xml");
    m_params.xml_training_filename =
        m_dir.write("bad_index.xml", "<markov><class name=\"V\" filename=\"" + missing + "\"/></markov>");
    // The capture is handled here and not by run(), because the exception would leave run() before
    // it ends its capture. The call after the try block closes it whether or not an error was
    // raised.
    testing::internal::CaptureStdout();
    try {
        Morvanel().classify(m_params);
        ADD_FAILURE() << "no error for a missing n-gram file";
    } catch (const xmlpp::exception& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace quillan
