// Loading a rule set and applying its sufficient and necessary rules.
#include <libxml++/libxml++.h>
#include <log4cpp/Priority.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/TaggerRules.h"
#include "util/safe_xml.h"
#include "support/test_support.h"
#include "token_run.h"

namespace quillan {
namespace {

using test::TokenRunFixture;

// Feeds a rule set from memory through parse, bypassing parse_file. The document is gone on return
// while the tests go on applying the rules, so rules must not hold on to XML nodes.
void parse_rules(TaggerRules& rules, const std::string& xml) {
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, xml, "the document");
    rules.parse(parser.get_document()->get_root_node());
}

// An empty condition leaves the attribute out altogether, which makes the rule a sufficient one.
// The pieces are pasted in unescaped, so they must already be well-formed XML.
std::string rule(const std::string& name, const std::string& premise, const std::string& conclusion,
                 const std::string& condition = "") {
    return "<rule name=\"" + name + "\"" + (condition.empty() ? "" : " condition_type=\"" + condition + "\"") + ">" +
           premise + conclusion + "</rule>";
}

// The premise element is itself the rule element: its own "type" says which kind it is, with no
// further wrapper inside.
std::string atom_premise(const std::string& pos) {
    return "<premise type=\"atom\"><pos>" + pos + "</pos></premise>";
}

// As a necessary rule this splits in two: the leading ADJ decides whether the rule concerns the
// token, and the rest decides whether the token's reading survives.
const std::string ADJ_NN_PREMISE =
    "<premise type=\"sequence\"><a type=\"atom\"><pos>ADJ</pos></a><b type=\"atom\"><pos>NN</pos></b></premise>";

std::string rules_path(const std::string& name) { return test::test_data_dir() + "/rules/" + name; }

// What one call of apply_rules produced. An empty pos means that no rule decided, and then lemma
// and names remain empty too.
struct Applied {
    std::string pos;
    std::string lemma;
    std::set<std::string> names;
};

// Starts from an empty lemma and name set on each call, so results for different tokens cannot
// mix; apply_rules itself adds to what it is given.
Applied apply(TaggerRules& rules, TokenRunFixture& tokens, int index) {
    Applied result;
    result.pos = rules.apply_rules(tokens.run(), index, result.lemma, result.names);
    return result;
}

TEST(TaggerRules, EmptyRuleSetDecidesNothing) {
    TaggerRules rules;
    // The comment and the white space are child nodes of the root as well, and must not be taken
    // for rules.
    parse_rules(rules, "<rules><!-- none --> </rules>");
    EXPECT_EQ(rules.size(), 0);
    TokenRunFixture tokens("bonus/ADJ vir/NN");
    // A preset value shows that the lemma is left alone when nothing decides, rather than being
    // cleared.
    std::string lemma = "untouched";
    std::set<std::string> names;
    EXPECT_EQ(rules.apply_rules(tokens.run(), 0, lemma, names), "");
    EXPECT_EQ(lemma, "untouched");
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(rules.apply_rules_necessary_conditions(tokens.run(), 1), "");
}

TEST(TaggerRules, FirstDecidingRuleGivesPosLemmaAndName) {
    TaggerRules rules;
    // Both premises hold for the adjective, so the order in the document alone settles it: the
    // first rule wins and the second leaves no trace in lemma or names. For the noun neither
    // premise holds and neither rule has an else_pos, so the result is empty.
    parse_rules(rules, "<rules>" +
                           rule("first", atom_premise("ADJ"), "<conclusion pos=\"A1\" lemma=\"first_lemma\"/>") +
                           rule("second", atom_premise("ADJ"), "<conclusion pos=\"A2\" lemma=\"second_lemma\"/>") +
                           "</rules>");
    TokenRunFixture tokens("bonus/ADJ vir/NN");
    const Applied at_adjective = apply(rules, tokens, 0);
    EXPECT_EQ(at_adjective.pos, "A1");
    EXPECT_EQ(at_adjective.lemma, "first_lemma");
    EXPECT_EQ(at_adjective.names, std::set<std::string>{"first"});

    const Applied at_noun = apply(rules, tokens, 1);
    EXPECT_EQ(at_noun.pos, "");
    EXPECT_EQ(at_noun.lemma, "");
    EXPECT_TRUE(at_noun.names.empty());
}

TEST(TaggerRules, ElsePosDecidesWhereThePremiseFails) {
    TaggerRules rules;
    // An else_pos makes a rule decide for every token it is applied to, so rules placed after it
    // are never reached.
    parse_rules(rules, "<rules>" +
                           rule("noun_or_else", atom_premise("NN"),
                                "<conclusion pos=\"NN\" else_pos=\"X\" lemma=\"else_lemma\"/>") +
                           rule("adjective", atom_premise("ADJ"), "<conclusion pos=\"ADJ\" lemma=\"adj_lemma\"/>") +
                           "</rules>");
    TokenRunFixture tokens("bonus/ADJ vir/NN");
    // The first rule's else_pos decides for the adjective; the second rule
    // never gets a say, and the name and lemma written are the first rule's.
    const Applied at_adjective = apply(rules, tokens, 0);
    EXPECT_EQ(at_adjective.pos, "X");
    EXPECT_EQ(at_adjective.lemma, "else_lemma");
    EXPECT_EQ(at_adjective.names, std::set<std::string>{"noun_or_else"});
    EXPECT_EQ(apply(rules, tokens, 1).pos, "NN");
}

TEST(TaggerRules, RuleNamesAccumulateInTheTokensSet) {
    TaggerRules rules;
    parse_rules(rules, "<rules>" + rule("noun", atom_premise("NN"), "<conclusion pos=\"NN\"/>") + "</rules>");
    TokenRunFixture tokens("vir/NN");
    std::string lemma;
    // The set is added to, not replaced, so a caller can collect names over several calls but has
    // to clear it to start afresh.
    std::set<std::string> names = {"earlier"};
    EXPECT_EQ(rules.apply_rules(tokens.run(), 0, lemma, names), "NN");
    EXPECT_EQ(names, (std::set<std::string>{"earlier", "noun"}));
}

TEST(TaggerRules, ReadsTheRulesFileFixture) {
    TaggerRules rules;
    rules.parse_file(rules_path("adjectives.xml"));
    // The count covers necessary rules too: adj_needs_noun is one of the three, and the two lists
    // below include it in file order.
    ASSERT_EQ(rules.size(), 3);
    std::vector<std::string> names;
    rules.get_active_rule_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"adj_before_noun", "after_preposition", "adj_needs_noun"}));
    std::vector<TaggerRule*> active;
    rules.get_active_rules(active);
    EXPECT_EQ(active.size(), 3u);

    // adj_before_noun: ADJ, any further ADJ (blanks skipped), then NN.
    TokenRunFixture phrase("<s> magnus _ bonus/ADJ _ pulcher/ADJ _ vir/NN _ ad/AP </s>");
    // Index 3 is bonus: it and pulcher at 5 are the adjectives, and vir at 7 completes the
    // pattern, with the blanks at 4 and 6 passed over.
    const Applied adjective = apply(rules, phrase, 3);
    EXPECT_EQ(adjective.pos, "ADJ");
    EXPECT_EQ(adjective.lemma, "adjective_lemma");
    // after_preposition is matched backward: the token is NN and the token
    // before it (after blanks) is AP.
    TokenRunFixture backward("<s> ad/AP _ urbem/NN </s>");
    // From urbem at 3 the match steps down over the blank at 2 and finds AP at 1. Started at 1 the
    // token is AP itself, not NN, so the rule gives nothing.
    EXPECT_EQ(apply(rules, backward, 3).pos, "NN");
    EXPECT_EQ(apply(rules, backward, 1).pos, "");
}

TEST(TaggerRules, NecessaryRuleExcludesWhenItsPatternIsNotCompleted) {
    TaggerRules rules;
    // The returned part of speech is the one ruled out, not one assigned; an empty string means
    // that nothing is excluded.
    parse_rules(rules, "<rules>" + rule("adj_needs_noun", ADJ_NN_PREMISE, "<conclusion pos=\"ADJ\"/>", "necessary") +
                           "</rules>");
    TokenRunFixture completed("bonus/ADJ _ vir/NN");
    EXPECT_EQ(rules.apply_rules_necessary_conditions(completed.run(), 0), "");
    TokenRunFixture broken("bonus/ADJ _ est/V");
    // ADJ matches at 0, so the rule applies; past the blank, NN is wanted at 2 but est is V, so
    // ADJ is excluded for token 0.
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 0), "ADJ");
    // A token the rule does not concern.
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 2), "");
    // Out of range positions concern no rule.
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 3), "");
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), -1), "");
    // Necessary rules never give a part of speech of their own.
    std::string lemma;
    std::set<std::string> names;
    EXPECT_EQ(rules.apply_rules(broken.run(), 0, lemma, names), "");
}

TEST(TaggerRules, ConditionTypeAndPremiseKindDecideWhatARuleDoes) {
    TaggerRules rules;
    // Had "Necessary" been accepted as necessary, the check on the broken run would return CAP,
    // because its ADJ matches and its NN does not. The empty result therefore covers both rules at
    // once.
    parse_rules(rules,
                "<rules>" + rule("single_atom", atom_premise("ADJ"), "<conclusion pos=\"ADJ\"/>", "necessary") +
                    rule("capital", ADJ_NN_PREMISE, "<conclusion pos=\"CAP\"/>", "Necessary") + "</rules>");
    TokenRunFixture broken("bonus/ADJ _ est/V");
    // A single-atom premise has no first element of its own: never excludes.
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 0), "");
    // "Necessary" is not "necessary": a sufficient rule, without else_pos.
    TokenRunFixture completed("bonus/ADJ _ vir/NN");
    EXPECT_EQ(apply(rules, completed, 0).pos, "CAP");
    // The premise fails at est and there is no else_pos to fall back on.
    EXPECT_EQ(apply(rules, broken, 0).pos, "");
}

TEST(TaggerRules, LaterPremiseAndConclusionChildrenOverride) {
    TaggerRules rules;
    parse_rules(rules, "<rules><rule name=\"r\">" + atom_premise("V") + atom_premise("NN") +
                           "<conclusion pos=\"P1\" forward=\"no\"/><conclusion pos=\"P2\" lemma=\"l2\"/>"
                           "<ignored/></rule></rules>");
    // The last premise (NN) counts; the last conclusion sets pos and lemma, and
    // the backward direction of the first one stays.
    TokenRunFixture tokens("vir/NN amat/V");
    const Applied at_noun = apply(rules, tokens, 0);
    EXPECT_EQ(at_noun.pos, "P2");
    EXPECT_EQ(at_noun.lemma, "l2");
    // Were the first premise still in force, amat would match V and give P2.
    EXPECT_EQ(apply(rules, tokens, 1).pos, "");
}

TEST(TaggerRules, RuleWithoutPremiseGivesOnlyItsElsePos) {
    TaggerRules rules;
    // A missing premise counts as one that fails: the sufficient rule gives FM even for a token
    // that is NN, and its pos is never used. The necessary rule has nothing that could tie it to a
    // token, so it excludes nothing.
    parse_rules(rules, "<rules><rule name=\"default\"><conclusion pos=\"NN\" else_pos=\"FM\"/></rule>"
                       "<rule name=\"necessary_default\" condition_type=\"necessary\"><conclusion pos=\"V\"/></rule>"
                       "</rules>");
    TokenRunFixture tokens("vir/NN");
    EXPECT_EQ(apply(rules, tokens, 0).pos, "FM");
    EXPECT_EQ(rules.apply_rules_necessary_conditions(tokens.run(), 0), "");
}

TEST(TaggerRules, ApplicationLogsOnlyAtDebug) {
    TaggerRules rules;
    parse_rules(rules, "<rules>" + rule("adj_needs_noun", ADJ_NN_PREMISE, "<conclusion pos=\"ADJ\"/>", "necessary") +
                           "</rules>");
    TokenRunFixture broken("bonus/ADJ _ est/V");
    // The appender lives on the stack and is passed by reference, so the category does not take
    // ownership. It has to be removed before the test ends, or the category would keep a dangling
    // pointer.
    log4cpp::StringQueueAppender appender("test");
    TaggerRules::m_main_cat.addAppender(appender);
    // The category is static and shared by all the tests in the program, so its priority is saved
    // here and put back at the end.
    const int saved_priority = TaggerRules::m_main_cat.getPriority();

    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 0), "ADJ");
    EXPECT_TRUE(appender.getQueue().empty()) << "per-token messages must not be written at INFO";

    rules.set_debug_level(log4cpp::Priority::DEBUG);
    // The answer must be the same as before; the level changes only what is written.
    EXPECT_EQ(rules.apply_rules_necessary_conditions(broken.run(), 0), "ADJ");
    std::string logged;
    // The messages are joined into one string, so the checks below do not depend on how the text
    // is divided among log calls or in which order it comes.
    while (!appender.getQueue().empty()) {
        logged += appender.getQueue().front();
        appender.getQueue().pop();
    }
    for (const char* message : {"testing rule (necessary condition) adj_needs_noun to bonus",
                                "rule is associated to word", "rule application failed",
                                "rule applicable and failed. pos ADJ is not possible!"})
        EXPECT_NE(logged.find(message), std::string::npos) << message;

    TaggerRules::m_main_cat.setPriority(saved_priority);
    TaggerRules::m_main_cat.removeAppender(&appender);
}

// Category::exists only looks a name up and returns null if there is none, unlike getInstance,
// which would create the category and hide a missing setup.
TEST(TaggerRules, LoggerIsSetUpWhenTheLibraryLoads) {
    // Made by setup_logger during static initialisation: the category
    // "tagger_rules", with its file appender and additivity switched off.
    EXPECT_EQ(&TaggerRules::m_main_cat, log4cpp::Category::exists("tagger_rules"));
    EXPECT_FALSE(TaggerRules::m_main_cat.getAdditivity());
    EXPECT_FALSE(TaggerRules::m_main_cat.getAllAppenders().empty());
}

// --- reading rules files --------------------------------------------------------

std::string parse_file_error(TaggerRules& rules, const std::string& path) {
    // Turns the exception into its text, with an empty string for success. Only std::domain_error
    // is caught, so any other type fails the calling test. The rules come in by reference so that
    // the caller can look at what was read before the error.
    try {
        rules.parse_file(path);
    } catch (const std::domain_error& e) {
        return e.what();
    }
    return "";
}

TEST(TaggerRulesFile, BadFilesGiveAnErrorNamingTheFile) {
    struct Case {
        const char* file;
        const char* detail;
    };
    // The rows cover different stages: a file that cannot be read, text that is not XML, and
    // well-formed XML that is not a valid rule. All must arrive as the same exception type, with
    // the path added to the detail.
    const Case cases[] = {
        {"not_xml.xml", "Start tag expected"},
        {"missing_file.xml", "cannot read rules file"},
        {"empty_rule.xml", "Empty rule"},
        {"star_without_child.xml", "has no child element"},
        {"unknown_type.xml", "Rule type unknown: Atom"},
    };
    for (const Case& c : cases) {
        TaggerRules rules;
        const std::string path = rules_path(c.file);
        const std::string message = parse_file_error(rules, path);
        EXPECT_NE(message.find(path), std::string::npos) << c.file << ": " << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.file << ": " << message;
    }
}

TEST(TaggerRulesFile, UnknownTypeKeepsTheRulesBeforeIt) {
    TaggerRules rules;
    const std::string message = parse_file_error(rules, rules_path("unknown_type.xml"));
    // The message names the failing rule as well as the file, so the place can be found in a long
    // rules file.
    EXPECT_NE(message.find("rule \"capitalised\""), std::string::npos) << message;
    // Reading is not all or nothing: rules before the bad one stay loaded and active. A caller
    // that wants none of them must discard the object.
    ASSERT_EQ(rules.size(), 1);
    std::vector<std::string> names;
    rules.get_active_rule_names(names);
    EXPECT_EQ(names, std::vector<std::string>{"first"});
}

// A rules file that declares entities is refused, naming the file, before
// anything is expanded: neither a local file nor an exponential internal
// entity reaches the rules.
TEST(TaggerRulesFile, EntitiesAreNotExpanded) {
    test::TempDir dir;
    // A real, readable file, so that expanding the entity would succeed if it were attempted.
    const std::string secret = dir.write("secret.txt", "SECRET");
    const std::string leak = dir.write("rules.xml", "<?xml version=\"1.0\"?>\n"
                                                    "<!DOCTYPE rules [<!ENTITY leak SYSTEM \"" +
                                                        secret +
                                                        "\">]>\n"
                                                        "<rules><rule name=\"r\"><premise type=\"atom\">"
                                                        "<word_form>&leak;</word_form></premise>"
                                                        "<conclusion pos=\"HIT\"/></rule></rules>\n");
    std::string bomb = test::entity_bomb_prolog("rules") + "<rules>";
    // Each rule refers to the entity three times, giving 9000 references, in attributes as well as
    // in element text.
    for (int k = 0; k < 3000; ++k)
        bomb += "<rule name=\"&l9;\"><premise type=\"atom\"><word_form>&l9;</word_form></premise>"
                "<conclusion pos=\"&l9;\"/></rule>";
    bomb += "</rules>\n";
    for (const std::string& path : {leak, dir.write("bomb.xml", bomb)}) {
        TaggerRules rules;
        const std::string message = parse_file_error(rules, path);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        // Both files must give this same message, which shows that the declaration itself is
        // refused, whether the entity is external or internal.
        EXPECT_NE(message.find("declares the entity"), std::string::npos) << message;
        // Unlike an unknown element type, this error comes before any rule is read, so nothing is
        // kept.
        EXPECT_EQ(rules.size(), 0);
    }
}

}  // namespace
}  // namespace quillan
