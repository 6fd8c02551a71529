// The corpus readers of the creator and how a run gathers each corpus kind
// into sentences; corpus files that cannot be read or parsed.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kandrith/CrfTrainingLdtSaxParser.h"
#include "Kandrith/Kandrith.h"
#include "kandrith_fixtures.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;
using Labels = std::vector<std::vector<std::string>>;

// "form/pos" of every token, one vector per sentence; frees the sentences.
Labels take_labels(Kandrith::SentenceList& sentences) {
    Labels out;
    for (Kandrith::Sentence* sentence : sentences) {
        out.emplace_back();
        for (LexicalEntry* entry : *sentence) {
            out.back().push_back(entry->get_word_form() + "/" + entry->get_pos());
            // The label is a copy of the texts, so the entry can go at once; the sentence holds
            // bare pointers and would not free its entries.
            delete entry;
        }
        delete sentence;
    }
    // Without this the list would keep pointers to freed sentences, and the tests pass the same
    // list to the next parse.
    sentences.clear();
    return out;
}

TEST(PennTreebankReader, TokensAndSentences) {
    struct Separator {
        std::string token;
        std::string::size_type position;
    };
    // The separator is the slash between form and tag. In 1\/2/CD the slash at 2 is escaped, so
    // the one at 4 counts; in // the first slash is the form and the second, at 1, separates. A
    // token with nothing before its slash, or with just an escaped slash, has no separator.
    for (const Separator& s : std::vector<Separator>{{"The/DT", 3},
                                                     {"1\\/2/CD", 4},
                                                     {"/DT", std::string::npos},
                                                     {"/", std::string::npos},
                                                     {"a\\/b", std::string::npos},
                                                     {"//", 1}})
        EXPECT_EQ(Kandrith::find_penn_treebank_separator(s.token), s.position) << s.token;

    Kandrith creator;
    Kandrith::SentenceList sentences;
    // Square brackets are no tokens, and /DT is dropped for want of a form. The token ./. closes a
    // sentence even in the middle of a line, and words after the last full stop still make a
    // sentence of their own.
    creator.parse_penn_treebank("[ The/DT cat/NN ]\n./. 1\\/2/CD /DT ./.\nlast/JJ", sentences, -1);
    EXPECT_EQ(take_labels(sentences), (Labels{{"The/DT", "cat/NN", "./."}, {"1\\/2/CD", "./."}, {"last/JJ"}}));

    // The last argument limits the number of sentences, and -1 sets no limit. The limit 0 in the
    // next call gives one sentence, just as 1 does.
    creator.parse_penn_treebank("a/X ./. b/Y ./.", sentences, 1);
    EXPECT_EQ(take_labels(sentences), (Labels{{"a/X", "./."}}));
    creator.parse_penn_treebank("a/X ./. b/Y ./.", sentences, 0);
    EXPECT_EQ(take_labels(sentences), (Labels{{"a/X", "./."}}));
    creator.parse_penn_treebank("a/X ./.", sentences, -1);
    EXPECT_EQ(take_labels(sentences), (Labels{{"a/X", "./."}}));
    // Text of blanks alone gives one empty sentence, whereas the call before shows that nothing
    // empty is added after a closing full stop.
    creator.parse_penn_treebank(" \n ", sentences, -1);
    EXPECT_EQ(take_labels(sentences), (Labels{{}}));
}

TEST(ConllReader, FeaturesShortLinesAndUnknownKeys) {
    Kandrith creator;
    Kandrith::SentenceList sentences;
    // Counted from zero, field 1 is the form, 2 the lemma, 4 the tag and 6 the features, parted by
    // |, where a lone _ adds nothing. The second line ends in \r\n, and the \r must not stick to
    // the value x of degree.
    creator.parse_conll("1\trosam\trosa\t_\tNN\t_\tcase=acc|number=sg|gender=f|_\n"
                        "2\tamat\tamo\t_\tV\t_\tperson=3|mood=ind|tense=pres|voice=act|degree=x\r\n"
                        "\n",
                        sentences, -1);
    // Stops the test here if the sizes are wrong, since the lines below index into the lists.
    ASSERT_EQ(sentences.size(), 2u);
    ASSERT_EQ(sentences[0]->size(), 2u);
    // This refers to an entry the list still owns, so it is good only until take_labels frees the
    // sentences further down.
    const LexicalEntry& rosam = *(*sentences[0])[0];
    EXPECT_EQ(rosam.get_lemma(), "rosa");
    EXPECT_EQ(rosam.get_case(), "acc");
    EXPECT_EQ(rosam.get_number(), "sg");
    EXPECT_EQ(rosam.get_gender(), "f");
    const LexicalEntry& amat = *(*sentences[0])[1];
    EXPECT_EQ(amat.get_pos(), "V");
    EXPECT_EQ(amat.get_person(), "3");
    EXPECT_EQ(amat.get_mood(), "ind");
    EXPECT_EQ(amat.get_tense(), "pres");
    EXPECT_EQ(amat.get_voice(), "act");
    EXPECT_EQ(amat.get_comparison_degree(), "x");
    // The text ends with an empty line: a last, empty sentence.
    EXPECT_TRUE(sentences[1]->empty());
    // Called just to free the sentences; the labels are not needed.
    take_labels(sentences);

    // '#' separates fields as a tab does; a short line reads the missing
    // fields as empty and says which line it was.
    testing::internal::CaptureStderr();
    // The last argument names the source in messages. The second line has no tag field, which
    // gives "et/" with nothing after the slash. This text ends in a single line break, so no empty
    // sentence follows, unlike above.
    creator.parse_conll("1#sum#sum#_#V#_#mood=ind\n1\tet\n", sentences, -1, "CoNLL file x.conll");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(take_labels(sentences), (Labels{{"sum/V", "et/"}}));
    EXPECT_NE(warnings.find("CoNLL file x.conll, line 2"), std::string::npos) << warnings;

    try {
        // An unknown feature key ends the parse with an error, where a short line merely gave a
        // warning.
        creator.parse_conll("1\ta\ta\t_\tX\t_\tcase=nom\n2\tb\tb\t_\tX\t_\tcolour=red\n", sentences, -1, "f.conll");
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        EXPECT_EQ(std::string(e.what()), "f.conll, line 2: feature colour is not implemented!");
    }
    // The first line was sound, yet nothing of it is handed over, so the caller has nothing to
    // free after this error.
    EXPECT_TRUE(sentences.empty());
}

TEST(LdtReader, WordsSentencesAndErrors) {
    CrfTrainingLdtSaxParser reader(nullptr);
    // The word before the first sentence is ignored. A sentence nested in another does not close
    // it: in and fine come out as one sentence with a single "./$." at its end.
    reader.parse_memory(
        "<treebank><word form=\"extra\" lemma=\"x\" postag=\"x\"/>"
        "<sentence id=\"1\"><word id=\"1\" form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\" head=\"0\"/>"
        "<word form=\"est\" postag=\"v3spia---\"/></sentence>"
        "<sentence><sentence><word form=\"in\" lemma=\"in1\" postag=\"r--------\"/></sentence>"
        "<word form=\"fine\" lemma=\"finis1\" postag=\"n-s---mb-\"/></sentence></treebank>");
    EXPECT_FALSE(reader.fatal_error_occurred());
    // The list belongs to the reader. Emptying it here matters because the same reader parses two
    // more documents below, and their results are compared whole.
    Labels sentences = take_labels(*reader.get_entry_representations());
    EXPECT_EQ(sentences, (Labels{{"Gallia/n-s---fn-", "est/v3spia---", "./$."},
                                 {"in/r--------", "fine/n-s---mb-", "./$."}}));

    // Attribute values come back as written ("&amp;" is one '&').
    reader.parse_memory("<treebank><sentence><word form=\"a&amp;b\" postag=\"x&amp;y\"/></sentence></treebank>");
    EXPECT_EQ(take_labels(*reader.get_entry_representations()), (Labels{{"a&b/x&y", "./$."}}));

    // A document that is not well-formed: the library's error, and the
    // sentence completed before it stays; the unfinished one is dropped.
    EXPECT_THROW(reader.parse_memory("<treebank>\n<sentence>\n<word form=\"a\" postag=\"x\"/>\n</sentence>\n"
                                     "<sentence>\n<word form=\"b\" postag=\"y\"/>\n</treebank>"),
                 xmlpp::exception);
    // The reader can still be asked for its list after the exception, and the first sentence has
    // its closing token.
    EXPECT_EQ(take_labels(*reader.get_entry_representations()), (Labels{{"a/x", "./$."}}));
}

// These tests run the whole creator and judge the corpus readers by the tags in the training file
// it writes, or by the error it throws.
class GatheringTest : public testing::Test {
protected:
    void SetUp() override {
        params = test::latin_params(dir);
        dir.write("lexicon.txt", test::latin_lexicon({{"rosa", "rosa", "NN", "1001"}, {"amat", "amo", "V", "1002"}}));
    }
    // The output name is looked up at the time of the call, so this reads the file of whichever
    // run params last described.
    Labels labels() { return test::labels_by_sentence(test::read_file(params.output_filename)); }

    TempDir dir;
    KandrithParams params;
};

TEST_F(GatheringTest, SusanneSentenceCuts) {
    // Only files of three-character names; tokens before the first boundary
    // belong to no sentence; a boundary line is no token.
    dir.write("sus/A01", "A01:1\t-\tAT1\tThe\tthe\t[O\nA01:2\t-\tYB\t<minbrk>\t-\t.\n"
                         "A01:3\t-\tNN1c\tcat\tcat\t.\nA01:4\t-\tVVZv\tsits\tsit\t.\n"
                         "A01:5\t-\tYB\t<minbrk>\t-\t.\nA01:6\t-\tYB\t<minbrk>\t-\t.\nA01:7\t-\tRR\there\there\t.\n");
    // The name is longer than three characters. If it were picked up, its line would be short of
    // fields and the run would fail as it does for A02 below.
    dir.write("sus/README", "not a corpus file\n");
    params.susanne_training_filenames = dir.file("sus");
    test::run_creator(params);
    // The precedes the first boundary and is dropped. The two boundaries in a row give no empty
    // sentence, and the last sentence needs no boundary to end it. NN1c and RR come out as NN and
    // RB, while VVZv stays as it is.
    EXPECT_EQ(labels(), (Labels{{"NN", "VVZv"}, {"RB"}}));

    dir.write("bad/A02", "A02:1\t-\tYB\t<minbrk>\t-\t.\nA02:2\tonly three\tfields\n");
    params.susanne_training_filenames = dir.file("bad");
    // A new name is needed for the last check of this test, because the first run has already left
    // a file under the old one.
    params.output_filename = dir.file("bad.crf");
    try {
        test::run_creator(params);
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("bad/A02") + ", line 2"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.crf")));
}

TEST_F(GatheringTest, OancFilesCutAtFullStops) {
    // x-hepple.xml reads its text from x.txt; x.txt itself is not selected. A
    // '-' in the folder's name is no part of the files' names: A01 (selected
    // for its three letters) has no text file and is passed over.
    const std::string text = "Rosa amat. Et ridet";
    dir.write("oanc-1/x.txt", text);
    // Offsets count characters of the .txt file, with to just past the end. The second feature,
    // base, is there to be ignored: just msd gives the tag.
    auto annotation = [](int from, int to, const std::string& msd) {
        return "<a from=\"" + std::to_string(from) + "\" to=\"" + std::to_string(to) + "\"><f name=\"msd\" value=\"" +
               msd + "\"/><f name=\"base\" value=\"b\"/></a>";
    };
    // In "Rosa amat. Et ridet" the pairs give Rosa, amat, the full stop, Et and ridet. The full
    // stop closes the first sentence.
    dir.write("oanc-1/x-hepple.xml", "<graph>" + annotation(0, 4, "NNP") + annotation(5, 9, "VBZ") +
                                       annotation(9, 10, ".") + annotation(11, 13, "CC") + annotation(14, 19, "VBZ") +
                                       "</graph>");
    // This file starts a new sentence although x.txt does not end in a full stop, so RB stands
    // alone and does not join CC and VBZ.
    dir.write("oanc-1/y.txt", "Ita");
    dir.write("oanc-1/y-hepple.xml", "<graph>" + annotation(0, 3, "RB") + "</graph>");
    dir.write("oanc-1/A01", "<graph>" + annotation(0, 3, "XX") + "</graph>");
    // This is the name that cutting the path at the hyphen of oanc-1 would lead to. With such a
    // cut A01 would find a text here, and its tag XX would appear among the labels.
    dir.write("oanc.txt", "Non");
    params.oanc_training_filenames = dir.file("oanc-1");
    // Word features are asked for so that the forms appear in the output; the tags alone would not
    // show whether the right piece of text was cut out.
    params.features = "ngram";
    params.selectors = "word";
    test::run_creator(params);
    EXPECT_EQ(labels(), (Labels{{"NNP", "VBZ", "."}, {"CC", "VBZ"}, {"RB"}}));
    EXPECT_NE(test::read_file(params.output_filename).find("\tw[0]=ridet\t"), std::string::npos);

    // The text file exists, so the error can come just from the annotation file, whose a element
    // is never closed.
    dir.write("oanc-1/z.txt", "Non");
    dir.write("oanc-1/z-hepple.xml", "<graph>\n<a from=\"0\" to=\"3\">\n</graph>\n");
    try {
        test::run_creator(params);
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        EXPECT_NE(std::string(e.what()).find("OANC file " + dir.file("oanc-1/z-hepple.xml") + " does not parse: line 4"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(GatheringTest, TeiFilesOfADirectoryAndFileErrors) {
    const std::string tei_sentence = "<TEI><text><body><s><w lemma=\"X{'ls':[{'name':'rosa','wfs':[{'id':1001}]}]}X\">"
                                     "rosa</w><c>.</c></s></body></text></TEI>";
    dir.write("tei/a.tei", tei_sentence);
    dir.write("tei/b.xml", "<TEI><s><w lemma=\"X{'ls':[{'name':'amo','wfs':[{'id':1002}]}]}X\">amat</w></s></TEI>");
    // The content is as sound as in the other two files, so if the .txt ending were accepted, a
    // third sentence would show up in the labels.
    dir.write("tei/c.txt", "<TEI><s><w lemma=\"X{'ls':[{'name':'amo','wfs':[{'id':1002}]}]}X\">x</w></s></TEI>");
    params.tei_training_set_filenames = dir.file("tei");
    test::run_creator(params);
    EXPECT_EQ(labels(), (Labels{{"NN", "$."}, {"V"}}));

    // Every failing file is named (with its line where the XML breaks), the
    // files after it are still read, and no training file is written.
    dir.write("ldt/good.xml", "<treebank><sentence><word form=\"a\" postag=\"x\"/></sentence></treebank>");
    dir.write("ldt/broken.xml", "<treebank>\n<sentence>\n<word form=\"a\" <\n</sentence>\n</treebank>\n");
    // The parameter takes a list parted by commas as well as a folder. With one TEI file missing
    // and one LDT file broken, the single error must name both, which shows that gathering goes on
    // across corpus kinds.
    params.tei_training_set_filenames = dir.file("tei/a.tei") + "," + dir.file("missing.tei");
    params.ldt_training_set_filenames = dir.file("ldt");
    // The run gets an output folder of its own, so the emptiness check at the end also catches a
    // partly written file under another name.
    params.output_filename = dir.file("out/failed.crf");
    std::filesystem::create_directories(dir.file("out"));
    try {
        test::run_creator(params);
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        const std::string message = e.what();
        EXPECT_EQ(e.kind(), TrainingSetError::Kind::input);
        EXPECT_NE(message.find(dir.file("missing.tei")), std::string::npos) << message;
        EXPECT_NE(message.find("LDT file " + dir.file("ldt/broken.xml") + ": not read as XML: "), std::string::npos)
            << message;
        // The stray < is the 16th character of the third line, and the parser reports the position
        // just after it.
        EXPECT_NE(message.find("broken.xml, line 3, column 17"), std::string::npos) << message;
        // A file that was read without trouble must not turn up in the list of failures.
        EXPECT_EQ(message.find("good.xml"), std::string::npos) << message;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));
}

}  // namespace
}  // namespace quillan
