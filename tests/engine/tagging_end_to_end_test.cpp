// Plain Latin text in, TEI and CoNLL out, through the fixture's lexicon,
// abbreviations, hierarchy and CRF models trained in the test.
//
// Golden files live in tests/data/engine; run the test with
// QUILLAN_UPDATE_GOLDEN=1 to rewrite them after an intended change.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "support/test_support.h"
#include "util/logging_utils.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

using test::engine_data;
using test::expect_golden;
using test::fixture_models;
using test::fixture_engine;
using test::fixture_params;
using test::started_engine;

const char kGallia[] = "Gallia est omnis divisa in partes tres.";
const char kParagraph[] =
    "Gallia est omnis divisa in partes tres. Quarum unam incolunt Belgae, aliam Aquitani, tertiam qui ipsorum "
    "lingua Celtae, nostra Galli appellantur.\nHi omnes lingua, institutis, legibus inter se differunt.";

std::string tag_plain_text(Quillan& engine, const std::string& text) {
    int sentence_index = 0;
    return engine.tag(text, false, true, sentence_index);
}

// The document parsed as XML with the safe settings; throws on malformed XML.
void parse_xml(const std::string& document) {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, document, "the document");
}

// The text of the w and c elements, in order.
std::vector<std::string> element_texts(const std::string& tei) {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, tei, "the document");
    std::vector<std::string> texts;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//w|//c")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        texts.push_back(element->get_child_text() ? element->get_child_text()->get_content().raw() : "");
    }
    return texts;
}

TEST(TaggingEndToEnd, SentenceAndParagraphGiveGoldenTeiAndConll) {
    auto tei_engine = fixture_engine();
    QuillanParams conll_params = fixture_params(fixture_models().morphology_model);
    conll_params.conll_format = true;
    auto conll_engine = started_engine(conll_params);

    const std::string gallia = tag_plain_text(*tei_engine, kGallia);
    expect_golden(gallia, "gallia.tei");
    EXPECT_NO_THROW(parse_xml(gallia));
    expect_golden(tag_plain_text(*conll_engine, kGallia), "gallia.conll");

    const std::string paragraph = tag_plain_text(*tei_engine, kParagraph);
    expect_golden(paragraph, "paragraph.tei");
    EXPECT_NO_THROW(parse_xml(paragraph));
    expect_golden(tag_plain_text(*conll_engine, kParagraph), "paragraph.conll");
}

TEST(TaggingEndToEnd, EmptyTextGivesTheBareFrame) {
    auto engine = fixture_engine();
    EXPECT_EQ(tag_plain_text(*engine, ""),
              "<!DOCTYPE TEI PUBLIC '-//TEI//DTD TEI XML ver.1' 'http://www.tei-c.org/tei_all.dtd'>\n"
              "<TEI xml:id=\"TEd1\">\n<teiHeader>\n</teiHeader>\n<text>\n<body>\n<div>\n<p>\n"
              "</p>\n</div>\n</body>\n</text>\n</TEI>\n");
    QuillanParams params = fixture_params(fixture_models().model);
    params.conll_format = true;
    auto conll = started_engine(params);
    EXPECT_EQ(tag_plain_text(*conll, ""), "");
}

TEST(TaggingEndToEnd, AbbreviationStaysOneToken) {
    auto engine = fixture_engine();
    const std::string tei = tag_plain_text(*engine, "(cf. Caes.)");
    EXPECT_EQ(element_texts(tei), (std::vector<std::string>{"(", "cf.", " ", "Caes.", ")"}));
    EXPECT_NE(tei.find("<w type=\"V\" lemma=\"confero\">cf.</w>"), std::string::npos) << tei;
}

TEST(TaggingEndToEnd, CrlfIsReadAsLfAndInvalidUtf8IsRefused) {
    auto engine = fixture_engine();
    EXPECT_EQ(tag_plain_text(*engine, "Gallia est.\r\nHi omnes."), tag_plain_text(*engine, "Gallia est.\nHi omnes."));
    try {
        tag_plain_text(*engine, "Gallia \xC3\x28 est.");
        FAIL() << "invalid UTF-8 was tagged";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("byte 7"), std::string::npos) << e.what();
    }
    // The engine is unharmed by the refused request.
    EXPECT_EQ(tag_plain_text(*engine, kGallia), test::read_file(engine_data("gallia.tei")));
}

TEST(TaggingEndToEnd, ARequestLeavesNothingBehind) {
    auto engine = started_engine(fixture_params(fixture_models().morphology_model));
    const std::string first = tag_plain_text(*engine, kParagraph);
    tag_plain_text(*engine, "Belgae ex-consul (cf. Caes.) <lb/> 12 legibus.");
    tag_plain_text(*engine, "");
    EXPECT_EQ(tag_plain_text(*engine, kParagraph), first);
}

TEST(TaggingEndToEnd, SentenceNumbersContinueFromTheCallersIndex) {
    auto engine = fixture_engine();
    int index = 4;
    const std::string tei = engine->tag(kParagraph, false, true, index);
    EXPECT_EQ(index, 7);  // three sentences

    QuillanParams params = fixture_params(fixture_models().model);
    params.num_iterations = 2;
    test::TempDir debug_dir;
    params.em_debug_directory = debug_dir.path();
    auto twice = started_engine(params);
    index = 0;
    EXPECT_EQ(twice->tag(kParagraph, false, true, index), tei);
    EXPECT_EQ(index, 6);  // advanced in both iterations
    EXPECT_FALSE(test::read_file(debug_dir.file("debug_0.csv")).empty());
    EXPECT_EQ(test::read_file(debug_dir.file("debug_0.csv")), test::read_file(debug_dir.file("debug_1.csv")));
}

TEST(TaggingEndToEnd, MarkupInTheTextKeepsTheDocumentWellFormed) {
    auto engine = fixture_engine();
    // Balanced tags stay markup; editorial brackets, stray and unclosed tags
    // and a bare ampersand become text (the ampersand a word of its own).
    const std::string tei = tag_plain_text(*engine, "Gallia <hi rend=\"b\">est</hi> <omnis> divisa</p> in <lb/>partes & tres.");
    EXPECT_NO_THROW(parse_xml(tei)) << tei;
    EXPECT_NE(tei.find("\n<hi rend=\"b\">\n"), std::string::npos) << tei;
    EXPECT_NE(tei.find("\n</hi>\n"), std::string::npos) << tei;
    EXPECT_NE(tei.find("\n<lb/>\n"), std::string::npos) << tei;
    EXPECT_NE(tei.find("\n&lt;omnis&gt;\n"), std::string::npos) << tei;
    EXPECT_NE(tei.find("\n&lt;/p&gt;\n"), std::string::npos) << tei;
    EXPECT_NE(tei.find(" lemma=\"&amp;\">&amp;</w>"), std::string::npos) << tei;
}

// A model that is missing at start is reported once; every tagging call then
// fails with the tagger's own error until a model is read.
TEST(TaggingEndToEnd, MissingModelIsReportedAtStartAndTaggingFailsClearly) {
    test::TempDir dir;
    Quillan engine;
    EXPECT_FALSE(engine.init(fixture_params(dir.file("absent.crf"))));
    EXPECT_NE(engine.get_init_error().find("cannot open " + dir.file("absent.crf")), std::string::npos)
        << engine.get_init_error();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            tag_plain_text(engine, kGallia);
            FAIL() << "tagged without a model";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The tagger is not opened");
        }
    }
    EXPECT_TRUE(engine.reread(fixture_models().model));
    EXPECT_EQ(tag_plain_text(engine, kGallia), test::read_file(engine_data("gallia.tei")));
    EXPECT_FALSE(engine.reread(engine_data("lexicon.txt")));
    EXPECT_THROW(tag_plain_text(engine, kGallia), std::invalid_argument);
}

// The category models take the attribute ids of the main model's names: a
// main model read again must not leave them reading the one it replaced.
TEST(TaggingEndToEnd, CategoryModelsFollowTheMainModelReadAgain) {
    QuillanParams params = fixture_params(fixture_models().morphology_model);
    params.conll_format = true;
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(engine.reread(fixture_models().morphology_model));
        expect_golden(tag_plain_text(engine, kParagraph), "paragraph.conll");
    }
    EXPECT_FALSE(engine.reread(engine_data("lexicon.txt")));
    EXPECT_THROW(tag_plain_text(engine, kParagraph), std::invalid_argument);
    ASSERT_TRUE(engine.reread(fixture_models().morphology_model));
    expect_golden(tag_plain_text(engine, kParagraph), "paragraph.conll");
}

TEST(TaggingEndToEnd, FeatureListTheEngineCannotBuildIsAnErrorAtStart) {
    QuillanParams params = fixture_params(fixture_models().model);
    params.features = std::string(test::kFixtureFeatures) + ",markov";
    Quillan engine;
    EXPECT_FALSE(engine.init(params));
    EXPECT_NE(engine.get_init_error().find("\"markov\""), std::string::npos) << engine.get_init_error();
    EXPECT_THROW(tag_plain_text(engine, kGallia), std::runtime_error);

}

// Configuration files are shared with the training-set creator and other
// versions: a feature or selector name the engine lacks is ignored with one
// warning naming it (standard error, log), and the engine starts and tags as
// without the name.
TEST(TaggingEndToEnd, UnknownFeatureAndSelectorNamesAreIgnoredWithAWarning) {
    QuillanParams params = fixture_params(fixture_models().model);
    params.features = std::string(test::kFixtureFeatures) + ",no_such_feature";
    params.selectors = std::string(test::kFixtureSelectors) + ",no_such_selector";
    params.log_suffix = "unknown_names";
    Quillan engine;
    testing::internal::CaptureStderr();
    const bool started = engine.init(params);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started) << engine.get_init_error();
    EXPECT_EQ(engine.get_init_error(), "");
    const std::string log = test::read_file(get_log_directory() + "/quillan_la_unknown_names.log");
    for (const std::string name : {"\"no_such_feature\"", "\"no_such_selector\""}) {
        for (const std::string* where : {&err, &log, &engine.get_init_warnings()}) {
            const std::size_t at = where->find(name);
            EXPECT_NE(at, std::string::npos) << name << " in " << *where;
            EXPECT_EQ(where->find(name, at + 1), std::string::npos) << "one warning for " << name << ": " << *where;
        }
    }
    EXPECT_EQ(tag_plain_text(engine, kGallia), test::read_file(engine_data("gallia.tei")));
}

TEST(TaggingEndToEnd, MissingResourceFilesAreReported) {
    QuillanParams params = fixture_params(fixture_models().model);
    params.lexicon_filename = engine_data("no_lexicon.txt");
    params.abbreviations_filename = engine_data("no_abbreviations.txt");
    Quillan engine;
    EXPECT_FALSE(engine.init(params));
    EXPECT_NE(engine.get_init_error().find("no_lexicon.txt"), std::string::npos);
    EXPECT_NE(engine.get_init_error().find("no_abbreviations.txt"), std::string::npos);
}

// A lexicon of which no line can be read (each malformed one warned about) is
// no lexicon: an error at start, not a warning and a server without words.
TEST(TaggingEndToEnd, ALexiconWithNoReadableLineIsAnErrorAtStart) {
    test::TempDir dir;
    const struct {
        const char* name;
        const char* contents;
        const char* error;
    } cases[] = {
        {"words.txt", "Gallia\nest\nomnis\n", "has no readable line (3 of 3 lines skipped)"},
        {"empty.txt", "", "has no readable line (0 of 0 lines skipped)"},
    };
    for (const auto& c : cases) {
        QuillanParams params = fixture_params(fixture_models().model);
        params.lexicon_filename = dir.write(c.name, c.contents);
        Quillan engine;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(engine.init(params)) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_NE(engine.get_init_error().find("the lexicon " + params.lexicon_filename + " " + c.error),
                  std::string::npos)
            << engine.get_init_error();
    }
}

// The rules read before a faulty one stay in force, and the fault is reported;
// with the rules' parts of speech switched off they change nothing.
TEST(TaggingEndToEnd, RulesApplyAndAFaultyRuleIsReported) {
    test::TempDir dir;
    const std::string rules = dir.write("rules.xml",
                                        "<rules>\n"
                                        "  <rule name=\"in_as_adverb\"><premise type=\"atom\"><word_form>in</word_form>"
                                        "</premise><conclusion pos=\"ADV\"/></rule>\n"
                                        "  <rule name=\"broken\"><premise type=\"Atom\"><pos>NN</pos></premise>"
                                        "<conclusion pos=\"NN\"/></rule>\n"
                                        "</rules>\n");
    QuillanParams params = fixture_params(fixture_models().model);
    params.rule_filename = rules;
    Quillan engine;
    testing::internal::CaptureStderr();
    // The engine starts: the fault costs the faulty rule, not the service.
    EXPECT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine.get_init_error(), "");
    EXPECT_NE(engine.get_init_warnings().find("rules.xml"), std::string::npos) << engine.get_init_warnings();
    EXPECT_EQ(err.rfind("error occurred during intialization\nRule type unknown: Atom\n", 0), 0u) << err;
    EXPECT_NE(tag_plain_text(engine, kGallia).find("<w type=\"ADV\" lemma=\"in\">in</w>"), std::string::npos);

    params.no_rules_hc = true;
    Quillan without;
    without.init(params);
    EXPECT_NE(tag_plain_text(without, kGallia).find("<w type=\"AP\" lemma=\"in\">in</w>"), std::string::npos);
}

// The letter-sequence index names its n-gram files relative to its own
// folder: the engine finds them from any working folder. A file that cannot
// be read is an error of init that names it, never an exception.
TEST(TaggingEndToEnd, LetterSequenceFilesAreFoundBesideTheIndexOrNamedAsErrors) {
    test::TempDir dir;
    dir.write("model/nn.ngrams.xml",
              "<ngrams><unigrams><entry char=\"A\" occ=\"0.5\" locc=\"-0.69\"/></unigrams></ngrams>");
    QuillanParams params = fixture_params(fixture_models().model);
    params.xml_training_filename =
        dir.write("model/index.xml", "<markov><class name=\"NN\" filename=\"nn.ngrams.xml\"/></markov>");
    params.features = std::string(test::kFixtureFeatures) + ",markov";
    Quillan engine;
    EXPECT_TRUE(engine.init(params)) << engine.get_init_error();
    EXPECT_NE(tag_plain_text(engine, kGallia).find(">Gallia</w>"), std::string::npos);

    params.xml_training_filename = dir.write(
        "model/broken.xml", "<markov><class name=\"NN\" filename=\"nn.ngrams.xml\"/><class name=\"V\" "
                            "filename=\"v.ngrams.xml\"/></markov>");
    params.features = test::kFixtureFeatures;
    Quillan broken;
    bool started = true;
    EXPECT_NO_THROW(started = broken.init(params));
    EXPECT_FALSE(started);
    EXPECT_NE(broken.get_init_error().find(dir.file("model/v.ngrams.xml")), std::string::npos)
        << broken.get_init_error();
    EXPECT_EQ(tag_plain_text(broken, kGallia), test::read_file(engine_data("gallia.tei")));
}

// A word before the first sentence has no CRF item, but its record still
// sees the word's lexicon entries: the consistency check gives it the
// morphology of the entry of its lemma and part of speech.
TEST(TaggingEndToEnd, RecordsWithoutAnItemKeepTheirEntries) {
    QuillanParams params = fixture_params(fixture_models().morphology_model);
    params.conll_format = true;
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::vector<Glib::ustring> stream = {"Gallia", " ", "<s>", "Gallia", "est", "</s>"};
    int index = 0;
    const std::string rows = engine.tag_sentences(stream, false, true, index);
    const std::string first_row = rows.substr(0, rows.find('\n'));
    EXPECT_EQ(first_row.substr(0, first_row.find('\t', first_row.find('\t') + 1)), "1\tGallia") << rows;
    EXPECT_NE(first_row.find("\tgender=FEMININE|case=NOMINATIVE|number=SINGULAR\t"), std::string::npos) << rows;
}

// An abbreviation line is trimmed, then cut at its first TAB; what is left
// is an abbreviation when it ends in '.'.
TEST(TaggingEndToEnd, AbbreviationLinesAreTrimmedThenCutAtTheFirstTab) {
    const struct {
        const char* line;
        const char* word;
        bool abbreviation;
    } cases[] = {
        {"\tcf.\tconfer", "cf.", true},            // a TAB first: trimmed away
        {"  vgl.\tvergleiche  ", "vgl.", true},
        {"\t\tsc.", "sc.", true},
        {"Caes.", "Caes.", true},
        {"etc. \tet cetera", "etc.", false},        // "etc. " does not end in '.'
        {"ibid\t.", "ibid.", false},
    };
    test::TempDir dir;
    std::string lines;
    std::string text = "Gallia";
    for (const auto& c : cases) {
        lines += std::string(c.line) + "\n";
        text += std::string(" ") + c.word;
    }
    QuillanParams params = fixture_params(fixture_models().model);
    params.abbreviations_filename = dir.write("abbreviations.txt", lines);
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string tei = tag_plain_text(engine, text + " est.");
    for (const auto& c : cases) {
        std::string word = c.word;
        if (!c.abbreviation)
            word.pop_back();
        EXPECT_NE(tei.find(">" + word + "</w>"), std::string::npos) << c.line << "\n" << tei;
    }
}

// Possessives and forms with a blank are no tokens of a text: they stay out
// of the lexicon.
TEST(TaggingEndToEnd, LexiconLeavesOutWhatNoTokenCanBe) {
    test::TempDir dir;
    std::string lexicon = test::read_file(engine_data("lexicon.txt"));
    for (const char* form : {"Caesar's", "Belgae'", "terra firma"}) {
        std::string line = lexicon.substr(0, lexicon.find('\n') + 1);
        line.replace(line.find("Gallia\t#NOMINATIVE"), 6, form);
        lexicon += line;
    }
    QuillanParams params = fixture_params(fixture_models().model);
    params.lexicon_filename = dir.write("lexicon.txt", lexicon);
    Quillan engine;
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    EXPECT_EQ(engine.get_lexicon()->count("Gallia"), 2u);
    for (const char* form : {"Caesar's", "Belgae'", "terra firma"})
        EXPECT_EQ(engine.get_lexicon()->count(form), 0u) << form;
    std::set<std::string> parts_of_speech;
    engine.query_pos("partes", parts_of_speech);
    EXPECT_EQ(parts_of_speech, (std::set<std::string>{"NN"}));
}

TEST(TaggingEndToEnd, UnreadableCategoryModelIsLeftOut) {
    test::TempDir dir;
    const std::string model = dir.file("la.crf");
    test::write_file(model, test::read_file(fixture_models().model));
    test::write_file(dir.file("la_case.crf"), "not a model");
    test::write_file(dir.file("la_joint_tagging.crf"), test::read_file(fixture_models().joint_model));
    MorphologicalModels models;
    Quillan engine;
    QuillanParams params = fixture_params(model);
    params.conll_format = true;
    EXPECT_TRUE(engine.init(params)) << engine.get_init_error();
    const std::string warnings = engine.initialize_morphological_tagging_hashmap(model, models, "");
    EXPECT_NE(warnings.find("la_case.crf"), std::string::npos) << warnings;
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models.begin()->first, "joint_tagging");
    // Tagging works with the model that opened.
    EXPECT_NE(tag_plain_text(engine, kGallia).find("partes"), std::string::npos);
}

TEST(TaggingEndToEnd, CategoryModelsOfAModelWithoutExtensionInADottedFolder) {
    // A dot in a folder's name is no extension: the category models of
    // "run.1/la" are "run.1/la_<category>.", not "run_<category>.1/la".
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("run.1"));
    const std::string model = dir.file("run.1/la");
    test::write_file(model, test::read_file(fixture_models().model));
    test::write_file(dir.file("run.1/la_joint_tagging."), test::read_file(fixture_models().joint_model));
    Quillan engine;
    ASSERT_TRUE(engine.init(fixture_params(model))) << engine.get_init_error();
    MorphologicalModels models;
    EXPECT_EQ(engine.initialize_morphological_tagging_hashmap(model, models, ""), "");
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models.begin()->first, "joint_tagging");
}

// The attributes of a token are the same whether the training-set road
// writes them or the tagging road builds them (read from the engine's
// DEBUG log of the item sequence). The one difference is the suffix
// feature's own: training lines leave out endings that do not begin with a
// letter ("suffix=." of a full stop), which no model can then know.
TEST(TaggingEndToEnd, TrainingAndTaggingGiveTheSameAttributes) {
    QuillanParams params = fixture_params(fixture_models().model);
    params.loglevel = 700;
    params.log_suffix = "attributes";
    auto engine = started_engine(params);
    tag_plain_text(*engine, kGallia);
    const std::string log = test::read_file(get_log_directory() + "/quillan_la_attributes.log");
    const std::size_t start = log.rfind("crf sequence: ");
    ASSERT_NE(start, std::string::npos);
    std::vector<std::set<std::string>> tagging;
    std::istringstream lines(log.substr(start + 14));
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "WORD BEGIN")
            tagging.emplace_back();
        else if (!line.empty() && line[0] == '\t' && !tagging.empty()) {
            const std::string attribute = line.substr(1);
            const bool letter_ending = attribute.size() > 7 && std::isalpha(static_cast<unsigned char>(attribute[7]));
            if (attribute.compare(0, 7, "suffix=") != 0 || letter_ending)
                tagging.back().insert(attribute);
        }
        else
            break;
    }

    const std::unique_ptr<EngineLexicon> resources = test::fixture_lexicon();
    const std::unique_ptr<CrfFeatureSet> features = test::fixture_feature_set(*resources);
    const auto sentences = test::read_training_sentences(engine_data("training.txt"));
    test::TrainingSentenceTokens training(sentences.front(), *resources);

    ASSERT_EQ(tagging.size(), training.tokens.size());
    for (std::size_t i = 0; i < tagging.size(); ++i) {
        const auto attributes = test::training_attributes(*features, training, i);
        EXPECT_EQ(tagging[i], std::set<std::string>(attributes.begin(), attributes.end()))
            << "token " << i << " (" << sentences.front()[i].form << ")";
        EXPECT_GT(tagging[i].size(), 5u);
    }
}

}  // namespace
}  // namespace quillan
