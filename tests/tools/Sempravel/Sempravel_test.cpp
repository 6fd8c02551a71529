// Co-occurrence counting in-process, and the statistics program run as a user
// runs it, with the association measures checked as the files show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Sempravel/SempravelSaxParser.h"
#include "support/test_support.h"

namespace {

using quillan::SempravelSaxParser;
using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

const SempravelSaxParser::PosLexicon kLexicon = {
    {"in", "AP"},    {"ad", "AP"},     {"ad", "NN"},     {"urbe", "NN"},  {"Roma", "NE"},  {"forum", "Noun"},
    {"magna", "ADJ"}, {"alta", "ADJ"}, {"venit", "V"},   {"bene", "ADV"}, {"et", "CON"},   {"dicit", "V"},
    {"cito", "ADV"}, {"cito", "V"},
};

// "a b c|d e" -> "<s><w>a</w>...</s><s>...</s>"; "_" stands for a blank.
std::string sentences(const std::string& layout) {
    std::string xml = "<s>";
    std::string word;
    for (char c : layout + "|") {
        if (c == ' ' || c == '|') {
            if (!word.empty())
                xml += "<w>" + word + "</w>";
            word.clear();
            if (c == '|')
                xml += "</s><s>";
        } else {
            word += c == '_' ? ' ' : c;
        }
    }
    return xml.substr(0, xml.size() - 3);
}

std::set<std::string> pairs_of(SempravelSaxParser& parser) {
    std::set<std::string> pairs;
    for (const auto& [pair, count] : *parser.get_occurring_pairs())
        pairs.insert(pair.first + "+" + pair.second + "=" + std::to_string(count));
    return pairs;
}

std::set<std::string> pairs_of_text(const std::string& layout) {
    SempravelSaxParser parser(nullptr, &kLexicon);
    parser.parse_memory("<text>" + sentences(layout) + "</text>");
    return pairs_of(parser);
}

TEST(SempravelSaxParser, PairsOfOneSentence) {
    struct Case {
        const char* layout;
        std::set<std::string> pairs;
    };
    const std::vector<Case> cases = {
        // A word without a content tag leaves the preposition pending.
        {"in et urbe", {"in+urbe=1"}},
        // An adjective leaves it pending and pairs with the noun itself.
        {"in magna urbe", {"in+urbe=1", "magna+urbe=1"}},
        // A verb clears it.
        {"in venit urbe", {}},
        {"in urbe Roma", {"in+urbe=1", "in+Roma=1"}},
        // Three positions away pairs, on either side; four do not.
        {"magna et et et forum", {}},
        {"magna et et forum et et alta", {"magna+forum=1", "alta+forum=1"}},
        // Words without a lexicon entry take positions too.
        {"magna _forum et et urbe", {}},
        // A token that is both adverb and verb pairs with itself; adverbs with all verbs.
        {"cito", {"cito+cito=1"}},
        {"bene venit et dicit", {"bene+venit=1", "bene+dicit=1"}},
        // A preposition that is also a noun becomes the pending preposition.
        {"in ad urbe", {"ad+urbe=1"}},
        // Repeated pairs and words count once per sentence.
        {"magna urbe magna urbe", {"magna+urbe=1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pairs_of_text(c.layout), c.pairs) << c.layout;
}

TEST(SempravelSaxParser, CountsAcrossSentencesAndFiles) {
    SempravelSaxParser parser(nullptr, &kLexicon);
    // The preposition at the end of one sentence pairs with the first noun of
    // the next; a sentence without content words still counts.
    parser.parse_memory("<text>" + sentences("urbe urbe urbe in|et|forum") + "</text>");
    // Tokens after the last sentence of a file belong to the first sentence of
    // the next one; the content words among them are dropped when it starts.
    parser.parse_memory("<text><s><w>magna</w></s><w>et</w><w>et</w><w>alta</w></text>");
    EXPECT_EQ(parser.get_number_sentences(), 4);
    EXPECT_EQ(parser.get_occurring_words()->count("alta"), 0u);
    parser.parse_memory("<text><s><w>urbe</w></s></text>");
    EXPECT_EQ(parser.get_number_sentences(), 5);
    // The preposition stays pending through files until a content word that is
    // neither noun nor adjective comes.
    EXPECT_EQ(pairs_of(parser), (std::set<std::string>{"in+forum=1", "in+urbe=1", "alta+urbe=1"}));
    const std::map<std::string, int> words(parser.get_occurring_words()->begin(), parser.get_occurring_words()->end());
    EXPECT_EQ(words, (std::map<std::string, int>{{"urbe", 2}, {"in", 1}, {"forum", 1}, {"magna", 1}}));
}

// --- The program ---------------------------------------------------------

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Sempravel", args); }

// A Latin lexicon line of 22 fields with word form (9) and part of speech (18).
std::string lexicon_line(const std::string& form, const std::string& pos) {
    std::vector<std::string> fields(22);
    fields[4] = form;
    fields[8] = form;
    fields[17] = pos;
    return quillan::test::latin_lexicon_line(fields);
}

struct Corpus {
    TempDir dir;
    std::string lexicon, exclude;
    Corpus() {
        lexicon = dir.write("lexicon.txt", "// adverbs and verbs\n" + lexicon_line("bene", "ADV") +
                                               lexicon_line("male", "ADV") + "\n" + lexicon_line("dicit", "V") +
                                               lexicon_line("facit", "V") + "short#line\n");
        exclude = dir.write("exclude.txt", "  skipped.xml \t\n\n");
        // Ten sentences: bene in 2, dicit in 5, male in 5, facit in 2.
        dir.write("corpus/a.xml", "<TEI><text>" +
                                      sentences("bene dicit|bene dicit|male facit dicit|male facit|dicit|dicit|"
                                                "male|male|male|et") +
                                      "</text></TEI>");
        dir.write("corpus/skipped.xml", "<TEI><s><w>bene</w></s></TEI>");
    }
    ProgramResult run_with(std::vector<std::string> extra) {
        std::vector<std::string> args = {"-i", dir.file("corpus"), "-o", dir.file("stats"), "-L", lexicon,
                                         "-x", exclude};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
};

TEST(SempravelProgram, AssociationMeasuresAsWritten) {
    Corpus corpus;
    ProgramResult r = corpus.run_with({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(corpus.lexicon + ":7: lexicon line with too few fields skipped"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(corpus.dir.file("stats_1.txt")), "bene:2\ndicit:5\nfacit:2\nmale:5\n");
    // c1 = 2, c2 = 5, c12 = 2, N = 10: r1 1, r2 0.4, pmi ln 2, dpmi ln 2 * 2/3 * 2/2, E 1, ll 2.
    // c1 = 5, c2 = 2, c12 = 2: the discount is 2/3 * 2/3.
    // c1 = c2 = 5, c12 = 1: E = 2.5 > c12 and ll > 0, so ll is negated.
    EXPECT_EQ(read_file(corpus.dir.file("stats_2.txt")),
              "bene,dicit:2,1,0.4,0.693147,0.462098,2\n"
              "male,dicit:1,0.2,0.2,-0.916291,-0.458145,-0.356144\n"
              "male,facit:2,0.4,1,0.693147,0.308065,2\n");
    EXPECT_NE(r.out.find("min occurrence1: -1\nmin occurrence2: -1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("words: 4\nword pairs: 3\nnum sentences: 10\n"), std::string::npos) << r.out;
}

TEST(SempravelProgram, ThresholdsAndFileLimit) {
    Corpus corpus;
    // A pair below -M is left out, but its words stay when they pass -m.
    ProgramResult r = corpus.run_with({"-m", "3", "-M", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(corpus.dir.file("stats_1.txt")), "dicit:5\nmale:5\n");
    EXPECT_EQ(read_file(corpus.dir.file("stats_2.txt")),
              "bene,dicit:2,1,0.4,0.693147,0.462098,2\nmale,facit:2,0.4,1,0.693147,0.308065,2\n");

    // Without the exclude list the second file counts; -c 0 stops after the first.
    const std::string empty = corpus.dir.write("none.txt", "");
    ProgramResult all = run({"-i", corpus.dir.file("corpus"), "-V", corpus.dir.file("all"), "-L", corpus.lexicon,
                             "-x", empty, "-l", "-v", "1"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(read_file(corpus.dir.file("all_1.txt")), "bene:3\ndicit:5\nfacit:2\nmale:5\n");
    ProgramResult first = run({"-i", corpus.dir.file("corpus"), "-o", corpus.dir.file("first"), "-L",
                               corpus.lexicon, "-x", empty, "-c", "0"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(read_file(corpus.dir.file("first_1.txt")), "bene:2\ndicit:5\nfacit:2\nmale:5\n");
}

TEST(SempravelProgram, ProblemsAreNamedAndRefusals) {
    Corpus corpus;
    corpus.dir.write("corpus/broken.xml", "<TEI><s><w>bene</w>");
    corpus.dir.write("corpus/b.xml", "<TEI><s><w>bene</w></s></TEI>");
    std::filesystem::create_directories(corpus.dir.file("corpus/sub"));
    ProgramResult r = corpus.run_with({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(corpus.dir.file("corpus/broken.xml") + ": not read as XML"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(corpus.dir.file("corpus/sub") + ": is a directory"), std::string::npos) << r.err;
    // The files around the broken one are counted.
    EXPECT_EQ(read_file(corpus.dir.file("stats_1.txt")), "bene:3\ndicit:5\nfacit:2\nmale:5\n");

    const std::string lexicon_before = read_file(corpus.lexicon);
    const std::string base = corpus.dir.file("lexicon");
    std::filesystem::rename(corpus.lexicon, base + "_1.txt");
    ProgramResult over = run({"-i", corpus.dir.file("corpus"), "-o", base, "-L", base + "_1.txt", "-x",
                              corpus.exclude});
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("is the input " + base + "_1.txt"), std::string::npos) << over.err;
    EXPECT_EQ(read_file(base + "_1.txt"), lexicon_before);
}

TEST(SempravelProgram, CommandLineChecks) {
    Corpus corpus;
    const std::string input = corpus.dir.file("corpus");
    const std::string out = corpus.dir.file("o");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "-x (--exclude_filename) exclude filename\nDescription: ", ""},
        {{"-o", out, "-L", corpus.lexicon, "-x", corpus.exclude}, 10, "", "Option input_filename is missing!"},
        {{"-i", input, "-o", out, "-L", corpus.lexicon}, 10, "", "Option exclude_filename is missing!"},
        {{"-i", input, "-o", out, "-L", corpus.dir.file("none"), "-x", corpus.exclude},
         10,
         "File with name lexicon_filename",
         ""},
        {{"-i", input, "-o", corpus.dir.file("none/o"), "-L", corpus.lexicon, "-x", corpus.exclude},
         1,
         "",
         corpus.dir.file("none/o_1.txt") + ": cannot be written"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
