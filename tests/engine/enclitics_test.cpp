// Latin enclitics through every road of the engine: a word written with
// "que", "ne" or "ve" on its end that the lexicon does not know whole, while
// it knows the word without it, is tagged as the host and the enclitic, each
// with its own lemma; the output keeps every character of the input, with no
// blank between the two. Words the lexicon knows whole stay whole, and the
// setting split_enclitics turns the split off.
#include <gtest/gtest.h>
#include <json/json.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

using test::engine_data;
using test::fixture_models;
using test::fixture_params;
using test::started_engine;

// Caesar, De bello Gallico 1.1; Genesis 1.3 (Vulgate); Catullus 5.
const char kCaesar[] =
    "Horum omnium fortissimi sunt Belgae, minimeque ad eos mercatores saepe commeant, proximique sunt Germanis.";
const char kGenesis[] = "Dixitque Deus: fiat lux.";
const char kCatullus[] = "rumoresque senum severiorum omnes unius aestimemus assis, itaque neque bene.";

// A line of the Latin lexicon for one reading.
std::string reading(const std::string& form, const std::string& lemma, const std::string& pos) {
    std::vector<std::string> fields(31);
    fields[1] = lemma;
    fields[2] = pos;
    fields[4] = lemma;
    fields[5] = "test";
    fields[6] = pos;
    fields[8] = form;
    fields[17] = pos;
    return test::latin_lexicon_line(fields);
}

// The fixture's lexicon with the words of the sentences above.
struct EncliticLexicon {
    test::TempDir dir;
    std::string path;
    EncliticLexicon() {
        std::string lines = test::read_file(engine_data("lexicon.txt"));
        const std::tuple<const char*, const char*, const char*> words[] = {
            {"Horum", "hic", "PRO"},        {"omnium", "omnis", "ADJ"},    {"fortissimi", "fortis", "ADJ"},
            {"sunt", "sum", "V"},           {"minime", "minime", "ADV"},   {"ad", "ad", "AP"},
            {"eos", "is", "PRO"},           {"mercatores", "mercator", "NN"}, {"saepe", "saepe", "ADV"},
            {"commeant", "commeo", "V"},    {"proximi", "proximus", "ADJ"}, {"Germanis", "Germani", "NN"},
            {"que", "que", "CON"},          {"dixit", "dico", "V"},        {"Deus", "Deus", "NN"},
            {"rumores", "rumor", "NN"},     {"itaque", "itaque", "CON"},   {"neque", "neque", "CON"},
            {"ne", "ne", "ADV"},            {"bene", "bene", "ADV"},       {"ita", "ita", "ADV"}};
        for (const auto& [form, lemma, pos] : words)
            lines += reading(form, lemma, pos);
        path = dir.write("lexicon.txt", lines);
    }
};

std::unique_ptr<Quillan> enclitic_engine(bool split = true, bool conll = false) {
    static const EncliticLexicon lexicon;
    QuillanParams params = fixture_params(fixture_models().model);
    params.lexicon_filename = lexicon.path;
    params.split_enclitics = split;
    params.conll_format = conll;
    return started_engine(params);
}

// (text, lemma, part of speech) of every w and c element that holds more
// than white space, and the text of all of them joined.
struct Tokens {
    std::vector<std::tuple<std::string, std::string, std::string>> readings;
    std::string text;
};

Tokens tokens_of(const std::string& document, const std::string& path = "") {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, document, "output");
    Tokens tokens;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find(path + "//w|" + path + "//c")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        const std::string text = element->get_child_text() ? element->get_child_text()->get_content().raw() : "";
        tokens.text += text;
        if (text.find_first_not_of(" \n") != std::string::npos)
            tokens.readings.emplace_back(text, element->get_attribute_value("lemma").raw(),
                                         element->get_attribute_value("type").raw());
    }
    return tokens;
}

std::string tag_split_text(Quillan& engine, const std::string& text) {
    int sentence_index = 0;
    return engine.tag(text, false, true, sentence_index);
}

// Whether `readings` holds the readings `run` one after the other.
bool holds_run(const std::vector<std::tuple<std::string, std::string, std::string>>& readings,
               const std::vector<std::tuple<std::string, std::string, std::string>>& run) {
    return std::search(readings.begin(), readings.end(), run.begin(), run.end()) != readings.end();
}

TEST(EngineEnclitics, TextRoadTagsHostAndEncliticAndKeepsTheText) {
    auto engine = enclitic_engine();
    const Tokens caesar = tokens_of(tag_split_text(*engine, kCaesar));
    EXPECT_EQ(caesar.text, kCaesar);
    EXPECT_TRUE(holds_run(caesar.readings, {{"minime", "minime", "ADV"}, {"que", "que", "CON"}, {"ad", "ad", "AP"}}));
    EXPECT_TRUE(holds_run(caesar.readings, {{"proximi", "proximus", "ADJ"}, {"que", "que", "CON"}}));

    const Tokens genesis = tokens_of(tag_split_text(*engine, kGenesis));
    EXPECT_EQ(genesis.text, kGenesis);
    EXPECT_TRUE(holds_run(genesis.readings, {{"Dixit", "dico", "V"}, {"que", "que", "CON"}, {"Deus", "Deus", "NN"}}));

    // Words the lexicon knows whole stay whole.
    const Tokens catullus = tokens_of(tag_split_text(*engine, kCatullus));
    EXPECT_EQ(catullus.text, kCatullus);
    EXPECT_TRUE(holds_run(catullus.readings, {{"rumores", "rumor", "NN"}, {"que", "que", "CON"}}));
    EXPECT_TRUE(holds_run(catullus.readings,
                          {{"itaque", "itaque", "CON"}, {"neque", "neque", "CON"}, {"bene", "bene", "ADV"}}));
}

TEST(EngineEnclitics, ConllRowsAndTheXmlRoadKeepTheSplit) {
    auto rows_engine = enclitic_engine(true, true);
    const std::string rows = tag_split_text(*rows_engine, kCaesar);
    EXPECT_NE(rows.find("\tminime\t\tminime\t\tADV\t"), std::string::npos) << rows;
    const std::size_t minime = rows.find("\tminime\t");
    const std::size_t que = rows.find("\tque\t\tque\t\tCON\t", minime);
    ASSERT_NE(que, std::string::npos) << rows;
    // The enclitic's row is the next row: no row of a blank between them.
    EXPECT_EQ(rows.find('\n', minime), rows.rfind('\n', que)) << rows;

    auto engine = enclitic_engine();
    const std::string document = std::string("<TEI><body>") + kCaesar + "</body></TEI>";
    const Tokens body = tokens_of(engine->tag_xml(document, false), "/TEI/body");
    EXPECT_EQ(body.text, kCaesar);
    EXPECT_TRUE(holds_run(body.readings, {{"minime", "minime", "ADV"}, {"que", "que", "CON"}}));
}

TEST(EngineEnclitics, JsonRoadGivesTheEncliticAnElementAfterItsHost) {
    auto engine = enclitic_engine();
    const std::string request = R"({"lang": "la", "sentences": [{"elements": [
        {"id": 1, "tag_name": "w", "word_form": "Belgae"},
        {"id": 2, "tag_name": "w", "word_form": "minimeque"},
        {"id": 3, "tag_name": "w", "word_form": "ad"},
        {"id": 4, "word_form": "itaque"}]}]})";
    Json::Value root;
    std::string errors;
    const std::string response = engine->tag_json(request, true, false);
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(response.data(), response.data() + response.size(), &root, &errors)) << response;
    const Json::Value& elements = root["sentences"][0]["elements"];
    ASSERT_EQ(elements.size(), 5u) << response;
    const struct {
        const char* form;
        const char* lemma;
        const char* pos;
        int id;
    } expected[] = {{"Belgae", "Belgae", "NE", 1}, {"minime", "minime", "ADV", 2}, {"que", "que", "CON", 2},
                    {"ad", "ad", "AP", 3},         {"itaque", "itaque", "CON", 4}};
    for (Json::ArrayIndex k = 0; k < elements.size(); ++k) {
        EXPECT_EQ(elements[k]["word_form"].asString(), expected[k].form) << response;
        EXPECT_EQ(elements[k]["lemma"].asString(), expected[k].lemma) << response;
        EXPECT_EQ(elements[k]["pos"].asString(), expected[k].pos) << response;
        EXPECT_EQ(elements[k]["id"].asInt(), expected[k].id) << response;
    }
    EXPECT_EQ(elements[2]["tag_name"].asString(), "w");
}

TEST(EngineEnclitics, TheSettingTurnsTheSplitOff) {
    auto engine = enclitic_engine(false);
    const Tokens caesar = tokens_of(tag_split_text(*engine, kCaesar));
    EXPECT_EQ(caesar.text, kCaesar);
    bool whole = false;
    for (const auto& [text, lemma, pos] : caesar.readings)
        whole = whole || text == "minimeque";
    EXPECT_TRUE(whole);
    const std::string response = engine->tag_json(R"({"sentences": [{"elements": [{"word_form": "minimeque"}]}]})",
                                                  true, false);
    EXPECT_NE(response.find("\"word_form\" : \"minimeque\""), std::string::npos) << response;

    // An engine of another language never splits.
    QuillanParams params = fixture_params(fixture_models().model);
    params.language = "en";
    params.lexicon_filename = engine_data("lexicon.txt");
    EXPECT_FALSE(started_engine(params)->splits_enclitics());
    EXPECT_TRUE(enclitic_engine()->splits_enclitics());
}

}  // namespace
}  // namespace quillan
