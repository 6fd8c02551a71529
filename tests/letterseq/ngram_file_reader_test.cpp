// The n-gram files as the classifier loads them (a streaming read, or the
// document reader for what that read leaves to it) give the tables and the
// errors the document reader gives; and scores from the classes' score tables
// are those from their maps.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "letterseq/MarkovParser.h"
#include "letterseq/Morvanel.h"
#include "letterseq/letter_score_table.h"
#include "letterseq/model_index.h"
#include "letterseq/ngram_file_reader.h"
#include "support/test_support.h"
#include "util/file_utils.h"
#include "util/unicode_utils.h"

namespace quillan {
namespace {

// Every value of the four tables, keyed by order and n-gram text.
std::map<std::string, double> contents(MorvanelDataType& type) {
    // Flattens the nested maps into one ordered map, so that two classes compare with a single ==
    // and a mismatch prints readable keys. The leading digit keeps the orders apart: a history
    // "^A" with the current letter "B" becomes "3 ^AB".
    std::map<std::string, double> all;
    auto text = [](gunichar c) {
        std::string s;
        append_utf8(s, c);
        return s;
    };
    for (const auto& unigram : type.map_unigrams)
        all["1 " + text(unigram.first)] = unigram.second;
    // The outer key is the later letter of the pair and the inner key the one before it, so the
    // two are swapped here to give the text in reading order.
    for (const auto& bigram : type.map_bigrams)
        for (const auto& previous : *bigram.second)
            all["2 " + text(previous.first) + text(bigram.first)] = previous.second;
    // Trigrams and tetragrams share one map type, keyed by the current letter and then by the
    // history string. The address of the map tells which of the two prefixes applies.
    for (auto* ngrams : {&type.map_trigrams, &type.map_tetragrams})
        for (gunichar current : ngrams->keys())
            for (const auto& history : *ngrams->find(current)->second)
                all[std::string(ngrams == &type.map_trigrams ? "3 " : "4 ") + history.first.raw() + text(current)] =
                    history.second;
    return all;
}

// The class loaded as the classifier loads it, and what it printed.
std::map<std::string, double> loaded(const std::string& path, std::string* printed = nullptr) {
    // A local is enough, since contents copies the values out before the class is destroyed.
    MorvanelDataType type;
    type.filename = path;
    testing::internal::CaptureStdout();
    Morvanel().init_ngrams_generic({&type});
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr)
        *printed = out;
    return contents(type);
}

// The class read by the document reader.
std::map<std::string, double> parsed(const std::string& path) {
    // Goes past init_ngrams_generic and calls the document reader directly, so its result is the
    // reference even for files that the streaming read takes on. The DomParser owns the document
    // and has to outlive the parse_XML call that walks its nodes.
    MorvanelDataType type;
    xmlpp::DomParser dom_parser;
    testing::internal::CaptureStdout();
    Morvanel().parse_XML(MarkovParser().read_XML(dom_parser, path), type.map_unigrams, type.map_bigrams,
                         type.map_trigrams, type.map_tetragrams);
    testing::internal::GetCapturedStdout();
    return contents(type);
}

TEST(NgramFileReader, ReadsTheTablesTheDocumentReaderReads) {
    struct Case {
        const char* what;
        std::string xml;
        bool streamed;  // the streaming read takes it on
    };
    // No expected tables are written out; the document reader supplies them for each case. A case
    // states just its XML and whether the streaming read accepts it or leaves it to the document
    // reader, as it does for prefixed attributes and for a DTD with defaults.
    const Case cases[] = {
        {"all four orders",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ngrams>\n<unigrams>\n"
         "<entry char=\"^\" occ=\"0.1\" locc=\"-2.5\" />\n<entry char=\"A\" locc=\"-1.25\"/>\n</unigrams>\n"
         "<bigrams><entry char=\"^\"><subentry char=\"A\" locc=\"-0.5\"/><subentry char=\"B\" locc=\"-3\"/></entry>"
         "<entry char=\"A\"><subentry char=\"$\" locc=\"-1e-3\"/></entry></bigrams>"
         "<trigrams><entry string=\"^A\"><subentry char=\"B\" locc=\"-0.75\"/></entry></trigrams>"
         "<tetragrams><entry string=\"^AB\"><subentry char=\"$\" locc=\"-0.125\"/></entry></tetragrams></ngrams>",
         true},
        {"a later entry replaces an earlier one, sections in any order and repeated",
         "<n><trigrams><entry string=\"XY\"><subentry char=\"Z\" locc=\"-1\"/><subentry char=\"Z\" locc=\"-2\"/>"
         "</entry></trigrams><unigrams><entry char=\"Q\" locc=\"-1\"/></unigrams>"
         "<unigrams><entry char=\"Q\" locc=\"-4\"/></unigrams></n>",
         true},
        {"references, white space and letters beyond ASCII in values",
         "<n><unigrams><entry char=\"&amp;\" locc=\"-1\"/><entry char=\"&#9;x\" locc=\"-2\"/>"
         "<entry char=\"&#38;\" locc=\"-3\"/><entry char=\"\xC3\x86\" locc=\"-4\"/><entry char=\"&lt;\" locc=\"-5\"/>"
         "<entry char=\"  \" locc=\" -6 \"/></unigrams>"
         "<trigrams><entry string=\"&amp;#38;\"><subentry char=\"\xE2\x82\xAC\" locc=\"-7\"/></entry>"
         "<entry string=\"\xC3\x86&#10;\"><subentry char=\"&quot;\" locc=\"-8\"/></entry></trigrams></n>",
         true},
        {"absent attributes, other names, text, comments, deeper elements and other sections",
         "<n><!-- c --><unigrams>text<entry/><e char=\"B\"><inner char=\"C\" locc=\"-9\"/></e>"
         "<?pi x?><![CDATA[<entry char=\"D\" locc=\"-1\"/>]]></unigrams>"
         "<other><entry char=\"E\" locc=\"-1\"/></other>"
         "<bigrams><x><y char=\"F\"/><z char=\"G\" locc=\"-2\"><deep char=\"H\" locc=\"-3\"/></z></x></bigrams>"
         "<tetragrams><entry><subentry char=\"I\" locc=\"-4\"/></entry></tetragrams></n>",
         true},
        {"namespaces on elements",
         "<p:n xmlns:p=\"urn:x\" xmlns=\"urn:y\"><p:unigrams><p:entry char=\"A\" locc=\"-1\"/></p:unigrams>"
         "<bigrams><entry char=\"A\"><subentry char=\"B\" locc=\"-2\"/></entry></bigrams></p:n>",
         true},
        {"an attribute with a prefix",
         "<n xmlns:p=\"urn:x\"><unigrams><entry p:char=\"A\" locc=\"-1\"/><entry char=\"B\" p:locc=\"-2\"/>"
         "</unigrams></n>",
         false},
        {"a DTD with attribute defaults",
         "<!DOCTYPE n [<!ATTLIST entry locc CDATA \"-7\">]>\n<n><unigrams><entry char=\"A\"/></unigrams></n>", false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string path = dir.write("class.ngrams.xml", c.xml);
        std::string root;
        std::vector<NgramFileEntry> entries;
        // Checked apart from the tables, because loaded gives the right tables through the
        // document reader too and would hide a streaming read that had stopped accepting a case.
        EXPECT_EQ(read_ngram_file_streaming(path, root, entries), c.streamed) << c.what;
        std::string printed;
        const auto tables = loaded(path, &printed);
        EXPECT_EQ(tables, parsed(path)) << c.what;
        // Two empty maps would compare equal, so the equality above proves something only if
        // values were read.
        EXPECT_FALSE(tables.empty()) << c.what;
        // The printed root name comes without its namespace prefix: the root p:n of the namespace
        // case is expected as "n".
        const std::string root_name = c.xml.find("<ngrams>") != std::string::npos ? "ngrams" : "n";
        EXPECT_EQ(printed, "filename: " + path + "\n" + root_name + "\n") << c.what;
    }
}

TEST(NgramFileReader, ShippedModelReadsAsTheDocumentReaderReadsIt) {
    const std::string folder = test::source_dir() + "/data/demo/markov";
    for (const char* name : {"NN", "V", "ADJ", "ADV"}) {
        const std::string path = folder + "/" + name + ".ngrams.xml";
        std::string root;
        std::vector<NgramFileEntry> entries;
        // If the streaming read declined a shipped file, the comparison below would set the
        // document reader against itself, so the test stops here instead.
        ASSERT_TRUE(read_ngram_file_streaming(path, root, entries)) << path;
        EXPECT_EQ(root, "ngrams");
        const auto tables = loaded(path);
        EXPECT_GT(tables.size(), 1000u) << path;
        EXPECT_EQ(tables, parsed(path)) << path;
    }
}

// A file the classifier cannot load is refused with the document reader's
// message, whichever reader saw the problem first.
TEST(NgramFileReader, UnreadableFilesGiveTheDocumentReadersErrors) {
    test::TempDir dir;
    // Covers a mismatched end tag, content that is not XML, an undeclared entity, a repeated
    // attribute and a lone 0xC6 byte, which is not valid UTF-8. The last two are a path that is
    // never written and the directory itself.
    const std::string cases[] = {
        dir.write("broken.xml", "<ngrams><unigrams><entry char=\"A\" locc=\"-1\"></unigrams></ngrams>"),
        dir.write("empty.xml", ""),
        dir.write("text.xml", "not XML at all"),
        dir.write("undeclared.xml", "<ngrams><unigrams><entry char=\"&x;\" locc=\"-1\"/></unigrams></ngrams>"),
        dir.write("twice.xml", "<ngrams><unigrams><entry char=\"A\" char=\"B\"/></unigrams></ngrams>"),
        dir.write("latin1.xml", "<ngrams><unigrams><entry char=\"\xC6\" locc=\"-1\"/></unigrams></ngrams>"),
        dir.write("bomb.xml", test::entity_bomb_prolog("ngrams") + "<ngrams><unigrams><entry char=\"&l9;\"/>"
                                                                   "</unigrams></ngrams>"),
        dir.file("missing.xml"),
        dir.path(),
    };
    for (const std::string& path : cases) {
        std::string root;
        std::vector<NgramFileEntry> entries;
        EXPECT_FALSE(read_ngram_file_streaming(path, root, entries)) << path;
        // A refusal must not leave partial results: in broken.xml the entry for A comes before the
        // mismatched end tag, yet it may not remain in the list.
        EXPECT_TRUE(entries.empty()) << path;

        // The message is taken from the document reader at run time, so the test does not depend
        // on the wording of the XML library.
        std::string expected;
        {
            xmlpp::DomParser dom_parser;
            testing::internal::CaptureStdout();
            try {
                MarkovParser().read_XML(dom_parser, path);
            } catch (const xmlpp::exception& e) {
                expected = e.what();
            }
            testing::internal::GetCapturedStdout();
        }
        // An empty string means the document reader accepted the file, and then there is no error
        // to compare with.
        ASSERT_FALSE(expected.empty()) << path;
        MorvanelDataType type;
        type.filename = path;
        testing::internal::CaptureStdout();
        try {
            Morvanel().init_ngrams_generic({&type});
            ADD_FAILURE() << "no error for " << path;
        } catch (const xmlpp::exception& e) {
            EXPECT_EQ(std::string(e.what()), expected) << path;
        }
        // Loading fails after the file name is printed and before the root name, so one line is
        // expected. Reading the output after the catch also ends the capture on the throwing path;
        // googletest allows one stdout capture at a time.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "filename: " + path + "\n") << path;
        EXPECT_TRUE(type.map_unigrams.empty()) << path;
    }
}

// Every word of the shipped classes' lists, and some that are not Latin,
// gets the same class, stem and scores from the score tables as from the maps.
TEST(LetterScoreTable, ScoresAreThoseOfTheMaps) {
    const std::string folder = test::source_dir() + "/data/demo/markov";
    testing::internal::CaptureStdout();
    LetterSequenceModel model(folder + "/la_markov.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(model.classes.size(), 4u);
    // Owns the copies that without_tables points to. They are added in the order of model.classes,
    // so a class index means the same class in both lists.
    std::vector<std::unique_ptr<MorvanelDataType>> bare;
    std::vector<MorvanelDataType*> without_tables;
    for (MorvanelDataType* type : model.classes) {
        // A class without a score table would be scored from its maps on both sides, and the
        // comparison would show nothing.
        ASSERT_TRUE(type->score_table) << type->name;
        auto copy = std::make_unique<MorvanelDataType>();
        copy->name = type->name;
        copy->quantil = type->quantil;
        copy->filename = type->filename;
        testing::internal::CaptureStdout();
        Morvanel().init_ngrams_generic({copy.get()});
        testing::internal::GetCapturedStdout();
        // init_ngrams_generic builds the table along with the maps. Dropping it leaves the maps as
        // the one source of scores for this copy.
        copy->score_table.reset();
        // The raw pointer is taken before the move, which leaves copy null; the object itself
        // stays at the same address.
        without_tables.push_back(copy.get());
        bare.push_back(std::move(copy));
    }
    // Edge cases: the empty word, one letter, upper and lower case, letters beyond ASCII, the
    // marks ^ and $ inside a word, and a byte that is not UTF-8. The literal after \xB1 is split
    // because the hex escape would otherwise take in the following "a".
    std::vector<std::string> words = {"", "A", "amo", "\xC3\xA6quus", "\xC3\x86QUUS", "ma\xC3\xB1" "ana", "x-y",
                                      "^amo$", "AMARE", "\xE2\x82\xAC" "uro", std::string("do\xff", 3)};
    for (const char* name : {"NN", "V", "ADJ", "ADV"}) {
        std::vector<std::string> list;
        read_file_contents_vector_arg(folder + "/" + name + ".words.txt", list);
        words.insert(words.end(), list.begin(), list.end());
    }
    ASSERT_GT(words.size(), 1000u);
    Morvanel classifier;
    for (const std::string& word : words) {
        for (bool thresholds : {false, true}) {
            Glib::ustring stem_with, stem_without;
            EXPECT_EQ(classifier.classify_lemma_generic(word, thresholds, model.classes, stem_with),
                      classifier.classify_lemma_generic(word, thresholds, without_tables, stem_without))
                << word;
            // Glib::ustring compares by collation, so raw() is used to demand the same bytes.
            EXPECT_EQ(stem_with.raw(), stem_without.raw()) << word;
            std::vector<int> with, without;
            classifier.classify_lemma_generic_multiclass(word, thresholds, model.classes, with, 1e-3);
            classifier.classify_lemma_generic_multiclass(word, thresholds, without_tables, without, 1e-3);
            EXPECT_EQ(with, without) << word;
        }
    }
}

// A class whose n-grams use more letters than a table can number is scored
// from its maps.
TEST(LetterScoreTable, TooManyLettersLeaveTheMaps) {
    // The loop adds 0x10000 = 65536 distinct letters, one more than a table can number. The keys
    // are bare numbers that are never encoded as text, so it does not matter that the range runs
    // across the surrogates.
    MorvanelDataType type;
    for (gunichar c = 0x4E00; c < 0x4E00 + 0x10000; ++c)
        type.map_unigrams[c] = -1.0;
    EXPECT_EQ(LetterScoreTable::build(type.map_unigrams, type.map_bigrams, type.map_trigrams, type.map_tetragrams),
              nullptr);
    // With 65535 letters the table is built, which pins the limit from both sides.
    type.map_unigrams.erase(0x4E00);
    const auto table =
        LetterScoreTable::build(type.map_unigrams, type.map_bigrams, type.map_trigrams, type.map_tetragrams);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->unigram(table->letter(0x4E01)), nullptr);
    EXPECT_EQ(*table->unigram(table->letter(0x4E01)), -1.0);
    // Number 0 stands for a letter the class does not know, and looking up its unigram gives null,
    // not a score.
    EXPECT_EQ(table->letter(0x4E00), 0);
    EXPECT_EQ(table->unigram(table->letter(0x4E00)), nullptr);
}

}  // namespace
}  // namespace quillan
