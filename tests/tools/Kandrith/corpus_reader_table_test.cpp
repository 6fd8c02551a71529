// The creator's table of corpus readers: every corpus kind it reads has a row,
// and each row's reader turns a good file into sentences and reports a
// malformed one naming the file and the line.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "kandrith_fixtures.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;
using Labels = std::vector<std::vector<std::string>>;

// "form/pos" of every token, one vector per sentence; frees the sentences.
Labels take(CorpusSentences& sentences) {
    Labels out;
    for (const CorpusSentence* sentence : sentences) {
        // A sentence gets its vector before its tokens are looked at, so one without tokens still
        // shows up, as an empty vector.
        out.emplace_back();
        for (const LexicalEntry* entry : *sentence)
            out.back().push_back(entry->get_word_form() + "/" + entry->get_pos());
    }
    // Freeing has to wait until the labels are built, because they are read from the entries. The
    // test below then hands the same list to the reader again.
    free_corpus_sentences(sentences);
    return out;
}

struct File {
    std::string name;
    std::string text;
};

// One row drives the whole check of one reader. The kind must equal what the reader's kind()
// returns, since the row finds its reader by it; it also names the folder the files are written
// to.
struct ReaderCase {
    std::string kind;
    std::vector<File> good;    // the first is read; the others are read with it
    Labels sentences;          // what the good file gives
    std::vector<File> bad;     // the first is read
    std::string place;         // what the error says after the file's name
};

// from and to are character offsets into the companion text, with to just past the last character:
// in "Rosa amat. Et" the pair 0, 4 is Rosa and 9, 10 is the full stop.
std::string oanc_annotation(int from, int to, const std::string& msd) {
    return "<a from=\"" + std::to_string(from) + "\" to=\"" + std::to_string(to) + "\"><f name=\"msd\" value=\"" +
           msd + "\"/></a>";
}

const std::vector<ReaderCase>& reader_cases() {
    static const std::vector<ReaderCase> cases = {
        {"TEI",
         {{"a.tei", "<TEI><s><w lemma=\"X{'ls':[{'name':'rosa','wfs':[{'id':1001}]}]}X\">rosa</w><c>.</c></s>"
                    "<s><w lemma=\"X{'ls':[{'name':'amo','wfs':[{'id':1002}]}]}X\">amat</w></s></TEI>"}},
         {{"rosa/NN", "./$."}, {"amat/V"}},
         {{"b.tei", "<TEI>\n<s>\n<w>a</w>\n<w>b</s>\n</TEI>\n"}},
         " does not parse: line 6"},
        {"LDT",
         {{"a.xml", "<treebank><sentence><word form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
                    "<word form=\"est\" postag=\"v3spia---\"/></sentence></treebank>"}},
         {{"Gallia/n-s---fn-", "est/v3spia---", "./$."}},
         {{"b.xml", "<treebank>\n<sentence>\n<word form=\"a\" <\n</sentence>\n</treebank>\n"}},
         ", line 3"},
        {"SUSANNE",
         {{"A01", "A01:1\t-\tAT1\tThe\tthe\t[O\nA01:2\t-\tYB\t<minbrk>\t-\t.\nA01:3\t-\tNN1c\tcat\tcat\t.\n"}},
         {{"cat/NN"}},
         {{"A02", "A02:1\t-\tYB\t<minbrk>\t-\t.\nA02:2\tonly three\tfields\n"}},
         ", line 2: "},
        {"OANC",
         {{"x-hepple.xml",
           "<graph>" + oanc_annotation(0, 4, "NNP") + oanc_annotation(5, 9, "VBZ") + oanc_annotation(9, 10, ".") +
               oanc_annotation(11, 13, "CC") + "</graph>"},
          {"x.txt", "Rosa amat. Et"}},
         {{"Rosa/NNP", "amat/VBZ", "./."}, {"Et/CC"}},
         {{"z-hepple.xml", "<graph>\n<a from=\"0\" to=\"3\">\n</graph>\n"}, {"z.txt", "Non"}},
         " does not parse: line 4"},
        {"Penn Treebank",
         {{"a.pos", "[ The/DT cat/NN ]\n./. 1\\/2/CD\n"}},
         {{"The/DT", "cat/NN", "./."}, {"1\\/2/CD"}},
         {{"b.pos", "a/X ./.\nb\xff/Y ./.\n"}},
         ", line 2: not valid UTF-8 text"},
        {"CoNLL",
         {{"a.conll", "1\trosam\trosa\t_\tNN\t_\tcase=acc\n\n1#et#et#_#C#_#_\n"}},
         {{"rosam/NN"}, {"et/C"}},
         {{"b.conll", "1\ta\ta\t_\tX\t_\tcase=nom\n2\tb\tb\t_\tX\t_\tcolour=red\n"}},
         ", line 2: feature colour is not implemented!"},
    };
    return cases;
}

class CorpusReaderTable : public testing::Test {
protected:
    void SetUp() override {
        params = test::latin_params(dir);
        // The ids tie the lexicon to the TEI row: a lemma attribute with id 1001 must give rosa/NN
        // and one with 1002 amat/V. The file is written before init is given the parameters.
        dir.write("lexicon.txt", test::latin_lexicon({{"rosa", "rosa", "NN", "1001"}, {"amat", "amo", "V", "1002"}}));
        creator.init(params, nullptr);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the creator
    // that was set up with its files.
    TempDir dir;
    KandrithParams params;
    Kandrith creator;
};

TEST_F(CorpusReaderTable, EveryKindHasOneReaderInReadingOrder) {
    std::vector<std::string> kinds;
    for (const CorpusSource& source : creator.corpus_sources(params))
        kinds.push_back(source.reader->kind());
    // The lists are compared whole, so a missing kind, a second reader for one kind and a changed
    // order each fail.
    EXPECT_EQ(kinds, (std::vector<std::string>{"TEI", "LDT", "SUSANNE", "OANC", "Penn Treebank", "CoNLL"}));
}

TEST_F(CorpusReaderTable, GoodFilesGiveSentencesAndMalformedOnesNameFileAndLine) {
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.kind);
        // source points into this vector, which therefore has to stay alive until the end of the
        // round.
        const std::vector<CorpusSource> sources = creator.corpus_sources(params);
        const CorpusSource* source = nullptr;
        for (const CorpusSource& s : sources)
            if (c.kind == s.reader->kind())
                source = &s;
        ASSERT_NE(source, nullptr);
        // Good and bad files are written before anything is read, because the OANC reader needs
        // the .txt file beside the annotation file.
        for (const std::vector<File>* files : {&c.good, &c.bad})
            for (const File& file : *files)
                dir.write(c.kind + "/" + file.name, file.text);

        CorpusSentences sentences;
        source->reader->read(dir.file(c.kind + "/" + c.good[0].name), sentences);
        EXPECT_EQ(take(sentences), c.sentences);

        const std::string bad = dir.file(c.kind + "/" + c.bad[0].name);
        try {
            source->reader->read(bad, sentences);
            // Reached only when read returns without an error. The failure does not leave the
            // test, so the clean-up and the remaining kinds still run.
            ADD_FAILURE() << "no error";
        } catch (const CorpusReadError& e) {
            const std::string message = e.what();
            const std::string::size_type at = message.find(bad);
            // The search below starts at at + bad.size(), which makes no sense if the name was not
            // found, so the test stops here instead.
            ASSERT_NE(at, std::string::npos) << message;
            // Searching from behind the file's name makes sure that the place belongs to this file
            // and follows its name.
            EXPECT_NE(message.find(c.place, at + bad.size()), std::string::npos) << message;
        }
        // Sentences finished before the error may be in the list, and the test has to free them.
        free_corpus_sentences(sentences);

        // A file that is not there is named.
        const std::string missing = dir.file(c.kind + "/missing-" + c.good[0].name);
        try {
            source->reader->read(missing, sentences);
            ADD_FAILURE() << "no error";
        } catch (const CorpusReadError& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
        free_corpus_sentences(sentences);
    }
}

TEST_F(CorpusReaderTable, OancReadsItsTextFileToo) {
    for (const CorpusSource& source : creator.corpus_sources(params)) {
        const std::string kind = source.reader->kind();
        // The ending -hepple.xml gives way to .txt, while the hyphen in the folder name d-1 must
        // be left alone. Kinds other than OANC must name no companion.
        const std::vector<std::string> companions = source.reader->companion_files("d-1/x-hepple.xml");
        EXPECT_EQ(companions, kind == "OANC" ? std::vector<std::string>{"d-1/x.txt"} : std::vector<std::string>{})
            << kind;
    }
}

}  // namespace
}  // namespace quillan
