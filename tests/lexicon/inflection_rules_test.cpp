// Inflection rules from text and XML files and their application.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <vector>

#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/Rule.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// Names fixture files in the source tree's test data; files a test makes up itself go into a
// TempDir instead.
std::string data_file(const std::string& name) {
    return test::test_data_dir() + "/lexicon/" + name;
}

// Frees a rule list at the end of a test.
struct RuleListOwner {
    RuleList rules;
    // Runs also when a failed ASSERT_ leaves the test early, so the rules are freed on that path
    // too. A test that fills the list by hand must therefore put in rules made with new.
    ~RuleListOwner() { delete_rules(rules); }
};

// The same for the map from part of speech to its rule sets. The map holds pointers at two levels,
// as in at("NN")->front()->front(), so clearing the map alone would free no rule.
struct RulesByPosOwner {
    RulesByPos rules;
    ~RulesByPosOwner() { delete_rules_by_pos(rules); }
};

// The rule functions append entries made with new and leave them to the caller; this owner deletes
// them when the test ends, whichever way it ends.
struct GeneratedEntries {
    std::vector<EnglishLexicalEntry*> entries;
    ~GeneratedEntries() {
        for (auto* e : entries)
            delete e;
    }
};

// A rule is built as conclusion, premise, features. Applying it cuts the premise off the end of
// the word and puts the conclusion there: "fireman" less "man" plus "men" is "firemen".
TEST(RuleTest, ApplyRule) {
    const Rule men("men", "man", nullptr);
    EXPECT_EQ(men.apply_rule("man"), "men");
    EXPECT_EQ(men.apply_rule("fireman"), "firemen");
    // An empty result means that the rule does not apply: "dog" does not end in "man", and the
    // empty word is shorter than the premise.
    EXPECT_EQ(men.apply_rule("dog"), "");
    EXPECT_EQ(men.apply_rule(""), "");
    // An empty premise fits every word, the empty one included, so nothing is cut and "s" is
    // appended.
    const Rule plural("s", "", nullptr);
    EXPECT_EQ(plural.apply_rule("dog"), "dogs");
    EXPECT_EQ(plural.apply_rule(""), "s");
    EXPECT_EQ(plural.feature_vector_size(), 0u);
    // Byte suffixes of UTF-8 text.
    EXPECT_EQ(Rule("ën", "é", nullptr).apply_rule("café"), "cafën");
}

// A line of the text file holds the conclusion first and the premise after it. The order checked
// here matters to apply_rules, where an applied rule with a longer premise can shut out a shorter
// one.
TEST(RuleTest, TextFileRulesAreSortedByPremiseLength) {
    RuleListOwner owner;
    parse_rules(data_file("inflection_rules.txt"), owner.rules, nullptr);
    ASSERT_EQ(owner.rules.size(), 5u);
    std::vector<std::pair<std::string, std::string>> read;
    for (const Rule* r : owner.rules)
        read.emplace_back(r->get_conclusion(), r->get_premise());
    // Longest premise first, file order among equals.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ice", "ouse"}, {"men", "man"}, {"es", "s"}, {"ves", "f"}, {"s", ""}};
    // The premises are 4, 3, 1, 1 and 0 bytes long; "es" stays before "ves" because both have one
    // byte and the sort is stable.
    EXPECT_EQ(read, expected);
}

// The first blank ends the conclusion, so "a b c" gives "a" and the premise "b c"; "x" with no
// blank gives an empty premise.
TEST(RuleTest, TextFileEdgeLines) {
    test::TempDir dir;
    // A premise keeps its blanks; a CR LF line end is a line end; a blank
    // line is no rule.
    const std::string file = dir.write("rules.txt", "a b c\r\n\nx\n");
    RuleListOwner owner;
    parse_rules(file, owner.rules, nullptr);
    ASSERT_EQ(owner.rules.size(), 2u);
    EXPECT_EQ(owner.rules[0]->get_conclusion(), "a");
    EXPECT_EQ(owner.rules[0]->get_premise(), "b c");
    EXPECT_EQ(owner.rules[1]->get_conclusion(), "x");
    EXPECT_EQ(owner.rules[1]->get_premise(), "");

    // A file that cannot be opened leaves the list empty and does not throw, unlike a malformed
    // XML file.
    RuleListOwner none;
    parse_rules(dir.file("absent.txt"), none.rules, nullptr);
    EXPECT_TRUE(none.rules.empty());
}

TEST(RuleTest, ApplyRulesSkipsUsedAndSubsumedConclusions) {
    RuleListOwner owner;
    owner.rules = {new Rule("men", "man", nullptr), new Rule("en", "an", nullptr), new Rule("men", "woman", nullptr),
                   new Rule("s", "", nullptr), new Rule("s", "", nullptr)};
    // Rules put in by hand need the order parse_rules would give them. Sorted by premise they are
    // woman, man, an and the two empty ones, which is why owner.rules[1] below is men <= man.
    std::stable_sort(owner.rules.begin(), owner.rules.end(), length_greater);
    // The entry already in the vector shows that apply_rules appends and does not clear.
    std::vector<std::string> forms{"kept"};
    apply_rules("fireman", owner.rules, forms, nullptr);
    // "woman" does not apply; "men" applies; "en<=an" is subsumed by it; "s"
    // applies once, its second copy is a used conclusion.
    EXPECT_EQ(forms, (std::vector<std::string>{"kept", "firemen", "firemans"}));

    // On a word in "man", en <= an makes the same change as men <= man, so it is subsumed. An
    // equal rule is not, since apply_rules already stops it as a used conclusion.
    std::set<const Rule*> applied{owner.rules[1]};  // men <= man
    const Rule en("en", "an", nullptr);
    const Rule same("men", "man", nullptr);
    const Rule other("ies", "y", nullptr);
    EXPECT_TRUE(subsume_rule(&en, applied));
    EXPECT_FALSE(subsume_rule(&same, applied));
    EXPECT_FALSE(subsume_rule(&other, applied));
}

// A rule yields one entry for each of its feature vectors. The plural rule has two, nominative and
// accusative, and the genitive rule one, which makes three entries for "fireman".
TEST(RuleTest, XmlRulesMakeOneEntryPerReading) {
    RulesByPosOwner owner;
    parse_rules_features(data_file("inflection_rules.xml"), owner.rules);
    ASSERT_EQ(owner.rules.size(), 2u);
    ASSERT_EQ(owner.rules.at("NN")->size(), 2u) << "a repeated part of speech keeps the first element";

    EnglishLexicalEntry fireman("fireman", "fireman", "NN");
    fireman.set_lemma_pos("NN");
    fireman.set_semtype("person");
    GeneratedEntries out;
    apply_rules_features(fireman, out.entries, owner.rules, "lres", "wres", "pres", "a,b", "wsrc", "", false);
    ASSERT_EQ(out.entries.size(), 3u);
    std::vector<std::string> texts;
    for (const auto* e : out.entries)
        texts.push_back(e->to_string());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "firemen\tfireman\tNN\tNNS\twsrc\ta,b\t\tNOMINATIVE\t\t\t\tPLURAL\t\t\tperson\n",
                         "firemen\tfireman\tNN\tNNS\twsrc\ta,b\t\tACCUSATIVE\t\t\t\tPLURAL\t\t\tperson\n",
                         "fireman's\tfireman\tNN\tNN\twsrc\ta,b\t\tGENITIVE\t\t\t\tSINGULAR\t\t\tperson\n"}));
    const EnglishLexicalEntry& first = *out.entries[0];
    EXPECT_TRUE(first.contains_originating_lemmas("lres"));
    EXPECT_EQ(first.size_originating_word_forms(), 1u);
    EXPECT_TRUE(first.contains_originating_source_pos(""));  // an empty origin is inserted as it is

    EnglishLexicalEntry happy("happy", "happy", "JJ");
    happy.set_lemma_pos("JJ");
    GeneratedEntries comparative;
    // This variant takes the origins as ready sets and not as comma-separated text, so "r1" and
    // "r2" count as two originating lemmas.
    apply_rules_features_with_sources(happy, comparative.entries, owner.rules, {"r1", "r2"}, {}, {}, {"s"}, {}, {},
                                      true);
    ASSERT_EQ(comparative.entries.size(), 1u);
    EXPECT_EQ(comparative.entries[0]->get_word_form(), "happier");
    EXPECT_EQ(comparative.entries[0]->get_comparison_degree(), "COMPARATIVE");
    EXPECT_EQ(comparative.entries[0]->size_originating_lemmas(), 2u);
    EXPECT_EQ(comparative.entries[0]->size_originating_source_lemmas(), 1u);

    // The map has no rules for "VB"; such an entry yields nothing, and the lookup must not throw.
    EnglishLexicalEntry verb("go", "go", "VB");
    verb.set_lemma_pos("VB");
    GeneratedEntries none;
    apply_rules_features(verb, none.entries, owner.rules, "", "", "", "", "", "", false);
    EXPECT_TRUE(none.entries.empty());

    // The path goes through the part of speech, its first set and that set's first rule. With two
    // feature vectors the valid indexes are 0 and 1, so 2 is the first that throws.
    const Rule* man_rule = owner.rules.at("NN")->front()->front();
    EXPECT_EQ(man_rule->feature_vector_size(), 2u);
    EnglishLexicalEntry target;
    EXPECT_THROW(man_rule->fill_features(target, 2), std::out_of_range);
}

// A rules file that declares entities is refused, naming the file: nothing
// of a local file or of an exponential entity reaches the rules.
TEST(RuleTest, XmlEntitiesAreNotExpandedNorLoaded) {
    test::TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    const std::string leak = dir.write(
        "rules.xml", "<?xml version='1.0'?>\n<!DOCTYPE r [\n<!ENTITY ext SYSTEM 'file://" + secret +
                         "'>\n<!ENTITY e 'EXPANDED'>\n]>\n<r><part_of_speech name='NN'><set><rules>"
                         "<rule premise='' conclusion='s'/></rules><features>"
                         "<feature name='CASE' value='x'>&ext;&e;</feature></features></set>"
                         "</part_of_speech></r>");
    std::string bomb = test::entity_bomb_prolog("r") + "<r><part_of_speech name='NN'><set><rules>";
    // Both attributes of 3000 rules refer to the nested entity, so a reader that expanded it would
    // do so 6000 times.
    for (int k = 0; k < 3000; ++k)
        bomb += "<rule premise='&l9;' conclusion='&l9;'/>";
    bomb += "</rules></set></part_of_speech></r>";
    for (const std::string& file : {leak, dir.write("bomb.xml", bomb)}) {
        RulesByPosOwner owner;
        // A try block stands here in place of EXPECT_THROW because the message is checked too: it
        // has to contain the path of the refused file.
        try {
            parse_rules_features(file, owner.rules);
            ADD_FAILURE() << "read " << file;
        } catch (const xmlpp::exception& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        // The refusal must come before anything is entered: the map stays empty even though the
        // first file has a complete rule besides its entities.
        EXPECT_TRUE(owner.rules.empty());
    }
}

TEST(RuleTest, MalformedXmlThrows) {
    test::TempDir dir;
    const std::string file = dir.write("broken.xml", "<r><part_of_speech name='NN'>");
    RulesByPosOwner owner;
    EXPECT_ANY_THROW(parse_rules_features(file, owner.rules));
}

// insert splits at commas and drops empty pieces, so "b,,c" adds two values. collection_ends_with
// needs one member with the ending; "ingot" merely starts with it. A name in "s" takes the bare
// apostrophe.
TEST(RuleTest, SmallHelpers) {
    std::set<std::string> set;
    insert(set, "a");
    insert(set, "b,,c");
    EXPECT_EQ(set, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(collection_ends_with("ing", {"walk", "walking"}));
    EXPECT_FALSE(collection_ends_with("ing", {"walk", "ingot"}));
    EXPECT_EQ(create_genitive_form("James"), "James'");
    EXPECT_EQ(create_genitive_form("John"), "John's");
    Rule rule("s", "", nullptr);
    EnglishLexicalEntry e;
    rule.apply_rule_features("x", &e);  // does nothing
    EXPECT_EQ(e.get_word_form(), "");
}

}  // namespace
}  // namespace quillan
