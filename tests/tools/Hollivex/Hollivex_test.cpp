// The JSON creator, run as a user runs it: its output is the engine's JSON
// request format.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Hollivex", args); }

// A text that does not parse is recorded as a failure together with the text, but the calling test
// goes on with whatever root holds. The tests also build expected values with it, so that values
// are compared and spacing in the output does not matter.
Json::Value parse_json(const std::string& text) {
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, root)) << text;
    return root;
}

// "form form ..." per sentence.
std::vector<std::string> sentences_of(const Json::Value& root) {
    std::vector<std::string> sentences;
    for (const Json::Value& sentence : root["sentences"]) {
        // The blank goes before a word unless it is the first, so the joined text has none at
        // either end and can be compared directly.
        std::string words;
        for (const Json::Value& element : sentence["elements"])
            words += (words.empty() ? "" : " ") + element["word_form"].asString();
        sentences.push_back(words);
    }
    return sentences;
}

TEST(HollivexProgram, WritesSentencesOfTokensWithLexiconCandidates) {
    TempDir dir;
    // The line break falls inside the second sentence and must act as a blank, the hi tags must
    // vanish, and "!" must become a token apart from x.
    const std::string text = dir.write("text.txt", "Gallia est omnis divisa. Quarum unam\nincolunt Belgae etc. R&D "
                                                   "<hi>x</hi>!\n");
    // The entry etc. has blanks before it and a comment after the tab, and still has to be
    // recognised: otherwise its full stop would not stay part of the token in the second sentence.
    // The file also holds a blank before a tab and an empty line.
    const std::string abbreviations = dir.write("abbr.txt", "  etc.\t a comment\nvs. \tblank before the tab\n\n");
    // est has two rows with different lemmas but the same tag. Both lemmas are expected, in file
    // order, while V is listed once.
    const std::string lexicon = dir.write("lexicon.txt", "Gallia\tGallia\tNE\tNE\nest\tsum\tV\tV\nest\tedo\tV\tV\n");
    const std::string output = dir.file("text.json");
    ProgramResult r = run({"-i", text, "-o", output, "-a", abbreviations, "-L", lexicon, "-l", "en"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json::Value root = parse_json(read_file(output));
    EXPECT_EQ(root["lang"].asString(), "en");
    EXPECT_EQ(sentences_of(root), (std::vector<std::string>{"Gallia est omnis divisa .",
                                                            "Quarum unam incolunt Belgae etc. R&D x !"}));
    const Json::Value& first = root["sentences"][0u]["elements"];
    EXPECT_EQ(first[0u]["id"].asInt(), 1);
    EXPECT_EQ(first[1u]["lemma"], parse_json("[\"sum\", \"edo\"]"));
    EXPECT_EQ(first[1u]["pos"], parse_json("[\"V\"]"));
    // omnis is not in the lexicon. Its lemma must be an empty array, since a null or absent member
    // would not compare equal to one.
    EXPECT_EQ(first[2u]["lemma"], Json::Value(Json::arrayValue));
    // Ids run on through the whole text: the first sentence takes 1 to 5, so the eighth token of
    // the second is 5 + 8 = 13.
    EXPECT_EQ(root["sentences"][1u]["elements"][7u]["id"].asInt(), 13);
}

TEST(HollivexProgram, LatinLexiconFormat) {
    TempDir dir;
    // Fields are counted from zero. The checks below show which ones matter here: 8 is the form
    // looked up, 4 gives its lemma and 17 its tag.
    std::vector<std::string> fields(22);
    fields[4] = "rosa";
    fields[8] = "rosam";
    fields[17] = "NN";
    const std::string lexicon =
        dir.write("latin.txt", quillan::test::latin_lexicon_line(fields) + "\nshort#line\n");
    const std::string text = dir.write("text.txt", "rosam amat.\n");
    ProgramResult r = run({"-i", text, "-o", dir.file("out.json"), "-L", lexicon, "-l", "la"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A short lexicon line costs just a warning with file and line; the run still ends with 0 and
    // the good entry is used.
    EXPECT_NE(r.err.find(lexicon + ":3: lexicon line with too few fields skipped"), std::string::npos) << r.err;
    const Json::Value root = parse_json(read_file(dir.file("out.json")));
    EXPECT_EQ(root["sentences"][0u]["elements"][0u]["lemma"], parse_json("[\"rosa\"]"));
    EXPECT_EQ(root["sentences"][0u]["elements"][0u]["pos"], parse_json("[\"NN\"]"));
}

TEST(HollivexProgram, RefusalsAndCommandLineChecks) {
    TempDir dir;
    const std::string text = dir.write("text.txt", "Gallia est.\n");
    // The byte e9 opens a three-byte sequence in UTF-8, but a full stop follows, so the text is
    // not valid UTF-8. The full stop also ends the hex escape, which would take in further hex
    // digits.
    const std::string latin1 = dir.write("latin1.txt", "Gall\xe9.\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // Rows with status 10 fail on the command line itself; those with 1 have complete options and
    // fail over the files: output equal to input, text in the wrong encoding, and an output folder
    // that does not exist.
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Description: creates a json representation of the data\n", ""},
        {{"-o", dir.file("o.json")}, 10, "", "Option input_filename is missing!"},
        {{"-i", text}, 10, "", "Option output_filename is missing!"},
        {{"-i", text, "-o", dir.file("o.json"), "-a", dir.file("none")}, 10, "File with name abbreviation", ""},
        {{"-i", text, "-o", text}, 1, "", "is the input " + text},
        {{"-i", latin1, "-o", dir.file("o.json")}, 1, "", latin1 + ": "},
        {{"-i", text, "-o", dir.file("none/o.json")}, 1, "", dir.file("none/o.json") + ": cannot be written"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        // Several rows begin with -i, so the last argument is printed too, to tell them apart.
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // These two checks need the whole loop behind them: the row that names the input as output
    // must not have changed it, and the refused runs given o.json must not have left that file.
    EXPECT_EQ(read_file(text), "Gallia est.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.json")));
}

}  // namespace
