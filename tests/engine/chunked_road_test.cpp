// A long request is tagged a chunk of sentences at a time. The chunks must
// never show in the result: every road, with every kind of engine set-up,
// gives byte for byte what it gives when the request is tagged in one piece.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "support/treebank.h"

namespace quillan {
namespace {

using test::engine_data;
using test::fixture_models;
using test::fixture_params;

// Running Latin: 150 treebank sentences when the corpora are there, the
// fixture's sentences many times over otherwise.
std::string latin_text() {
    std::string text;
    const std::vector<std::string> files = test::ldt_files();
    std::size_t sentences = 0;
    for (const std::string& file : files) {
        for (const test::LdtSentence& sentence : test::read_ldt_sentences(file, 150 - sentences)) {
            for (const test::LdtWord& word : sentence)
                text += word.form + " ";
            text += sentences % 7 == 6 ? "\n\n" : "\n";
            ++sentences;
        }
        if (sentences >= 150)
            return text;
    }
    for (int round = 0; round < 40; ++round) {
        for (const auto& sentence : test::read_training_sentences(engine_data("training.txt"))) {
            for (const auto& token : sentence)
                text += token.form + " ";
            text += "\n";
        }
    }
    return text;
}

// Markup that opens in one sentence and closes sentences later, that never
// closes, that closes what never opened; abbreviations and stray periods.
const char kMarkedText[] =
    "<hi rend=\"it\">Gallia est omnis divisa in partes tres.</hi> Quarum unam incolunt Belgae. "
    "<b>Aliam Aquitani. Tertiam qui ipsorum lingua Celtae, nostra Galli appellantur.</b> "
    "<i>Hi omnes lingua. Institutis. Legibus inter se differunt. <lb/> Gallos ab Aquitanis Garumna "
    "flumen, a Belgis Matrona et Sequana dividit.</q> Horum omnium fortissimi sunt Belgae <pb n=\"2\"/>. "
    "C. Iulius Caesar. etc. . . Gallia est < omnis divisa > in partes tres. <x>Belgae. Belgae. Belgae.</x>";

// "" when equal; otherwise where the two first differ, with some context.
std::string first_difference(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return "";
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at > 300 ? at - 300 : 0;
    return "at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + "\n--- expected:\n" +
           expected.substr(from, 500) + "\n--- actual:\n" + actual.substr(from, 500);
}

struct EngineSetUp {
    const char* name;
    std::function<void(QuillanParams&)> adjust;
};

std::vector<EngineSetUp> set_ups(const test::TempDir& dir) {
    const std::string rules = dir.write(
        "rules.xml",
        "<rules>\n"
        "  <rule name=\"in_as_adverb\"><premise type=\"atom\"><word_form>in</word_form></premise>"
        "<conclusion pos=\"ADV\"/></rule>\n"
        "  <rule name=\"after_est\" condition_type=\"sufficient\"><premise type=\"sequence\">"
        "<element type=\"atom\"><word_form>est</word_form></element>"
        "<element type=\"*\"><element type=\"negation\"><element type=\"atom\"><pos>V</pos></element></element>"
        "</element></premise><conclusion pos=\"V\"/></rule>\n"
        "  <rule name=\"not_before_est\" condition_type=\"necessary\"><premise type=\"sequence\">"
        "<element type=\"atom\"><pos>NE</pos></element><element type=\"atom\"><word_form>est</word_form>"
        "</element></premise><conclusion pos=\"NN\" forward=\"no\"/></rule>\n"
        "</rules>\n");
    // The shipped lemmatizer models, cut short: the stand-in reads its
    // models at every start, and starts often here.
    const std::string demo = test::source_dir() + "/data/demo/lemmatizer/";
    for (const char* pos : {"ADJ", "ADV", "AP", "CON", "DIST", "FM", "ITJ", "NE", "NN", "NP", "NUM", "ORD", "PRO",
                            "PTC", "V"}) {
        for (const char* kind : {".lemmas.txt", ".rules.txt"}) {
            std::istringstream full(test::read_file(demo + pos + kind));
            std::string shorter, line;
            for (int n = 0; n < 400 && std::getline(full, line); ++n)
                shorter += line + "\n";
            dir.write(std::string("lemmatizer/") + pos + kind, shorter);
        }
    }
    const std::string lemmatizer = dir.file("lemmatizer/");
    return {
        {"the main model", [](QuillanParams&) {}},
        {"per-category models", [](QuillanParams& p) { p.crf_model = fixture_models().morphology_model; }},
        {"three iterations with category models",
         [](QuillanParams& p) {
             p.crf_model = fixture_models().morphology_model;
             p.num_iterations = 3;
         }},
        {"CoNLL rows", [](QuillanParams& p) { p.conll_format = true; }},
        {"rules", [rules](QuillanParams& p) { p.rule_filename = rules; }},
        {"the outside lemmatizer",
         [lemmatizer](QuillanParams& p) {
             p.lemma_model = lemmatizer + "lemmas.txt";
             p.lemma_segmentation_model = lemmatizer + "rules.txt";
             p.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
         }},
        {"the outside lemmatizer, two iterations",
         [lemmatizer](QuillanParams& p) {
             p.lemma_model = lemmatizer + "lemmas.txt";
             p.lemma_segmentation_model = lemmatizer + "rules.txt";
             p.lemmatizer_path = test::standins_dir() + "/lemmatizer-standin";
             p.num_iterations = 2;
         }},
    };
}

std::unique_ptr<Quillan> engine_with(const EngineSetUp& set_up, std::size_t chunk_tokens, std::size_t read_ahead) {
    QuillanParams params = fixture_params(fixture_models().model);
    set_up.adjust(params);
    auto engine = test::started_engine(params);
    engine->set_chunk_size(chunk_tokens, read_ahead);
    return engine;
}

TEST(ChunkedRoad, ChunksGiveTheResultOfTheWholeRequest) {
    test::TempDir dir;
    const std::string latin = latin_text();
    const std::vector<std::string> all_texts = {latin, kMarkedText, std::string(kMarkedText) + "\n" + latin, ""};
    // The outside lemmatizer starts once per read-ahead and, with more
    // iterations than one, per chunk: a shorter text, still of many chunks
    // and several read-aheads, holding forms in lower case and capitalised.
    const std::vector<std::string> short_texts = {std::string(kMarkedText) + "\n" + latin.substr(0, 6000)};
    for (const EngineSetUp& set_up : set_ups(dir)) {
        const bool slow = std::string(set_up.name).find("lemmatizer") != std::string::npos;
        const std::vector<std::string>& texts = slow ? short_texts : all_texts;
        const auto whole = engine_with(set_up, 0, 0);
        struct Chunking {
            std::size_t chunk_tokens;
            std::size_t read_ahead;
        };
        std::vector<Chunking> chunkings = {{1, 1}, {7, 40}, {300, 2000}};
        if (slow)
            chunkings = {{400, 1000}};
        std::vector<std::string> expected;
        std::vector<int> expected_index;
        for (const std::string& text : texts) {
            int index = 3;
            expected.push_back(whole->tag(text, false, true, index));
            expected_index.push_back(index);
        }
        for (const Chunking& chunking : chunkings) {
            const auto chunked = engine_with(set_up, chunking.chunk_tokens, chunking.read_ahead);
            for (std::size_t t = 0; t < texts.size(); ++t) {
                int index = 3;
                std::ostringstream out;
                chunked->tag_to(texts[t], false, true, index, out);
                EXPECT_EQ(first_difference(out.str(), expected[t]), "")
                    << set_up.name << ", chunks of " << chunking.chunk_tokens << ", text " << t;
                EXPECT_EQ(index, expected_index[t]) << set_up.name;
            }
        }
    }
}

// The roads over a token stream (CoNLL with gold columns) and over XML
// regions go the same way.
TEST(ChunkedRoad, ConllAndXmlRoadsAreChunkedWithoutChange) {
    std::string conll;
    for (int round = 0; round < 30; ++round)
        conll += test::read_file(engine_data("paragraph.conll")) + "\n";
    const std::string xml = "<?xml version=\"1.0\"?>\n<TEI><text><body><p><hi rend=\"it\">Gallia est omnis "
                            "divisa. Quarum unam incolunt Belgae.</hi> Aliam &lt; Aquitani. <lb/>Tertiam <!-- x --> "
                            "qui.</p><p>" +
                            latin_text().substr(0, 20000) + "</p></body></text></TEI>\n";
    for (bool conll_format : {false, true}) {
        QuillanParams params = fixture_params(fixture_models().morphology_model);
        params.conll_format = conll_format;
        auto whole = test::started_engine(params);
        whole->set_chunk_size(0, 0);
        auto chunked = test::started_engine(params);
        chunked->set_chunk_size(5, 10);
        EXPECT_EQ(first_difference(chunked->tag_conll(conll, false), whole->tag_conll(conll, false)), "")
            << conll_format;
        EXPECT_EQ(first_difference(chunked->tag_xml(xml, false), whole->tag_xml(xml, false)), "") << conll_format;
    }
}

// The lemmatizer runs over many chunks' forms at once: a long request starts
// it once per part of speech per read-ahead, not once per chunk.
TEST(ChunkedRoad, TheLemmatizerRunsOncePerReadAheadNotPerChunk) {
    test::TempDir dir;
    const std::string record = dir.file("calls");
    // Answers nothing, and records every call.
    QuillanParams params = test::recording_lemmatizer_params(dir, record, "", "", "", 6);
    auto engine = test::started_engine(params);
    engine->set_chunk_size(20, 1000000);
    int index = 0;
    engine->tag(latin_text(), false, true, index);
    // One call per part of speech (15), and none in the chunks.
    EXPECT_EQ(test::recorded_calls(record), 15);
}

// The tokens of a text as a JSON request: one sentence a line.
std::string json_request(const std::string& text) {
    std::string json = "{\"sentences\": [";
    std::istringstream lines(text);
    std::string line;
    bool first_sentence = true;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        std::string elements;
        while (words >> word) {
            std::string escaped;
            for (char c : word) {
                if (c == '"' || c == '\\')
                    escaped += '\\';
                escaped += c;
            }
            elements += (elements.empty() ? "" : ", ") + std::string("{\"word_form\": \"") + escaped + "\"}";
        }
        if (elements.empty())
            continue;
        json += (first_sentence ? "" : ", ") + std::string("{\"elements\": [") + elements + "]}";
        first_sentence = false;
    }
    return json + "]}";
}

// Requests of one engine on two threads at once: each gives what it gives
// when the requests come one after the other, on every road, with the
// lemmatizer cache that the requests share.
TEST(ChunkedRoad, TwoThreadsOnOneEngineGiveTheResultsOfOneAfterTheOther) {
    test::TempDir dir;
    // Requests of a few sentences, most of them of several chunks.
    std::vector<std::string> texts = {kMarkedText};
    {
        std::istringstream lines(latin_text());
        std::string line, text;
        for (int n = 1; std::getline(lines, line) && texts.size() < 10; ++n) {
            text += line + "\n";
            if (n % 4 == 0) {
                texts.push_back(text);
                text.clear();
            }
        }
    }
    const std::size_t n = texts.size();
    for (const EngineSetUp& set_up : set_ups(dir)) {
        const std::string name = set_up.name;
        if (name != "per-category models" && name != "rules" && name != "the outside lemmatizer")
            continue;
        std::vector<std::string> expected;
        std::vector<std::string> expected_json;
        {
            const auto engine = engine_with(set_up, 7, 40);
            for (const std::string& text : texts) {
                int index = 3;
                expected.push_back(engine->tag(text, false, true, index));
                expected_json.push_back(engine->tag_json(json_request(text), true, false));
            }
        }
        const auto engine = engine_with(set_up, 7, 40);
        // Thread 0 goes through the requests forwards, thread 1 backwards.
        std::vector<std::vector<std::string>> results(2, std::vector<std::string>(n));
        std::vector<std::vector<std::string>> json_results(2, std::vector<std::string>(n));
        auto requests = [&](std::size_t thread) {
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t t = thread == 0 ? k : n - 1 - k;
                int index = 3;
                results[thread][t] = engine->tag(texts[t], false, true, index);
                json_results[thread][t] = engine->tag_json(json_request(texts[t]), true, false);
            }
        };
        std::thread forwards(requests, 0);
        std::thread backwards(requests, 1);
        forwards.join();
        backwards.join();
        for (std::size_t thread = 0; thread < 2; ++thread) {
            for (std::size_t t = 0; t < n; ++t) {
                EXPECT_EQ(first_difference(results[thread][t], expected[t]), "")
                    << name << ", thread " << thread << ", request " << t;
                EXPECT_EQ(json_results[thread][t], expected_json[t]) << name << ", thread " << thread << ", request " << t;
            }
        }
    }
}

}  // namespace
}  // namespace quillan
