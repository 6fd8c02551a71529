// Files and the CoNLL road: the road chosen by a file's ending, whole trees
// of files, and CoNLL rows whose gold columns stay where they are and whose
// word forms read back to the tokens the engine wrote.
//
// Golden files live in tests/data/engine; run the test with
// QUILLAN_UPDATE_GOLDEN=1 to rewrite them after an intended change.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

using test::engine_data;
using test::expect_golden;
using test::fixture_models;
using test::fixture_params;

std::unique_ptr<Quillan> engine_with(bool conll_format) {
    QuillanParams params = fixture_params(fixture_models().model);
    params.conll_format = conll_format;
    return test::started_engine(params);
}

std::vector<std::string> columns(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream ss(row);
    std::string column;
    while (std::getline(ss, column, '\t'))
        out.push_back(column);
    return out;
}

// The CoNLL rows of a result, split into columns (empty lines left out).
std::vector<std::vector<std::string>> rows(const std::string& conll) {
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(conll);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            out.push_back(columns(line));
    }
    return out;
}

const char kGold[] =
    "1\tGallia\tGallia\t_\tNE\t_\tcase=NOMINATIVE\n"
    "2\test\tsum\t_\tV\t_\tmood=INDICATIVE\n"
    "3\tomnis\t\t_\tADJ\t_\t\n"  // no gold lemma: the columns after it stay
    "4\tdivisa\tdivido\t\tVPP\n"  // short row: no gold morphology
    "5\tin\tin\t_\tAP\t_\t_\textra\tcolumns\n"
    "6\tpartes\tpars\t_\tNN\t_\t_\n"
    "7\ttres\ttres\t_\tNUM\t_\t_\n"
    "8\t.\t.\t_\t$.\t_\t_\n"
    "\n"
    "1\tBelgae\tBelgae\t_\tNE\t_\t_\n"
    "2\tAT&T\tAT&T\t_\tNE\t_\t_\n"
    "3\t<\t<\t_\t$(\t_\t_\n"
    "4\t<s>\t<s>\t_\tFM\t_\t_\n"
    "5\t<pb n=\"2\">\t\t_\t\t_\t_\n"
    "\n";

TEST(ConllInput, GoldColumnsStayInPlaceAndGiveGoldenOutput) {
    auto engine = engine_with(true);
    const std::string out = engine->tag_conll(kGold, false);
    expect_golden(out, "gold.conll.out");
    const auto r = rows(out);
    ASSERT_EQ(r.size(), 13u) << out;
    // word form, gold lemma, gold pos, gold morphology in columns 2, 3, 5, 7
    EXPECT_EQ((std::vector<std::string>{r[2][1], r[2][2], r[2][4], r[2][6]}),
              (std::vector<std::string>{"omnis", "", "ADJ", ""}));
    EXPECT_EQ((std::vector<std::string>{r[3][1], r[3][2], r[3][4], r[3][6]}),
              (std::vector<std::string>{"divisa", "divido", "VPP", ""}));
    EXPECT_EQ(r[0][6], "case=NOMINATIVE");
    // Words that look like markup are words, written as the tokenizer writes them.
    EXPECT_EQ(r[9][1], "AT&amp;T");
    EXPECT_EQ(r[10][1], "&lt;");
    EXPECT_EQ(r[11][1], "&lt;s&gt;");
    EXPECT_EQ(r[12][1], "<pb n=\"2\">");
    // Two sentences: two empty lines, however many empty lines the input has
    // (Windows line ends and blank-only lines included).
    std::string spaced = "\r\n  \n";
    for (const char* c = kGold; *c != '\0'; ++c)
        spaced += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    spaced += "\t\n\n";
    EXPECT_EQ(engine->tag_conll(spaced, false), out);
    // TEI without the engine's CoNLL setting, with the document frame.
    const std::string tei = engine_with(false)->tag_conll(kGold, false);
    EXPECT_EQ(tei.rfind("<!DOCTYPE TEI", 0), 0u) << tei;
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, tei, "tei");
}

TEST(ConllInput, BadInputIsRefusedNamingTheLine) {
    auto engine = engine_with(true);
    const struct {
        std::string conll;
        std::string message;
    } cases[] = {
        {"1\tGallia\n2\n", "CoNLL line 2 has no word form (column 2)"},
        {"1\tGallia\n\n1\t\tGallia\n", "CoNLL line 3 has no word form (column 2)"},
        {"Gallia\n", "CoNLL line 1 has no word form (column 2)"},
        {"1\tGall\xC3\n", "the CoNLL text is not valid UTF-8 (byte 6)"},
        {std::string("1\tGal\0lia\n", 10), "the CoNLL text holds a NUL byte (byte 5), which text may not contain"},
    };
    for (const auto& c : cases) {
        try {
            engine->tag_conll(c.conll, false);
            ADD_FAILURE() << "accepted: " << c.conll;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(engine->tag_conll("", false), "");
    EXPECT_EQ(engine->tag_conll("\n\n", false), "");
}

// Text -> the engine's CoNLL or TEI -> the CoNLL road gives the same tags:
// the output reads back to the same tokens, and the tags of the first run,
// given as gold, come back as the second run's predictions.
TEST(ConllInput, OwnOutputReadsBackToTheSameTags) {
    const std::string text =
        "Gallia est omnis divisa in partes tres. Quarum unam incolunt Belgae, aliam Aquitani, tertiam qui ipsorum "
        "lingua Celtae, nostra Galli appellantur.\nHi omnes \"lingua\" (institutis) & legibus inter se differunt: "
        "AT&T <et> -que.";
    auto conll_engine = engine_with(true);
    int index = 0;
    const std::string first = conll_engine->tag(text, false, true, index);
    // Column 2 as it stands, the predicted lemma and part of speech as gold.
    std::string again;
    for (const std::string& line : [&] {
             std::vector<std::string> lines;
             std::istringstream in(first);
             for (std::string l; std::getline(in, l);)
                 lines.push_back(l);
             return lines;
         }()) {
        const std::vector<std::string> c = columns(line);
        again += line.empty() ? "\n" : c[0] + "\t" + c[1] + "\t" + c[3] + "\t\t" + c[5] + "\t\t" + c[7] + "\n";
    }
    const auto first_rows = rows(first);
    const auto second_rows = rows(conll_engine->tag_conll(again, false));
    ASSERT_EQ(second_rows.size(), first_rows.size());
    ASSERT_GT(first_rows.size(), 40u);
    for (std::size_t i = 0; i < first_rows.size(); ++i) {
        const auto& a = first_rows[i];
        const auto& b = second_rows[i];
        EXPECT_EQ((std::vector<std::string>{b[1], b[2], b[4], b[6]}), (std::vector<std::string>{a[1], a[3], a[5], a[7]}))
            << "row " << i;
        EXPECT_EQ(b[3], b[2]) << "row " << i << ": lemma";
        EXPECT_EQ(b[5], b[4]) << "row " << i << ": part of speech";
    }

    // From the TEI: the w and c elements (blanks left out) as rows.
    auto tei_engine = engine_with(false);
    index = 0;
    const std::string tei = tei_engine->tag(text, false, true, index);
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, tei, "tei");
    std::string from_tei;
    int number = 0;
    for (xmlpp::Node* s : parser.get_document()->get_root_node()->find("//s")) {
        for (xmlpp::Node* node : s->find("w|c")) {
            auto* element = dynamic_cast<xmlpp::Element*>(node);
            const std::string form = element->get_child_text()->get_content().raw();
            if (form == " " || form == "\n")
                continue;
            // The form as text; the lemma as the engine writes lemmas of
            // CoNLL rows, made from the token (escaped).
            const std::string lemma =
                element->get_name() == "w" ? xml_escape(element->get_attribute_value("lemma")).raw() : "";
            from_tei += std::to_string(++number) + "\t" + form + "\t" + lemma + "\t\t" +
                        element->get_attribute_value("type").raw() + "\t\t_\n";
        }
        from_tei += "\n";
    }
    const auto tei_rows = rows(conll_engine->tag_conll(from_tei, false));
    ASSERT_EQ(tei_rows.size(), static_cast<std::size_t>(number));
    for (std::size_t i = 0; i < tei_rows.size(); ++i) {
        EXPECT_EQ(tei_rows[i][5], tei_rows[i][4]) << "row " << i << ": part of speech of " << tei_rows[i][1];
        if (!tei_rows[i][2].empty()) {
            EXPECT_EQ(tei_rows[i][3], tei_rows[i][2]) << "row " << i << ": lemma of " << tei_rows[i][1];
        }
    }
}

TEST(FileInput, EndingChoosesTheRoadAndTreesAreTagged) {
    auto engine = engine_with(false);
    test::TempDir dir;
    const std::string json = R"({"sentences":[{"elements":[{"word_form":"Gallia"}]}]})";
    const struct {
        const char* name;
        std::string contents;
        const char* begins;
    } cases[] = {
        {"a.txt", "Gallia est.", "<!DOCTYPE TEI"},
        {"a", "Gallia est.", "<!DOCTYPE TEI"},
        {"a.xml", "<p>Gallia est.</p>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p><s>"},
        {"a.tei", "<p>Gallia est.</p>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p><s>"},
        {"a.XML", "<p>Gallia est.</p>", "<!DOCTYPE TEI"},
        {"a.json", json, "{\n   \"lang\" : null,"},
        {"a.JSON", json, "<!DOCTYPE TEI"},
        {"a.conll", "1\tGallia\tGallia\t_\tNE\n", "<!DOCTYPE TEI"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        engine->tag_file(dir.write(c.name, c.contents), out, false, {"p"}, {});
        EXPECT_EQ(out.str().rfind(c.begins, 0), 0u) << c.name << ": " << out.str();
    }
    std::ostringstream out;
    EXPECT_THROW(engine->tag_file(dir.file("missing.conll"), out, false, {}, {}), std::runtime_error);
    EXPECT_THROW(engine->tag_file(dir.file("missing.txt"), out, false, {}, {}), std::runtime_error);
    EXPECT_THROW(engine->tag_file(dir.write("bad.txt", "Gall\xFF"), out, false, {}, {}), std::invalid_argument);
    EXPECT_EQ(out.str(), "");

    // A tree: .txt, .xml and .json files become .tei files, the rest is left;
    // a loop back into the tree is walked once; an output that exists is
    // entered no more; two inputs never share an output.
    dir.write("in/a.txt", "Gallia est.");
    dir.write("in/a.json", json);
    dir.write("in/b.conll", "1\tGallia\n");
    dir.write("in/sub/c.xml", "<p>Gallia</p>");
    dir.write("in/old/d.txt", "Gallia");
    dir.write("out/old/.keep", "");
    ASSERT_EQ(symlink("..", dir.file("in/sub/loop").c_str()), 0);
    engine->tag_directory(dir.file("in"), dir.file("out"), false, {"p"}, {});
    EXPECT_TRUE(file_exists(dir.file("out/a.tei")));
    EXPECT_EQ(test::read_file(dir.file("out/a.tei")).rfind("{", 0), 0u) << "a.json comes first in byte order";
    EXPECT_FALSE(file_exists(dir.file("out/b.tei")));
    EXPECT_NE(test::read_file(dir.file("out/sub/c.tei")).find("<p><s>"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("out/old/d.tei")));
    EXPECT_FALSE(file_exists(dir.file("out/sub/loop/sub")));
}

}  // namespace
}  // namespace quillan
