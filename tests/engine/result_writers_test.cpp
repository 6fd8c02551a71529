// The writers and the morphological helpers on hand-made result records.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine/markup_balance.h"
#include "evaluation/corpus_readers.h"
#include "lexicon/LexicalEntry.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// The form goes into both word_form and orig_word_form. Sentence marks such as <s> are made the
// same way, with lemma and part of speech left empty.
WTag record(const std::string& form, const std::string& lemma = "", const std::string& pos = "") {
    WTag wtag;
    wtag.word_form = form;
    wtag.orig_word_form = form;
    wtag.lemma = lemma;
    wtag.pos = pos;
    return wtag;
}

// The pointers refer to the elements of the given vector, so it must outlive them and must not
// grow while they are in use. Changes made through them show up in the records.
std::vector<WTag*> pointers(std::vector<WTag>& records) {
    std::vector<WTag*> result;
    for (WTag& r : records)
        result.push_back(&r);
    return result;
}

class WritersTest : public ::testing::Test {
protected:
    // Sets only the language and the two removal flags. The tests supply lexical entries
    // themselves, through the records.
    static std::unique_ptr<Quillan> engine(bool remove_person = false, bool remove_case = false) {
        QuillanParams params;
        params.language = "la";
        params.remove_person_person = remove_person;
        params.remove_case_prepositions = remove_case;
        auto e = std::make_unique<Quillan>();
        e->init(params);
        return e;
    }
};

TEST_F(WritersTest, TeiEscapesEveryValueAndParses) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and b is one.
    std::vector<WTag> records{record("<s>"),
                              record("AT&T", "A&T\"<x>", "N&\"'"),
                              record("a\x01"
                                     "b",
                                     "l\xEF\xBF\xBE", "P"),
                              record("&", "&", "$("),
                              record("&amp;", "&amp;", "X"),
                              record("</s>")};
    auto e = engine();
    std::ostringstream os;
    e->write_tei(pointers(records), os);
    const std::string tei = os.str();
    // Inside attribute values both kinds of quotes are escaped besides the ampersand and the angle
    // brackets.
    EXPECT_NE(tei.find("<w type=\"N&amp;&quot;&apos;\" lemma=\"A&amp;T&quot;&lt;x&gt;\">AT&amp;T</w>\n"),
              std::string::npos)
        << tei;
    // XML 1.0 has no way to write U+0001 or U+FFFE, not even as a character reference, so U+FFFD
    // is written in place of each.
    EXPECT_NE(tei.find("<w type=\"P\" lemma=\"l\xEF\xBF\xBD\">a\xEF\xBF\xBD"
                       "b</w>\n"),
              std::string::npos)
        << tei;
    // A lone ampersand has neither letter nor digit, so it becomes a c element, and the lemma it
    // has in the record is not written.
    EXPECT_NE(tei.find("<c type=\"$(\">&amp;</c>\n"), std::string::npos) << tei;
    // The letters in &amp; make it a word. An entity reference already in the value is not escaped
    // a second time, so the output is the same as for a bare ampersand.
    EXPECT_NE(tei.find("<w type=\"X\" lemma=\"&amp;\">&amp;</w>\n"), std::string::npos) << tei;
    xmlpp::DomParser parser;
    EXPECT_NO_THROW(parse_safe_xml_memory(parser, tei, "the document")) << tei;
}

// A token holding a letter or a digit is a word, with its lemma, however
// short; a token without one is punctuation (or a blank), however long.
TEST_F(WritersTest, TeiWritesWordsAsWAndPunctuationAsC) {
    std::vector<WTag> records{record("<s>"),
                              record("a", "ab", "AP"),
                              record(" "),
                              record("V", "quinque", "NUM"),
                              record("\xC3\xA6", "\xC3\xA6", "ITJ"),  // a two-byte letter
                              record(","),
                              record("\xE2\x80\x94", "\xE2\x80\x94", "$("),  // an em dash: three bytes
                              record("3", "3", "NUM"),
                              record("</s>")};
    // Index 5 is the comma. It gets a part of speech but keeps its empty lemma.
    records[5].pos = "$,";
    auto e = engine();
    std::ostringstream os;
    e->write_tei(pointers(records), os);
    const std::string tei = os.str();
    // Cuts out the sentence alone, leaving aside whatever surrounds it; the 4 is the length of the
    // closing </s>, which is included.
    const std::string body = tei.substr(tei.find("<s>"), tei.find("</s>") + 4 - tei.find("<s>"));
    EXPECT_EQ(body,
              "<s>\n"
              "<w type=\"AP\" lemma=\"ab\">a</w>\n"
              "<c type=\"\"> </c>\n"
              "<w type=\"NUM\" lemma=\"quinque\">V</w>\n"
              "<w type=\"ITJ\" lemma=\"\xC3\xA6\">\xC3\xA6</w>\n"
              "<c type=\"$,\">,</c>\n"
              "<c type=\"$(\">\xE2\x80\x94</c>\n"
              "<w type=\"NUM\" lemma=\"3\">3</w>\n"
              "</s>");

    // The evaluation's TEI reader takes both kinds back, lemmas included.
    xmlpp::DomParser parser;
    // The settings must be in place before parse_memory, since they govern that parse.
    configure_safe_xml_parser(parser);
    parser.parse_memory(tei);
    // The reader fills this with entries that the test then owns, which is why the loop below
    // deletes each one after reading it.
    std::vector<LexicalEntry*> tokens;
    parse_xml(parser.get_document()->get_root_node(), tokens, true);
    std::string read_back;
    for (LexicalEntry* token : tokens) {
        read_back += token->get_word_form() + "/" + token->get_lemma() + "/" + token->get_pos() + " ";
        delete token;
    }
    // Punctuation returns without a lemma: the dash had one in its record, but its c element
    // carries none. The blank token does not come back at all.
    EXPECT_EQ(read_back, "a/ab/AP V/quinque/NUM \xC3\xA6/\xC3\xA6/ITJ ,//$, \xE2\x80\x94//$( 3/3/NUM ");
}

// Markup of the text stays markup only where it is well-formed and balanced.
TEST_F(WritersTest, MarkupBalanceTable) {
    // One flag per token: true where the token may be written out as markup, false where it must
    // be treated as text. Empty strings take the place of ordinary words and are false.
    struct Row {
        std::vector<std::string> tokens;
        std::vector<bool> copied;
    };
    // An end tag closes the nearest open element of its name and gives up those opened inside it.
    // In <hi> <s> </hi> </s> the pair hi stays, s is given up at </hi>, and the late </s> then has
    // nothing to close, giving true, false, true, false. Comments and processing instructions are
    // not kept as markup, and neither is a tag with a repeated attribute or an unquoted value.
    const Row rows[] = {
        {{"<s>", "", "</s>"}, {true, false, true}},
        {{"<lb/>", "<pb n=\"3\"/>", "<x a='1' b=\"&amp;&#x41;\"/>"}, {true, true, true}},
        {{"<hi>", "<s>", "</hi>", "</s>"}, {true, false, true, false}},
        {{"<s>", "<hi>", "</s>", "</hi>"}, {true, false, true, false}},
        {{"</p>", "<p>"}, {false, false}},
        {{"<omnis>", "<a b>", "<a b=c>", "<a b=\"<\">", "<a b=\"&x;\">", "<a x='1' x='2'/>"},
         {false, false, false, false, false, false}},
        {{"<tei:lb/>", "<!-- c -->", "<?pi x?>", "< a>", "<a/ >"}, {false, false, false, false, false}},
        {{"<w xml:id=\"w1\">", "</w >"}, {true, true}},
        // Names by XML's Name rule: letters of any script, and a prefix.
        {{"<\xC3\xBC" "ber>", "", "</\xC3\xBC" "ber>", "<a\xC2\xB7" "b/>",
          "<\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82/>"},
         {true, false, true, true, true}},
        {{"<1a/>", "<\xC2\xB7" "a/>", "<\xC3/>", "<a:b:c/>", "<:a/>", "<a:/>", "<xmlns:a/>", "<a b:=\"1\"/>"},
         {false, false, false, false, false, false, false, false}},
        // In a document of their own, a prefix must be declared in the text.
        {{"<t:hi>", "", "</t:hi>", "<ref xlink:href=\"y\">", "</ref>"}, {false, false, false, false, false}},
        {{"<x xmlns:t=\"urn:t\">", "<t:hi>", "</t:hi>", "</x>", "<t:lb/>"}, {true, true, true, true, false}},
        {{"<t:x xmlns:t=\"urn:t\">", "<t:y a:b=\"1\" xmlns:a='urn:a'/>", "</t:x>"}, {true, true, true}},
        {{"<a xmlns:t='u'>", "<b>", "<t:c/>", "</a>"}, {true, false, true, true}},
        {{"<x xmlns:t=\"\">", "<t:lb/>", "</x>"}, {false, false, false}},
        // An undeclared prefix costs its element; the elements inside it
        // that use the prefix it would have declared go with it.
        {{"<y>", "<t:x xmlns:u=\"urn:u\">", "<u:z/>", "</t:x>", "</y>"}, {true, false, false, false, true}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(markup_in_balance(row.tokens), row.copied) << ::testing::PrintToString(row.tokens);

    // Inside another document, whose declarations are in scope, every prefix is bound.
    EXPECT_EQ(markup_in_balance({"<t:hi>", "", "</t:hi>", "<xi:include href=\"x\"/>", "<ref xlink:href=\"y\">",
                                 "</ref>", "<a:b:c/>"},
                                PrefixScope::enclosing_document),
              (std::vector<bool>{true, false, true, true, true, true, false}));
}

TEST_F(WritersTest, ConllRowsAndFeatureColumn) {
    // By index: 1 is Gallia, 2 a blank, 3 est, 4 a line break and 5 a markup token, with sentence
    // marks at both ends.
    std::vector<WTag> records{record("<s>"), record("Gallia", "Gallia", "NE"), record(" "), record("est", "sum", "V"),
                              record("\n"), record("<lb/>"), record("</s>")};
    // Only Gallia, est and <lb/> are given a counter, and only they produce rows. The blank, the
    // line break and the sentence marks do not.
    records[1].conll_counter = 0;
    records[1].gold_standard_lemma = "Gallia";
    records[1].gold_standard_pos = "NE";
    records[1].gold_standard_morpho_tags = "-";
    records[1].lcase = "NOMINATIVE";
    records[1].gender = "FEMININE";
    // The label NONE counts as no value: the expected features of this row have no number, and
    // those of the next no case.
    records[1].number = "NONE";
    records[3].conll_counter = 1;
    records[3].person = "THIRD_PERSON";
    records[3].number = "SINGULAR";
    records[3].lcase = "NONE";
    records[3].preposition_feature_value = "p";
    records[3].symbol_feature_value = "SYMBOL=false";
    records[5].conll_counter = 2;
    auto e = engine();
    std::ostringstream os;
    e->write_conll(pointers(records), os);
    // Eleven columns separated by tabs. In the row of est the gold columns 3, 5 and 7 are empty,
    // so sum stands in column 4 and V in column 6. THIRD_PERSON is written as PERSON_3, and a row
    // without features gets an underscore. The empty line follows the row of <lb/>, so it marks
    // the end of the sentence and does not come from the line break token.
    EXPECT_EQ(os.str(),
              "0\tGallia\tGallia\tGallia\tNE\tNE\t-\tgender=FEMININE|case=NOMINATIVE\tGallia\t\t\n"
              "1\test\t\tsum\t\tV\t\tnumber=SINGULAR|person=PERSON_3\test\tp\tSYMBOL=false\n"
              "2\t<lb/>\t\t\t\t\t\t_\t<lb/>\t\t\n"
              "\n");

    struct Row {
        bool remove_person, remove_case;
        std::string pos, person, grammatical_case, expected;
    };
    // Each flag works on one part of speech. Person is dropped for PRO but kept for V; case is
    // dropped for AP but kept for NN, and INDECLINABLE stays even for AP. When nothing is left,
    // the column is an underscore.
    const Row rows[] = {
        {false, false, "PRO", "FIRST_PERSON", "", "person=PERSON_1"},
        {true, false, "PRO", "FIRST_PERSON", "", "_"},
        {true, false, "V", "SECOND_PERSON", "", "person=PERSON_2"},
        {false, true, "AP", "", "ACCUSATIVE", "_"},
        {false, true, "AP", "", "INDECLINABLE", "case=INDECLINABLE"},
        {false, true, "NN", "", "ACCUSATIVE", "case=ACCUSATIVE"},
    };
    for (const Row& row : rows) {
        // The flags enter through init, so each row needs an engine of its own.
        auto configured = engine(row.remove_person, row.remove_case);
        WTag wtag = record("x", "x", row.pos);
        wtag.person = row.person;
        wtag.lcase = row.grammatical_case;
        std::ostringstream column;
        configured->morphological_tags_to_stream(wtag, column);
        EXPECT_EQ(column.str(), row.expected) << row.pos << " " << row.person << row.grammatical_case;
    }
}

TEST_F(WritersTest, ConsistencyWithTheBestFittingEntry) {
    auto e = engine();
    // The form is the same for each entry. The caller keeps the returned owner alive, because the
    // entry lists below hold bare pointers.
    auto entry = [](const std::string& lemma, const std::string& pos, const std::string& c, const std::string& g,
                    const std::string& n) {
        auto le = std::make_unique<LexicalEntry>(lemma, "rosae", pos);
        le->set_case(c);
        le->set_gender(g);
        le->set_number(n);
        return le;
    };
    auto genitive = entry("rosa", "NN", "GENITIVE", "FEMININE", "SINGULAR");
    auto dative = entry("rosa", "NN", "DATIVE", "FEMININE", "SINGULAR");
    auto nominative = entry("rosa", "NN", "NOMINATIVE", "FEMININE", "PLURAL");
    auto verb = entry("roso", "V", "", "", "");
    // An entry without case, gender or number. It matches lemma and part of speech and comes first
    // in the list, so the results below also show that it is passed over in favour of entries with
    // categories.
    BaseLexicalEntry plain("rosa", "rosae", "NN");
    std::vector<BaseLexicalEntry*> entries{&plain, verb.get(), genitive.get(), dative.get(), nominative.get()};

    WTag wtag = record("rosae", "rosa", "NN");
    // The record keeps a pointer to the list, so the list must stay alive for the call.
    wtag.pvec_referred_lexical_entries = &entries;
    wtag.lcase = "DATIVE";
    e->make_consistent(wtag);
    // The dative entry differs from the labels only in the empty gender and number, the genitive
    // and the nominative also in case. The best entry then fills in the two empty labels.
    EXPECT_EQ(wtag.lcase + " " + wtag.gender + " " + wtag.number, "DATIVE FEMININE SINGULAR");

    // Equal differences: the joint label decides, else the first entry.
    WTag tie = record("rosae", "rosa", "NN");
    tie.pvec_referred_lexical_entries = &entries;
    tie.case_gender_number = "DATIVE_FEMININE_SINGULAR";
    e->make_consistent(tie);
    EXPECT_EQ(tie.lcase, "DATIVE");
    // With no labels at all, the three rosa entries with categories each differ by three. The
    // genitive is the first of them; the verb is out because its lemma and part of speech do not
    // match.
    WTag first = record("rosae", "rosa", "NN");
    first.pvec_referred_lexical_entries = &entries;
    e->make_consistent(first);
    EXPECT_EQ(first.lcase, "GENITIVE");

    // No entry of that lemma and part of speech: the labels stay.
    WTag other = record("rosae", "rosa", "ADJ");
    other.pvec_referred_lexical_entries = &entries;
    other.lcase = "ABLATIVE";
    e->make_consistent(other);
    EXPECT_EQ(other.lcase, "ABLATIVE");
    WTag none = record("<s>");
    // Nothing is asserted here: for a sentence mark that was given no entry list, the call only
    // has to return.
    e->make_consistent(none);
    // Empty categories are spelled NONE in a joint label, so an entry's label can be compared
    // directly with the one on a token.
    EXPECT_EQ(Quillan::create_case_gender_number(*verb), "NONE_NONE_NONE");
}

// A reading without a gender is one the form has in every gender: the
// model's gender stays (none when the model gave none). Of readings that fit
// equally well, the one the corpus counts more often wins when no joint label
// decides.
TEST_F(WritersTest, ConsistencyKeepsTheGenderOfAGenderlessReading) {
    auto e = engine();
    // The corpus count is passed as text, as set_corpus_frequency takes it.
    auto reading = [](const std::string& c, const std::string& g, const std::string& count) {
        auto le = std::make_unique<LexicalEntry>("communis", "communi", "ADJ");
        le->set_case(c);
        le->set_gender(g);
        le->set_number("SINGULAR");
        le->set_corpus_frequency(count);
        return le;
    };
    auto dative = reading("DATIVE", "", "0");
    auto ablative = reading("ABLATIVE", "", "0");
    auto neuter = reading("ABLATIVE", "NEUTER", "3");
    std::vector<BaseLexicalEntry*> entries{dative.get(), ablative.get(), neuter.get()};
    struct Row {
        const char* gender_label;
        const char* case_label;
        const char* expected;  // case, gender
    };
    // For MASCULINE ABLATIVE the genderless ablative wins: it leaves the gender open, while the
    // neuter reading contradicts it, and the neuter's higher count of 3 does not help, since
    // counts only break ties. In the second row the label NONE turns into an empty gender.
    const Row rows[] = {
        {"FEMININE", "DATIVE", "DATIVE FEMININE"},
        {"NONE", "DATIVE", "DATIVE "},
        {"MASCULINE", "ABLATIVE", "ABLATIVE MASCULINE"},
        {"NEUTER", "ABLATIVE", "ABLATIVE NEUTER"},
    };
    for (const Row& row : rows) {
        WTag wtag = record("communi", "communis", "ADJ");
        wtag.pvec_referred_lexical_entries = &entries;
        wtag.lcase = row.case_label;
        wtag.gender = row.gender_label;
        wtag.number = "SINGULAR";
        e->make_consistent(wtag);
        EXPECT_EQ(wtag.lcase + " " + wtag.gender, row.expected) << row.gender_label << " " << row.case_label;
    }

    // Equal differences, no joint label: the reading counted more often.
    auto rare = reading("DATIVE", "FEMININE", "1");
    auto frequent = reading("ABLATIVE", "FEMININE", "7");
    // The rare reading comes first, so a win for the other one cannot be due to its place in the
    // list.
    std::vector<BaseLexicalEntry*> two{rare.get(), frequent.get()};
    WTag tie = record("communi", "communis", "ADJ");
    tie.pvec_referred_lexical_entries = &two;
    // Neither reading is genitive, so each differs in case alone and the counts of 1 and 7 decide.
    tie.lcase = "GENITIVE";
    tie.gender = "FEMININE";
    tie.number = "SINGULAR";
    e->make_consistent(tie);
    EXPECT_EQ(tie.lcase, "ABLATIVE");
}

// A pronoun carrying "cum" is ablative when the lexicon lets it be, whatever
// the case model said; without an ablative reading the label decides.
TEST_F(WritersTest, ConsistencyMakesAPronounWithCumAblative) {
    auto e = engine();
    auto reading = [](const std::string& form, const std::string& c) {
        auto le = std::make_unique<LexicalEntry>("ego", form, "PRO");
        le->set_case(c);
        le->set_gender("MASCULINE");
        le->set_number("SINGULAR");
        return le;
    };
    auto accusative = reading("mecum", "ACCUSATIVE");
    auto ablative = reading("mecum", "ABLATIVE");
    auto me_accusative = reading("me", "ACCUSATIVE");
    auto me_ablative = reading("me", "ABLATIVE");
    std::vector<BaseLexicalEntry*> mecum{accusative.get(), ablative.get()};
    std::vector<BaseLexicalEntry*> only_accusative{accusative.get()};
    std::vector<BaseLexicalEntry*> me{me_accusative.get(), me_ablative.get()};
    struct Row {
        const char* form;
        std::vector<BaseLexicalEntry*>* entries;
        const char* expected;
    };
    // In the first row the accusative entry fits the labels exactly and still loses to the
    // ablative. The second row shows that a capital letter does not hide the "cum". The last has
    // both readings too, but no "cum", so the label stands.
    const Row rows[] = {
        {"mecum", &mecum, "ABLATIVE"},
        {"Mecum", &mecum, "ABLATIVE"},
        {"mecum", &only_accusative, "ACCUSATIVE"},
        {"me", &me, "ACCUSATIVE"},
    };
    for (const Row& row : rows) {
        WTag wtag = record(row.form, "ego", "PRO");
        wtag.pvec_referred_lexical_entries = row.entries;
        wtag.lcase = "ACCUSATIVE";
        wtag.gender = "MASCULINE";
        wtag.number = "SINGULAR";
        e->make_consistent(wtag);
        EXPECT_EQ(wtag.lcase, row.expected) << row.form;
    }
}

// A verb no entry fits (one the lexicon does not know) loses the categories
// its mood does not have.
TEST_F(WritersTest, ConsistencyOfAWordWithoutEntriesFollowsItsMood) {
    auto e = engine();
    // Each record starts with all eight categories filled, so a dash marks a label that was
    // cleared. The three finite moods lose case, gender and degree; the gerundive loses person,
    // tense and voice. The NN row shows that the rule holds for verbs only.
    const struct {
        const char* pos;
        const char* mood;
        const char* expected;  // case gender number person tense voice degree mood
    } rows[] = {
        {"V", "INDICATIVE", "- - SINGULAR PERSON_2 FUTURE ACTIVE - INDICATIVE"},
        {"V", "SUBJUNCTIVE", "- - SINGULAR PERSON_2 FUTURE ACTIVE - SUBJUNCTIVE"},
        {"V", "IMPERATIVE", "- - SINGULAR PERSON_2 FUTURE ACTIVE - IMPERATIVE"},
        {"V", "GERUNDIVE", "ABLATIVE MASCULINE SINGULAR - - - POSITIVE GERUNDIVE"},
        // Left as labelled.
        {"V", "PARTICIPLE", "ABLATIVE MASCULINE SINGULAR PERSON_2 FUTURE ACTIVE POSITIVE PARTICIPLE"},
        {"V", "INFINITIVE", "ABLATIVE MASCULINE SINGULAR PERSON_2 FUTURE ACTIVE POSITIVE INFINITIVE"},
        {"V", "NONE", "ABLATIVE MASCULINE SINGULAR PERSON_2 FUTURE ACTIVE POSITIVE NONE"},
        {"NN", "INDICATIVE", "ABLATIVE MASCULINE SINGULAR PERSON_2 FUTURE ACTIVE POSITIVE INDICATIVE"},
    };
    // Makes an empty value visible as a dash, so that the eight columns keep their places in the
    // comparison.
    const auto show = [](const std::string& value) { return value.empty() ? std::string("-") : value; };
    std::vector<BaseLexicalEntry*> no_entries;
    auto other_lemma = std::make_unique<LexicalEntry>("exsulto", "exsultabis", "V");
    other_lemma->set_mood("INDICATIVE");
    // Form and part of speech of this entry match the verb rows, but its lemma is exsulto and the
    // record has exsulto2. A list with only such an entry must give the same result as an empty
    // one.
    std::vector<BaseLexicalEntry*> unfitting{other_lemma.get()};
    for (const auto& row : rows) {
        for (std::vector<BaseLexicalEntry*>* entries : {&no_entries, &unfitting}) {
            WTag wtag = record("exsultabis", "exsulto2", row.pos);
            wtag.crf_index = 0;
            wtag.pvec_referred_lexical_entries = entries;
            wtag.lcase = "ABLATIVE";
            wtag.gender = "MASCULINE";
            wtag.number = "SINGULAR";
            wtag.person = "PERSON_2";
            wtag.tense = "FUTURE";
            wtag.voice = "ACTIVE";
            wtag.comparison_degree = "POSITIVE";
            wtag.mood = row.mood;
            e->make_consistent(wtag);
            EXPECT_EQ(show(wtag.lcase) + " " + show(wtag.gender) + " " + show(wtag.number) + " " + show(wtag.person) +
                          " " + show(wtag.tense) + " " + show(wtag.voice) + " " + show(wtag.comparison_degree) + " " +
                          show(wtag.mood),
                      row.expected)
                << row.pos << " " << row.mood << " with " << entries->size() << " entries";
        }
    }
}

// Of entries that differ equally from the labels, the one whose case, gender
// and number ("NONE" for an empty one) are the joint label exactly, else
// (none counted in the corpus) the first.
TEST_F(WritersTest, ConsistencyTiesGoToTheEntryOfTheJointLabel) {
    auto e = engine();
    auto ablative = std::make_unique<LexicalEntry>("rosa", "rosa", "NN");
    ablative->set_case("ABLATIVE");
    auto dative = std::make_unique<LexicalEntry>("rosa", "rosa", "NN");
    dative->set_case("DATIVE");
    auto plural = std::make_unique<LexicalEntry>("rosa", "rosa", "NN");
    plural->set_case("DATIVE");
    plural->set_number("PLURAL");
    plural->set_gender("FEMININE");
    auto singular = std::make_unique<LexicalEntry>("rosa", "rosa", "NN");
    singular->set_case("DATIVE");
    singular->set_number("SINGULAR");
    singular->set_gender("FEMININE");
    // The tokens tested against this pair carry no labels, so each entry differs by one, its case.
    // Neither entry has gender or number, which makes their joint labels end in NONE_NONE.
    std::vector<BaseLexicalEntry*> entries{ablative.get(), dative.get()};
    std::vector<BaseLexicalEntry*> full{plural.get(), singular.get()};
    struct Case {
        std::vector<BaseLexicalEntry*>* entries;
        std::string joint;
        std::string expected;  // case, gender, number
    };
    // Only an exact match of the whole joint label breaks the tie. A missing NONE, one character
    // too many or too few, or another separator all fall back to the first entry. So does
    // DATIVE_NONE_NONE against the full pair, as both of its entries have gender and number.
    const std::vector<Case> cases = {
        {&entries, "DATIVE_NONE_NONE", "DATIVE  "},
        {&entries, "ABLATIVE_NONE_NONE", "ABLATIVE  "},
        {&entries, "", "ABLATIVE  "},
        {&entries, "DATIVE__", "ABLATIVE  "},
        {&entries, "DATIVE_NONE", "ABLATIVE  "},
        {&entries, "DATIVE_NONE_NONEX", "ABLATIVE  "},
        {&entries, "DATIVE_NONE_NON", "ABLATIVE  "},
        {&entries, "DATIVEXNONEXNONE", "ABLATIVE  "},
        {&full, "DATIVE_FEMININE_SINGULAR", "DATIVE FEMININE SINGULAR"},
        {&full, "DATIVE_FEMININE_PLURAL", "DATIVE FEMININE PLURAL"},
        {&full, "DATIVE_FEMININE_SINGULA", "DATIVE FEMININE PLURAL"},
        {&full, "DATIVE_NONE_NONE", "DATIVE FEMININE PLURAL"},
    };
    for (const Case& c : cases) {
        WTag wtag = record("rosa", "rosa", "NN");
        wtag.pvec_referred_lexical_entries = c.entries;
        wtag.case_gender_number = c.joint;
        // The address of the list tells which pair is under test; the first pair keeps its empty
        // labels.
        if (c.entries == &full) {
            // Both differ by two, in case and number.
            wtag.lcase = "ABLATIVE";
            wtag.gender = "FEMININE";
        }
        e->make_consistent(wtag);
        EXPECT_EQ(wtag.lcase + " " + wtag.gender + " " + wtag.number, c.expected) << c.joint;
    }
}

// The models label a category a token lacks "NONE", which an entry without
// it matches; an entry without any category (a dictionary or generated
// form of the lexicon) leaves the labels as they are.
TEST_F(WritersTest, ConsistencyTakesNoneForAnEmptyValue) {
    auto e = engine();
    auto with_case = std::make_unique<LexicalEntry>("amo", "amare", "V");
    with_case->set_mood("INFINITIVE");
    with_case->set_tense("PRESENT");
    with_case->set_case("NOMINATIVE");
    auto infinitive = std::make_unique<LexicalEntry>("amo", "amare", "V");
    infinitive->set_mood("INFINITIVE");
    infinitive->set_tense("PRESENT");
    // The entry with a case comes first but differs by one, NOMINATIVE against NONE. The plain
    // infinitive differs in nothing, because its empty values match the NONE labels, so it wins.
    std::vector<BaseLexicalEntry*> verbs{with_case.get(), infinitive.get()};
    WTag verb = record("amare", "amo", "V");
    verb.pvec_referred_lexical_entries = &verbs;
    // Sets the six categories that the token lacks; mood and tense get real values below.
    for (std::string* field : {&verb.person, &verb.number, &verb.lcase, &verb.voice, &verb.comparison_degree,
                               &verb.gender})
        *field = "NONE";
    verb.mood = "INFINITIVE";
    verb.tense = "PRESENT";
    e->make_consistent(verb);
    // The label takes over the entry's empty value, so the text NONE does not remain.
    EXPECT_EQ(verb.lcase, "");
    EXPECT_EQ(verb.mood + " " + verb.tense, "INFINITIVE PRESENT");

    // Lemma and part of speech match the noun, but no category is set. Copying the empty values
    // would wipe out the labels.
    auto generated = std::make_unique<LexicalEntry>("rosa", "rosam", "NN");
    std::vector<BaseLexicalEntry*> nouns{generated.get()};
    WTag noun = record("rosam", "rosa", "NN");
    noun.pvec_referred_lexical_entries = &nouns;
    noun.lcase = "ACCUSATIVE";
    noun.gender = "FEMININE";
    noun.number = "SINGULAR";
    e->make_consistent(noun);
    EXPECT_EQ(noun.lcase + " " + noun.gender + " " + noun.number, "ACCUSATIVE FEMININE SINGULAR");
}

// The morphological models' items get the sentence context of their token,
// sentence by sentence (an item ending with "__EOS__" ends one), and then
// "pos=" with the chosen part of speech.
TEST_F(WritersTest, MorphologyItemsCarryTheirSentencesContext) {
    auto e = engine();
    auto in = std::make_unique<LexicalEntry>("in", "in", "AP");
    auto urbem = std::make_unique<LexicalEntry>("urbs", "urbem", "NN");
    urbem->set_case("ACCUSATIVE");
    std::vector<BaseLexicalEntry*> in_entries{in.get()};
    std::vector<BaseLexicalEntry*> urbem_entries{urbem.get()};
    std::vector<WTag> records{record("<s>"), record("in", "in", "AP"), record("urbem", "urbs", "NN"),
                              record("</s>"), record("<s>"), record("urbem", "urbs", "NN"), record("</s>")};
    records[1].crf_index = 0;
    records[1].pvec_referred_lexical_entries = &in_entries;
    records[2].crf_index = 1;
    records[2].pvec_referred_lexical_entries = &urbem_entries;
    records[5].crf_index = 2;
    records[5].pvec_referred_lexical_entries = &urbem_entries;
    // One item for each of the three words. An item belongs to the record whose crf_index is its
    // position, so the sentence marks have none.
    CRFSuite::ItemSequence items(3);
    items[0].emplace_back("__BOS__");
    items[1].emplace_back("__EOS__");
    // The second sentence has a single word, so its item carries both the opening and the closing
    // mark.
    items[2].emplace_back("__BOS__");
    items[2].emplace_back("__EOS__");
    std::vector<WTag*> wtags = pointers(records);
    // The items are extended in place, so the checks below read the same sequence that was passed
    // in.
    e->append_pos_attributes(wtags, items);

    const auto names = [&items](std::size_t i) {
        std::vector<std::string> result;
        for (const CRFSuite::Attribute& a : items[i])
            result.push_back(a.attr);
        return result;
    };
    const auto has = [&names](std::size_t i, const std::string& name) {
        const std::vector<std::string> all = names(i);
        return std::find(all.begin(), all.end(), name) != all.end();
    };
    // Checking the last name fixes the order as well: the context attributes come before the part
    // of speech.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(names(i).back(), i == 0 ? "pos=AP" : "pos=NN");
    EXPECT_TRUE(has(1, "ctx_prep=in"));
    EXPECT_TRUE(has(1, "ctx_case=ACCUSATIVE"));
    EXPECT_TRUE(has(1, "ctx_pos[-1]=AP"));
    // Two underscores mean that the sentence has no word at that distance: urbem is the last word
    // of its sentence.
    EXPECT_TRUE(has(1, "ctx_pos[1]=__"));
    EXPECT_TRUE(has(0, "ctx_pos[1]=NN"));
    // The second sentence does not see the first.
    EXPECT_TRUE(has(2, "ctx_pos[-1]=__"));
    // Item 2 has the same word and entries as item 1, so only the sentence boundary can account
    // for the preposition not being there.
    EXPECT_FALSE(has(2, "ctx_prep=in"));
}

// A word that agrees with a noun takes the reading of its lemma and part of
// speech that agrees with the nearest noun of its sentence.
TEST_F(WritersTest, AgreementWithTheNearestNoun) {
    // The entries are held through unique_ptr, so the raw pointers handed out stay valid when this
    // vector grows: growth moves the owners, not the entries.
    std::vector<std::unique_ptr<LexicalEntry>> owned;
    const auto entry = [&owned](const std::string& lemma, const std::string& form, const std::string& pos,
                                const std::string& c, const std::string& g, const std::string& n) {
        owned.push_back(std::make_unique<LexicalEntry>(lemma, form, pos));
        owned.back()->set_case(c);
        owned.back()->set_gender(g);
        owned.back()->set_number(n);
        return owned.back().get();
    };
    std::vector<BaseLexicalEntry*> magnae{entry("magnus", "magnae", "ADJ", "GENITIVE", "FEMININE", "SINGULAR"),
                                          entry("magnus", "magnae", "ADJ", "DATIVE", "FEMININE", "SINGULAR"),
                                          entry("magnus", "magnae", "ADJ", "NOMINATIVE", "FEMININE", "PLURAL")};
    std::vector<BaseLexicalEntry*> communi{entry("communis", "communi", "ADJ", "DATIVE", "", "SINGULAR"),
                                           entry("communis", "communi", "ADJ", "ABLATIVE", "", "SINGULAR")};
    // A shared empty list for the words whose readings do not matter. The records keep its
    // address, so it has to outlive them.
    std::vector<BaseLexicalEntry*> none;
    const auto noun = [&none](const std::string& c, const std::string& g, const std::string& n) {
        WTag w = record("x", "x", "NN");
        w.lcase = c;
        w.gender = g;
        w.number = n;
        w.pvec_referred_lexical_entries = &none;
        return w;
    };
    const auto other = [&none](const std::string& pos) {
        WTag w = record("y", "y", pos);
        w.pvec_referred_lexical_entries = &none;
        return w;
    };
    // Starts out as genitive singular, a reading it really has. An expected GENITIVE below thus
    // means that agreement changed nothing.
    WTag adjective = record("magnae", "magnus", "ADJ");
    adjective.pvec_referred_lexical_entries = &magnae;
    adjective.lcase = "GENITIVE";
    adjective.gender = "FEMININE";
    adjective.number = "SINGULAR";
    // Differs from the adjective only in its part of speech, so that alone keeps it from agreeing.
    WTag verb = adjective;
    verb.pos = "V";
    // Neither of its readings has a gender. MASCULINE is set so that taking over FEMININE from the
    // noun becomes visible.
    WTag genderless = record("communi", "communis", "ADJ");
    genderless.pvec_referred_lexical_entries = &communi;
    genderless.lcase = "ABLATIVE";
    genderless.gender = "MASCULINE";
    genderless.number = "SINGULAR";

    struct Case {
        const char* what;
        std::vector<WTag> sentence;  // the adjective or verb at index 1
        std::string expected;        // its case afterwards
    };
    const WTag plural = noun("NOMINATIVE", "FEMININE", "PLURAL");
    const WTag dative = noun("DATIVE", "FEMININE", "SINGULAR");
    // When nouns stand equally near on both sides, the one before wins, as in plural, adjective,
    // dative. A noun three places away still counts, one four places away does not. Without a
    // reading that fits the noun, as with the ablative, or when the noun has no case, the labels
    // stay.
    const std::vector<Case> cases = {
        {"noun before", {plural, adjective}, "NOMINATIVE"},
        {"noun after", {other("CON"), adjective, dative}, "DATIVE"},
        {"the nearer noun", {plural, adjective, dative}, "NOMINATIVE"},
        {"the nearer noun after", {plural, adjective, other("V"), dative}, "NOMINATIVE"},
        {"three words away", {other("CON"), adjective, other("CON"), other("V"), dative}, "DATIVE"},
        {"four words away", {other("CON"), adjective, other("CON"), other("V"), other("CON"), dative}, "GENITIVE"},
        {"another sentence", {other("CON"), adjective, record("</s>"), record("<s>"), dative}, "GENITIVE"},
        {"no reading agrees", {noun("ABLATIVE", "FEMININE", "SINGULAR"), adjective}, "GENITIVE"},
        {"a noun without case", {noun("", "", ""), adjective}, "GENITIVE"},
        {"not a word that agrees", {plural, verb}, "GENITIVE"},
        {"a reading without gender", {dative, genderless}, "DATIVE"},
    };
    // Taken by value because the cases are const and agreement writes into the records.
    for (Case c : cases) {
        int index = 0;
        // Words are numbered from 0 and sentence marks get -1. In the case with another sentence
        // this gives 0, 1, -1, -1, 2: the noun's number directly follows the adjective's, so it is
        // the boundary that keeps them apart.
        for (WTag& w : c.sentence)
            w.crf_index = w.word_form[0] == '<' ? -1 : index++;
        std::vector<WTag*> wtags = pointers(c.sentence);
        Quillan::agree_with_nouns(wtags);
        EXPECT_EQ(c.sentence[1].lcase, c.expected) << c.what;
        // The number started as SINGULAR, so PLURAL shows that the whole reading was taken over
        // and not just its case.
        if (c.expected == "NOMINATIVE") {
            EXPECT_EQ(c.sentence[1].number, "PLURAL") << c.what;
        }
        // For the word whose readings have no gender, this value can only come from the noun, as
        // its own label was MASCULINE.
        if (c.expected == "DATIVE") {
            EXPECT_EQ(c.sentence[1].gender, "FEMININE") << c.what;
        }
    }
}

TEST_F(WritersTest, ExcludeTagRemovesTheNamedCategories) {
    CRFSuite::ItemSequence items(1);
    // The weight of 2.0 differs from the 1.0 expected below, which shows that the kept attributes
    // come back with weight 1.0 and not their own.
    for (const char* name : {"case=ABL", "case[-1]=X", "case|gender=Y", "casus=Z", "lcase=W", "case"})
        items[0].emplace_back(name, 2.0);
    const CRFSuite::ItemSequence kept = Quillan::exclude_tag(items, {"case"});
    // The result has as many items as the input, and the check guards the access to the first one.
    ASSERT_EQ(kept.size(), 1u);
    std::vector<std::string> names;
    for (const auto& attribute : kept[0]) {
        names.push_back(attribute.attr);
        EXPECT_EQ(attribute.value, 1.0);
    }
    // An attribute goes only if its name starts with the category followed by =, [ or |. So
    // casus=Z and lcase=W stay, and so does the bare case, which has nothing after it.
    EXPECT_EQ(names, (std::vector<std::string>{"casus=Z", "lcase=W", "case"}));
}

}  // namespace
}  // namespace quillan
