// Lemma and part-of-speech choice: the decision among the lexicon's, the
// CRF's, the rules' and the number recogniser's parts of speech, and the
// cascade for forms the lexicon does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "letterseq/letter_ngrams.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// A Latin lexicon line: the 31 fields with form, lemma, part of speech, case
// and corpus frequency.
std::string latin_line(const std::string& form, const std::string& lemma, const std::string& pos,
                       const std::string& gram_case = "", const std::string& corpus_frequency = "") {
    std::vector<std::string> f(31);
    f[25] = corpus_frequency;
    f[1] = lemma;
    f[2] = pos;
    f[4] = lemma;
    f[6] = pos;
    f[8] = form;
    f[9] = gram_case;
    f[17] = pos;
    return test::latin_lexicon_line(f);
}

const char kChoiceHierarchy[] =
    "<pos name=\"ALL\"><pos name=\"N\"><pos name=\"NN\"/><pos name=\"NE\"/><pos name=\"NP\"/></pos>"
    "<pos name=\"V\"><pos name=\"VPP\"/></pos><pos name=\"ADJ\"/></pos>";

class ChoiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir();
        std::string lexicon;
        for (const auto& line : std::vector<std::vector<std::string>>{
                 {"consul", "consul", "NN"},     {"consulis", "consul", "NN"}, {"colae", "cola", "NN"},
                 {"agri", "ager", "NN"},         {"a", "ab", "AP"},            {"rosa", "rosa", "NN"},
                 {"Roma", "Roma", "NE"},         {"roma", "romus", "N"},       {"amat", "amo", "V"},
                 {"bonus", "bonus", "ADJ"},      {"bonus", "bonus", "NN"},     {"decem", "NUMERAL", "CARD"},
                 {"XII", "duodecim", "CARD"},    {"rosa", "rosa", "V"},        {"di", "deus", "NN"},
                 {"tamquam", "tamquam", "ADV"},  {"causa", "causa", "NN"},     {"illustro", "illustro", "V"},
                 {"Vulcanus", "Vulcanus", "NN"}})
            lexicon += latin_line(line[0], line[1], line[2]);
        // Two lemmas of one form, with the training corpus's counts.
        for (const auto& line : std::vector<std::vector<std::string>>{{"quis", "quis", "47"},
                                                                       {"quis", "qui", "4"},
                                                                       {"quem", "qui", "1"},
                                                                       {"quem", "quis", "2"}})
            lexicon += latin_line(line[0], line[1], "PRO", "", line[2]);
        dir->write("lexicon.txt", lexicon);
        dir->write("pos.xml", kChoiceHierarchy);

        // A letter-sequence model of two classes.
        test::LetterNgramCounts nouns, verbs;
        for (const char* w : {"dominus", "servus", "amicus", "populus", "equus", "murus"})
            nouns.count(w);
        for (const char* w : {"amat", "laudat", "portat", "vocat", "clamat", "pugnat"})
            verbs.count(w);
        dir->write("nn.xml", nouns.to_xml());
        dir->write("v.xml", verbs.to_xml());
        dir->write("markov.xml", "<markov><class name=\"NN\" filename=\"" + dir->file("nn.xml") +
                                     "\"/><class name=\"V\" filename=\"" + dir->file("v.xml") + "\"/></markov>");

        QuillanParams params;
        params.language = "la";
        params.lexicon_filename = dir->file("lexicon.txt");
        params.pos_hierarchy_filename = dir->file("pos.xml");
        params.xml_training_filename = dir->file("markov.xml");
        params.spos_mapping = "N:NN";
        params.features = "markov,ngram";
        params.selectors = "word";
        engine = new Quillan();
        engine->init(params);  // no model: false, and the choice works all the same

        params.language = "en";
        params.xml_training_filename.clear();
        params.features.clear();
        english = new Quillan();
        english->init(params);
    }
    static void TearDownTestSuite() {
        delete engine;
        delete english;
        delete dir;
    }

    // get_lemma_pos of a form with the CRF's label and the container's values.
    static WTag choose(const std::string& form, const std::string& crf_pos, bool sentence_beginning = false,
                       const std::string& rule_pos = "", const std::string& number_pos = "",
                       const std::string& rule_lemma = "", const std::string& predicted_lemma = "",
                       const std::string& exclude_pos = "", bool ignore_lexicon = false) {
        WTag wtag;
        wtag.word_form = form;
        wtag.crf_pos = crf_pos;
        const WordFormContainer::PredictedList none;
        engine->get_lemma_pos(wtag, sentence_beginning, rule_pos, exclude_pos, number_pos, rule_lemma, {},
                              none.begin(), none.end(), predicted_lemma, ignore_lexicon);
        return wtag;
    }

    static test::TempDir* dir;
    static Quillan* engine;
    static Quillan* english;
};

test::TempDir* ChoiceTest::dir = nullptr;
Quillan* ChoiceTest::engine = nullptr;
Quillan* ChoiceTest::english = nullptr;

// Without a model init reports the missing model alone: the letter-sequence
// model was read and the features "markov,ngram" were built, so a word's
// item carries its letter-sequence class.
TEST_F(ChoiceTest, TheEngineStartedWithTheLetterSequenceFeature) {
    EXPECT_EQ(engine->get_init_error(), "no CRF model is configured (quillan.crf_model_filename)");
    WordFormContainer verb("laudat");
    std::vector<WordFormContainer*> sentence{&verb};
    SentenceGroups groups{&sentence};
    CRFSuite::ItemSequence items;
    ConstraintMap constraints;
    engine->create_crf_sequence_for_sentences(items, groups, constraints);
    ASSERT_EQ(items.size(), 1u);
    std::vector<std::string> names;
    for (const CRFSuite::Attribute& attribute : items[0])
        names.push_back(attribute.attr);
    EXPECT_NE(std::find(names.begin(), names.end(), "MARKOV=V"), names.end()) << testing::PrintToString(names);
}

// The part-of-speech decision as one table: lexicon parts of speech, CRF
// label, rule and number parts of speech, ignore_lexicon -> part of speech,
// lexicon part of speech, function tag.
TEST_F(ChoiceTest, PartOfSpeechDecisionTable) {
    struct Row {
        std::set<std::string> lexicon;
        std::string crf, rule, number;
        bool ignore;
        std::string pos, lexicon_pos, function;
    };
    const Row rows[] = {
        {{}, "NN", "", "", false, "NN", "", "unk"},
        {{}, "NN", "ADJ", "", false, "ADJ", "", "rule"},
        {{"ADJ"}, "NN", "", "", false, "ADJ", "ADJ", "dict"},
        {{"ADJ"}, "NN", "V", "", false, "V", "ADJ", "rule"},
        {{"ADJ", "NN"}, "ADV", "", "", false, "ADJ", "ADJ", "mdict"},  // rank 3 before 14
        {{"ADJ", "NN"}, "NN", "", "", false, "NN", "NN", "crf"},
        {{"NN", "NP"}, "NN", "", "", false, "NN", "NN", "crf"},       // "crf" before "sim"
        {{"NP", "V"}, "NN", "", "", false, "NP", "NP", "sim"},
        {{"NE", "V"}, "NN", "", "", false, "NE", "NE", "sim"},
        {{"ADJ", "V"}, "VPP", "", "", false, "VPP", "V", "crf"},      // the hierarchy relates them
        {{"ADJ", "N"}, "NE", "", "", false, "NE", "N", "crf"},
        {{"NN", "V"}, "$.", "", "", false, "$.", "", "crf"},
        {{"ADJ", "NN"}, "ADV", "PRO", "", false, "PRO", "", "rule"},
        {{"ADJ", "NN"}, "ADV", "V", "NUM", false, "V", "", "rule"},
        {{"ADJ", "NN"}, "ADV", "", "", true, "ADV", "", "unk"},
        {{"ADJ", "NN"}, "ADV", "PRO", "", true, "PRO", "", "rule"},
        {{"CARD"}, "NN", "", "", false, "NUM", "CARD", "dict"},        // Latin: CARD becomes NUM
        {{"CARD", "NN"}, "CARD", "", "", false, "NUM", "CARD", "crf"},
        {{"XY", "ZZ"}, "AA", "", "", false, "ZZ", "ZZ", "mdict"},      // none ranked: the greatest
        {{"XY", "V", "ADV"}, "AA", "", "", false, "ADV", "ADV", "mdict"},
    };
    for (const Row& row : rows) {
        std::string pos, lexicon_pos, function;
        engine->select_pos(row.lexicon, row.crf, row.rule, row.number, pos, lexicon_pos, function, row.ignore);
        EXPECT_EQ(pos + " " + lexicon_pos + " " + function, row.pos + " " + row.lexicon_pos + " " + row.function)
            << "lexicon {" << ::testing::PrintToString(row.lexicon) << "} crf " << row.crf << " rule " << row.rule;
    }
    std::string pos, lexicon_pos, function;
    english->select_pos({"CARD"}, "NN", "", "", pos, lexicon_pos, function, false);
    EXPECT_EQ(pos, "CARD");
    EXPECT_EQ(engine->get_best_ranked_pos({}), "");
    EXPECT_EQ(Quillan::normalize_wf("ROMA").raw(), "Roma");
    EXPECT_EQ(Quillan::normalize_wf("A").raw(), "A");
}

// Lemma and part of speech of known forms, as the lookup decides them.
TEST_F(ChoiceTest, KnownFormsTable) {
    struct Row {
        std::string form, crf;
        bool sentence_beginning;
        std::string rule_pos, number_pos, rule_lemma, exclude;
        std::string lemma, pos, function, lexicon_pos;
    };
    const Row rows[] = {
        {"amat", "NN", false, "", "", "", "", "amo", "V", "dict", "V"},
        {"bonus", "NN", false, "", "", "", "", "bonus", "NN", "crf", "ADJ,NN"},
        {"bonus", "NN", false, "", "", "", "NN", "bonus", "ADJ", "dict", "ADJ,NN"},  // excluded by a rule
        {"roma", "NN", false, "", "", "", "", "romus", "NN", "dict", "NN"},           // lexicon "N" mapped
        {"Roma", "NE", false, "", "", "", "", "Roma", "NE", "dict", "NE"},
        {"Roma", "NE", true, "", "", "", "", "Roma", "NE", "crf", "NE,NN"},           // also "roma" at a start
        {"decem", "CARD", false, "", "", "", "", "decem", "NUM", "dict", "CARD"},     // NUMERAL: the form
        // A number the lexicon lemmatizes takes the lexicon's lemma (also a
        // word the recogniser reads as a Roman numeral); any other its form.
        {"XII", "CARD", false, "", "NUM", "", "", "duodecim", "NUM", "dict", "CARD"},
        {"di", "NN", false, "", "NUM", "", "", "deus", "NN", "dict", "NN"},
        {"XIV", "NUM", false, "", "NUM", "", "", "XIV", "NUM", "unk", ""},
        {"12", "NUM", false, "", "NUM", "", "", "12", "NUM", "unk", ""},
        {"rosa", "V", false, "", "", "", "", "rosa", "V", "crf", "NN,V"},
        {"rosa", "V", false, "NN", "", "rosae", "", "rosae", "NN", "rule", "NN,V"},   // rule lemma wins
        // Of a form's lemmas, the one the corpus gives it where its counts
        // decide (else, without a lemma model, the first).
        {"quis", "PRO", false, "", "", "", "", "quis", "PRO", "dict", "PRO"},
        {"quem", "PRO", false, "", "", "", "", "qui", "PRO", "dict", "PRO"},
    };
    for (const Row& row : rows) {
        const WTag wtag = choose(row.form, row.crf, row.sentence_beginning, row.rule_pos, row.number_pos,
                                 row.rule_lemma, "", row.exclude);
        EXPECT_EQ(wtag.lemma + " " + wtag.pos + " " + wtag.function + " " + wtag.lexicon_pos,
                  row.lemma + " " + row.pos + " " + row.function + " " + row.lexicon_pos)
            << row.form << " crf " << row.crf;
    }
}

// Forms the lexicon does not know, stage by stage.
TEST_F(ChoiceTest, UnknownWordCascade) {
    struct Row {
        std::string form, crf, predicted_lemma;
        std::string lemma, pos, function, markov_pos;
    };
    const Row rows[] = {
        {"AMAT", "V", "", "amo", "V", "dict", ""},                        // lower case
        {"ex-consul", "NN", "", "ex-consul", "NN", "dict", ""},           // hyphen
        {"agricolae", "NN", "", "agricola", "NN", "dict", ""},            // compound: agri + colae
        {"transconsulis", "NN", "", "transconsul", "NN", "pdict", ""},    // prefix
        {"qxzvk", "NN", "rosa", "", "NN", "pdict", ""},                   // predicted lemma known
        {"consol", "NN", "", "consul", "NN", "dict", ""},                 // one edit from "consul"
        {"%", "$(", "", "%", "$(", "unk", ""},                            // no letter: no similar word
        {"vocamat", "", "", "vocamat", "V", "unk", "V"},                  // letter-sequence class
        {"Murinus", "", "", "Murinus", "NN", "unk", "NN"},
        {"MURINUS", "ADJ", "", "Murinus", "ADJ", "unk", "NN"},            // the CRF's label stays
    };
    for (const Row& row : rows) {
        const WTag wtag = choose(row.form, row.crf, false, "", "", "", row.predicted_lemma);
        EXPECT_EQ(wtag.lemma + " " + wtag.pos + " " + wtag.function + " " + wtag.markov_pos,
                  row.lemma + " " + row.pos + " " + row.function + " " + row.markov_pos)
            << row.form;
    }
    // The predicted lemma's stage gives no lemma of its own: a rule's lemma,
    // which the stages before it keep over the lemma of their lookups, stays.
    const WTag predicted_ruled = choose("qxzvk", "NN", false, "", "", "rosae", "rosa");
    EXPECT_EQ(predicted_ruled.lemma + " " + predicted_ruled.pos + " " + predicted_ruled.function, "rosae NN pdict");
    // With the lexicon ignored nothing decides early (the rules still do);
    // the similar-forms stage follows the engine's own setting.
    const WTag ignored = choose("amat", "NN", false, "", "", "", "", "", true);
    EXPECT_EQ(ignored.pos + " " + ignored.function, "V dict");
    const WTag ruled = choose("amat", "NN", false, "ADJ", "", "", "", "", true);
    EXPECT_EQ(ruled.pos + " " + ruled.function, "ADJ rule");
}

// The hyphen stage runs while the first hyphen stands before the last byte of
// the raw form. After a letter of two bytes a trailing hyphen is not the last
// byte's place: the stage runs with an empty last part, finds nothing, and
// leaves the lexicon parts of speech it saw (none). With the lexicon ignored
// the earlier stages decide nothing, and without the suffix trie no later
// stage sets the lexicon parts of speech again, so what the stage left shows.
TEST(HyphenStage, TheBoundIsTheRawFormsLengthInBytes) {
    test::TempDir dir;
    QuillanParams params;
    params.language = "la";
    params.lexicon_filename =
        dir.write("lexicon.txt", latin_line("ros\xC4\x81-", "rosa", "NN") + latin_line("rosa-", "rosa", "NN"));
    params.use_trie = false;
    Quillan engine;
    engine.init(params);
    const struct {
        const char* form;
        const char* lexicon_pos;
    } cases[] = {
        {"ros\xC4\x81-", ""},  // 4 code points before the hyphen, 6 bytes: the stage runs
        {"rosa-", "NN"},        // the hyphen is the last byte: the stage is skipped
    };
    for (const auto& c : cases) {
        WTag wtag;
        wtag.word_form = c.form;
        wtag.crf_pos = "NN";
        const WordFormContainer::PredictedList none;
        engine.get_lemma_pos(wtag, false, "", "", "", "", {}, none.begin(), none.end(), "", true);
        EXPECT_EQ(wtag.lexicon_pos, c.lexicon_pos) << c.form;
        EXPECT_EQ(wtag.lemma + " " + wtag.pos + " " + wtag.function, std::string(c.form) + " NN unk") << c.form;
    }
}

// An unknown word with forms of the lexicon one letter away ("vitemus" of
// "vito", "optatam" of "opto"): they give the part of speech, and their lemma
// unless the lemmatizer offered lemmas the lemma model knows and none of
// theirs; its guesses made by suffix rules alone ("videmo") do not count.
TEST(SimilarForms, DoNotOverruleTheLemmasTheLemmatizerKnows) {
    test::TempDir dir;
    QuillanParams params;
    params.language = "la";
    params.lexicon_filename = dir.write("lexicon.txt", latin_line("vitemus", "vito", "V") +
                                                           latin_line("optatam", "opto", "V") +
                                                           latin_line("video", "video", "V"));
    params.pos_hierarchy_filename = dir.write("pos.xml", kChoiceHierarchy);
    params.ngram_model_lexicon_filename = dir.write("lemmas.vocab", "video\nvito\nopto\napto\n");
    params.ngram_model_filename = dir.write("lemmas.arpa",
                                            "\\data\\\nngram 1=6\n\n\\1-grams:\n-99\t<s>\n-1\t</s>\n"
                                            "-1\tvideo\n-1\tvito\n-1\topto\n-1\tapto\n\n\\end\\\n");
    Quillan engine;
    engine.init(params);  // no CRF model: the choice works all the same
    using List = WordFormContainer::PredictedList;
    const struct {
        const char* form;
        List predicted;
        const char* lemma;
    } cases[] = {
        {"videmus", List{{"videmo", 0.8}, {"video", 0.1}}, "video"},
        {"aptatam", List{{"apto", 0.6}, {"aptatus", 0.3}}, "apto"},
        {"videmus", List{{"videmo", 0.9}}, "vito"},                  // a guess alone
        {"videmus", List{{"video", 0.8}, {"vito", 0.1}}, "vito"},    // a similar form's lemma offered
        {"videmus", List{}, "vito"},
    };
    for (const auto& c : cases) {
        WTag wtag;
        wtag.word_form = c.form;
        wtag.crf_pos = "V";
        engine.get_lemma_pos(wtag, false, "", "", "", "", {}, c.predicted.begin(), c.predicted.end(), "", false);
        EXPECT_EQ(wtag.lemma + " " + wtag.pos, std::string(c.lemma) + " V") << c.form << " " << c.predicted.size();
    }
}

// A form the lexicon knows in another spelling takes that form's reading,
// its lemma in the lexicon's spelling, whatever the CRF said.
TEST_F(ChoiceTest, OtherSpellingsFindTheLexiconsReading) {
    const struct {
        const char* form;
        bool sentence_beginning;
        const char* lemma;
        const char* pos;
        const char* function;
    } cases[] = {
        {"tanquam", false, "tamquam", "ADV", "dict"},
        {"Tanquam", true, "tamquam", "ADV", "dict"},
        {"caussa", false, "causa", "NN", "dict"},
        {"inlustro", false, "illustro", "V", "dict"},
        {"Volcanus", false, "Vulcanus", "NN", "dict"},
        {"tanquamus", false, "tanquamus", "V", "unk"},  // no spelling of it is known
    };
    for (const auto& c : cases) {
        WTag wtag;
        wtag.word_form = c.form;
        wtag.crf_pos = "V";
        const WordFormContainer::PredictedList none;
        engine->get_lemma_pos(wtag, c.sentence_beginning, "", "", "", "", {}, none.begin(), none.end(), "", false);
        EXPECT_EQ(wtag.lemma + " " + wtag.pos + " " + wtag.function,
                  std::string(c.lemma) + " " + c.pos + " " + c.function)
            << c.form;
    }
}

// Petronius, Satyricon 26-27: names the lexicon does not know keep their
// capital in a guessed lemma, where the text gives it inside a sentence, and
// are nouns with the nominative their declension ending gives.
TEST_F(ChoiceTest, NamesKeepTheirCapital) {
    const struct {
        const char* form;
        const char* guessed;
        const char* guessed_pos;
        const char* function;
        bool sentence_beginning;
        const char* lemma;
        const char* pos;
    } cases[] = {
        {"Trimalchio", "trimalchio", "ADJ", "unk", false, "Trimalchio", "NN"},
        {"Trimalchionis", "trimalchio", "V", "unk", false, "Trimalchio", "NN"},
        {"Trimalchionis", "Trimalchiono", "ADJ", "crf", false, "Trimalchio", "NN"},  // a similar form's lemma
        {"Trimalchionis", "trimalchio", "V", "rule", false, "Trimalchio", "V"},      // the rules decide
        {"Trimalchionis", "trimalchio", "NUM", "unk", false, "Trimalchio", "NUM"},
        {"\xC3\x89lis", "\xC3\xA9lis", "NN", "unk", false, "\xC3\x89lis", "NN"},  // a capital beyond ASCII
        // A sentence's first word may be any word.
        {"Trimalchio", "trimalchio", "ADJ", "unk", true, "trimalchio", "ADJ"},
        {"Trimalchionis", "trimalchio", "ADJ", "unk", true, "trimalchio", "ADJ"},
        // Capitals throughout: no name's spelling.
        {"TRIMALCHIO", "trimalchio", "ADJ", "unk", false, "trimalchio", "ADJ"},
        {"Roma", "roma", "NP", "dict", false, "roma", "NP"},  // the lexicon knows the form
        {"Trimalchio", "dominus", "ADJ", "unk", false, "dominus", "NN"},  // another word's lemma
        {"Trimalchio", "Trimalchio", "NN", "unk", false, "Trimalchio", "NN"},
    };
    for (const auto& c : cases) {
        WTag wtag;
        wtag.word_form = c.form;
        wtag.lemma = c.guessed;
        wtag.pos = c.guessed_pos;
        wtag.function = c.function;
        engine->keep_name_capital(wtag, c.sentence_beginning);
        EXPECT_EQ(wtag.lemma + " " + wtag.pos, std::string(c.lemma) + " " + c.pos)
            << c.form << " " << c.sentence_beginning;
    }
}

TEST(ReduceNumber, NumDropsNounsOnly) {
    std::set<std::string> out;
    reduce_number({"NUM", "NN", "ADJ"}, out);
    EXPECT_EQ(out, (std::set<std::string>{"ADJ", "NUM"}));
    out.clear();
    reduce_number({"NN", "ADJ"}, out);
    EXPECT_EQ(out, (std::set<std::string>{"ADJ", "NN"}));
}

}  // namespace
}  // namespace quillan
