// The JSON road: pre-tokenised requests in, the same document with lemma and
// part of speech out; every bad request an "Error: ..." text, never an
// exception; the JSON token lists the Hollivex program writes are requests.
//
// Golden files live in tests/data/engine; run the test with
// QUILLAN_UPDATE_GOLDEN=1 to rewrite them after an intended change.
#include <gtest/gtest.h>
#include <json/json.h>
#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

using test::engine_data;
using test::expect_golden;
using test::fixture_models;
using test::fixture_engine;
using test::fixture_params;

Json::Value parse(const std::string& text) {
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors << text;
    return root;
}

// (word form, lemma, part of speech) of every element, in order.
using Reading = std::tuple<std::string, std::string, std::string>;
std::vector<Reading> readings(const Json::Value& response) {
    std::vector<Reading> out;
    for (const Json::Value& sentence : response["sentences"])
        for (const Json::Value& element : sentence["elements"]) {
            EXPECT_TRUE(element["lemma"].isString() && element["pos"].isString()) << element.toStyledString();
            out.emplace_back(element["word_form"].asString(), element["lemma"].asString(),
                             element["pos"].asString());
        }
    return out;
}

// The same readings from the TEI of the text road (blanks left out).
std::vector<Reading> tei_readings(const std::string& tei) {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, tei, "tei");
    std::vector<Reading> out;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//w|//c")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        const std::string text = element->get_child_text() ? element->get_child_text()->get_content().raw() : "";
        if (text == " " || text == "\n")
            continue;
        const std::string lemma = element->get_name() == "w" ? element->get_attribute_value("lemma").raw() : text;
        out.emplace_back(text, lemma, element->get_attribute_value("type").raw());
    }
    return out;
}

// Two sentences with comments, given lemmas and parts of speech, and an
// enclitic (the server's tests send it too).
const std::string kRequest = quillan::test::read_file(engine_data("request.json"));

TEST(JsonRoad, RequestGivesGoldenResponse) {
    auto engine = fixture_engine();
    const std::string response = engine->tag_json(kRequest, true, false);
    expect_golden(response, "request.json.out");
    const Json::Value root = parse(response);
    EXPECT_EQ(root["lang"].asString(), "la");
    const Json::Value& first = root["sentences"][0]["elements"];
    EXPECT_EQ(first[0]["id"].asInt(), 1);
    EXPECT_EQ(first[0]["tag_name"].asString(), "w");
    EXPECT_EQ(first[4]["pos"].asString(), "$,");
    EXPECT_EQ(first[4]["lemma"].asString(), ",");
    EXPECT_EQ(root["sentences"][1]["elements"][2]["word_form"].asString(), "-que");
    // The same request in brackets is the same request, also with white
    // space around them (a file's last line break).
    for (const std::string& bracketed : {"[" + kRequest + "]", "[" + kRequest + "]\n", " \t[ " + kRequest + " ]\r\n"})
        EXPECT_EQ(engine->tag_json(bracketed, true, false), response) << bracketed;
}

// Every request that is no request gives a text beginning "Error: ", and the
// engine serves the next request as before.
TEST(JsonRoad, BadRequestsGiveErrorTexts) {
    auto engine = fixture_engine();
    const struct {
        std::string request;
        std::string response;  // exact, or the beginning when it ends in "..."
    } cases[] = {
        {"", "Error: parse failure"},
        {"{", "Error: parse failure"},
        {"[]", "Error: invalid request: a JSON array is no request..."},
        {R"({"sentences":[{"elements":[{"word_form":"Gal)", "Error: parse failure"},
        {R"({"sentences":[]} {"sentences":[]})", "Error: parse failure"},
        {R"([{"sentences":[]},{"sentences":[]}])", "Error: invalid request: a JSON array is no request..."},
        {"[{\"sentences\":[]},{\"sentences\":[]}]\n", "Error: invalid request: a JSON array is no request..."},
        {R"([[{"sentences":[]}]])", "Error: invalid request: a JSON array is no request..."},
        {"5", "Error: invalid request: the root is not a JSON object"},
        {R"("text")", "Error: invalid request: the root is not a JSON object"},
        {R"({"sentences":5})", "Error: invalid request: \"sentences\" is not an array"},
        {R"({"sentences":[5]})", "Error: invalid request: sentences[0] is not an object"},
        {R"({"sentences":[{"elements":{}}]})", "Error: invalid request: sentences[0].elements is not an array"},
        {R"({"sentences":[{"elements":[null]}]})", "Error: invalid request: sentences[0].elements[0]: not an object"},
        {R"({"sentences":[{"elements":[{"word_form":5}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"word_form\" is not a string"},
        {R"({"sentences":[{"elements":[{"word_form":"a","pos":[1]}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"pos\" holds a value that is not a string"},
        {R"({"sentences":[{"elements":[{"word_form":"a","lemma":"x"}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"lemma\" is not an array"},
        {R"({"sentences":[{"elements":[{"word_form":"a","id":"1"}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"id\" is not an integer"},
        {R"({"sentences":[{"elements":[{"word_form":"a\u0000b"}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"word_form\" holds a NUL byte (byte 1), which text "
         "may not contain"},
        {R"({"sentences":[{"elements":[{"word_form":"\udc00"}]}]})",
         "Error: invalid request: sentences[0].elements[0]: \"word_form\" is not valid UTF-8 (byte 0)"},
        {"{\"sentences\":[{\"elements\":[{\"word_form\":\"Gall\xff\"}]}]}",
         "Error: the request is not valid UTF-8 (byte 45)"},
    };
    for (const auto& c : cases) {
        std::string response;
        ASSERT_NO_THROW(response = engine->tag_json(c.request, true, false)) << c.request;
        const std::string& expected = c.response;
        if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0)
            EXPECT_EQ(response.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << c.request;
        else
            EXPECT_EQ(response, expected) << c.request;
    }
    // A request that does not parse is quoted on standard error, but only its
    // beginning and its length: requests may be as large as the server allows.
    const std::string large = "{\"sentences\":[" + std::string(200000, ' ') + "x]}";
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine->tag_json(large, true, false), "Error: parse failure");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LT(err.size(), 1100u);
    EXPECT_EQ(err.rfind("Failed to parse {\"sentences\":[", 0), 0u) << err;
    EXPECT_NE(err.find("... (" + std::to_string(large.size()) + " bytes)"), std::string::npos) << err;

    // Documents without sentences come back re-written, an absent "lang" as null.
    EXPECT_EQ(parse(engine->tag_json(R"({"sentences":[]})", true, false)),
              parse(R"({"lang":null,"sentences":[]})"));
    EXPECT_EQ(parse(engine->tag_json("{}", true, false)), parse(R"({"lang":null,"sentences":null})"));
    EXPECT_EQ(parse(engine->tag_json(R"({"sentences":[{}]})", true, false)),
              parse(R"({"lang":null,"sentences":[{"elements":null}]})"));
    EXPECT_EQ(engine->tag_json(kRequest, true, false).substr(0, 1), "{");

    // An engine that cannot tag says so in the same way.
    QuillanParams no_model = fixture_params(fixture_models().model);
    no_model.crf_model = engine_data("no-such-model.crf");
    Quillan without;
    without.init(no_model);
    EXPECT_EQ(without.tag_json(kRequest, true, false), "Error: The tagger is not opened");
    Quillan not_started;
    EXPECT_EQ(not_started.tag_json(kRequest, true, false),
              "Error: the engine has not been started (Quillan::init)");
}

// Forms with white space or control characters are looked up like any other,
// but never written into the lemmatizer's word list (or its cache).
TEST(JsonRoad, FormsWithWhiteSpaceNeverReachTheLemmatizer) {
    test::TempDir dir;
    const std::string record = dir.file("lemmatizer");
    QuillanParams params = test::recording_lemmatizer_params(dir, record, "", "agricola\n", "am a\n");
    params.lemmatizer_hashdirectory = dir.file("cache");
    dir.write("cache/.keep", "");
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string response = engine.tag_json(
        R"({"sentences":[{"elements":[{"word_form":"agricolam"},{"word_form":"agri colam"},)"
        R"({"word_form":"nauta\nrm -rf"},{"word_form":"x\u0007y"},{"word_form":"\u2028z"},{"word_form":""}]}]})",
        true, false);
    ASSERT_EQ(response.rfind("Error", 0), std::string::npos) << response;
    EXPECT_EQ(readings(parse(response)).size(), 6u);
    ASSERT_GE(test::recorded_calls(record), 1);
    for (int call = 1; call <= test::recorded_calls(record); ++call)
        EXPECT_EQ(test::recorded_input(record, call), "agricolam\n") << "call " << call;
    for (const char* name : {"NN", "V", "ADJ"}) {
        const std::string cache = test::read_file(dir.file(std::string("cache/") + name));
        EXPECT_EQ(cache.find("colam"), std::string::npos) << cache;
        EXPECT_EQ(cache.find("nauta"), std::string::npos) << cache;
    }
}

// The lemmatizer's word list of a request: the unknown forms, and the known
// forms of several open-class lemmas ("est" of "sum" and "edo") unless the
// request asks for unknown forms only; nothing when it turns the lemmatizer off.
TEST(JsonRoad, TheLemmatizerGetsTheFormsTheRequestAsksFor) {
    const struct {
        bool use_lemmatizer;
        bool only_unknowns;
        const char* word_list;  // nullptr: the lemmatizer is not called
    } cases[] = {
        {true, false, "agricolam\nest\n"},
        {true, true, "agricolam\n"},
        {false, false, nullptr},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string record = dir.file("lemmatizer");
        QuillanParams params = test::recording_lemmatizer_params(dir, record, "", "agricola\n", "am a\n");
        Quillan engine;
        ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
        const std::string response = engine.tag_json(
            R"({"sentences":[{"elements":[{"word_form":"agricolam"},{"word_form":"est"},{"word_form":"in"}]}]})",
            c.use_lemmatizer, c.only_unknowns);
        ASSERT_EQ(response.rfind("Error", 0), std::string::npos) << response;
        EXPECT_EQ(readings(parse(response)).size(), 3u);
        const std::string label = std::string("use ") + (c.use_lemmatizer ? "1" : "0") + " only unknowns " +
                                  (c.only_unknowns ? "1" : "0");
        if (c.word_list == nullptr) {
            EXPECT_EQ(test::recorded_calls(record), 0) << label;
            continue;
        }
        ASSERT_GE(test::recorded_calls(record), 1) << label;
        for (int call = 1; call <= test::recorded_calls(record); ++call)
            EXPECT_EQ(test::recorded_input(record, call), c.word_list) << label << ", call " << call;
    }
}

// With the lemmatizer on, the JSON road chooses an unknown word's lemma and
// part of speech as the text road does on the same tokens: the lemma the
// lemmatizer's candidates gave, which the lexicon knows as a form, decides
// before similar forms of the lexicon do ("Gallias" is one letter from
// "Gallia"; a name keeps its capital on both roads). A colon is sentence
// punctuation, "$.", as in the shipped tag set.
TEST(JsonRoad, UnknownWordsAndPunctuationAsOnTheTextRoad) {
    test::TempDir dir;
    const std::string record = dir.file("lemmatizer");
    QuillanParams params =
        test::recording_lemmatizer_params(dir, record, "gallias galli||0.9\n", "galli\n", "as i\n");
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string text = "Belgae incolunt Gallias: Hi omnes differunt.";
    int sentence_index = -1;
    const std::vector<Reading> on_text = tei_readings(engine.tag(text, false, true, sentence_index));
    const std::string request = R"({"sentences":[{"elements":[{"word_form":"Belgae"},{"word_form":"incolunt"},)"
                                R"({"word_form":"Gallias"},{"word_form":":"},{"word_form":"Hi"},)"
                                R"({"word_form":"omnes"},{"word_form":"differunt"},{"word_form":"."}]}]})";
    const std::string response = engine.tag_json(request, true, false);
    std::vector<Reading> on_json = readings(parse(response));
    ASSERT_EQ(on_json.size(), on_text.size()) << response;
    EXPECT_EQ(on_json[2], on_text[2]) << response;
    EXPECT_EQ(std::get<1>(on_json[2]), "Galli") << response;
    EXPECT_EQ(on_json[3], Reading(":", ":", "$.")) << response;
    // Every other token but the colon, whose part of speech the text road
    // leaves to the fixture's model, is the same on both roads.
    on_json[3] = on_text[3];
    EXPECT_EQ(on_json, on_text);
}

// A text through the Hollivex program is a request; the JSON road then gives
// every token the lemma and part of speech the text road gives it.
TEST(JsonRoad, HollivexOutputIsARequest) {
    test::TempDir dir;
    const char kText[] =
        "Gallia est omnis divisa in partes tres. Quarum unam incolunt Belgae, aliam Aquitani, tertiam qui ipsorum "
        "lingua Celtae, nostra Galli appellantur.\nHi omnes lingua, institutis, legibus inter se differunt.";
    const std::string input = dir.write("text.txt", kText);
    const std::string output = dir.file("text.json");
    const test::ProgramResult run = test::run_program(
        "Hollivex", {"-i", input, "-o", output, "-L", engine_data("lexicon.txt"), "-a",
                     engine_data("abbreviations.txt"), "-l", "la"});
    ASSERT_EQ(run.status, 0) << run.err;

    auto engine = fixture_engine();
    const std::string response = engine->tag_json(test::read_file(output), true, false);
    ASSERT_EQ(response.rfind("Error", 0), std::string::npos) << response;
    const Json::Value root = parse(response);
    EXPECT_EQ(root["sentences"].size(), 3u);
    // The same forms and parts of speech as on the text road; the same
    // lemmas too, but for numbers: this road has no number recogniser, so
    // "unam" gets its lexicon lemma "unus" here, and itself there.
    int sentence_index = -1;
    std::vector<Reading> json = readings(root);
    std::vector<Reading> text = tei_readings(engine->tag(kText, false, true, sentence_index));
    ASSERT_EQ(json.size(), text.size());
    int numbers = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string& pos = std::get<2>(text[i]);
        if (pos == "NUM" || pos == "ORD") {
            ++numbers;
            std::get<1>(json[i]) = std::get<1>(text[i]);
        }
    }
    EXPECT_EQ(json, text);
    EXPECT_EQ(numbers, 3);
}

// Nothing calls it; it answers any sequence with no labels and changes nothing.
TEST(JsonRoad, MajorityVoteGivesNoLabels) {
    auto engine = fixture_engine();
    CRFSuite::ItemSequence items(3, CRFSuite::Item{CRFSuite::Attribute("w[0]=Gallia")});
    std::vector<JsonLexicalEntry*> entries;
    EXPECT_TRUE(engine->tag_majority_vote(items, {0, 3}, entries, {{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(engine->tag_majority_vote({}, {}, entries, {}).empty());
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace quillan
