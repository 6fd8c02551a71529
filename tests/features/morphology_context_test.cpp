// The sentence context of the per-category morphological models.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "feature_fixtures.h"
#include "features/MorphologyContext.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;

// The small lexicon that the tests below share. The order of a form's readings matters, because
// context_of takes the part of speech and the lemma from the first one.
void add_context_readings(LatinSentence& s) {
    s.reading("in", {"in", "AP"});
    s.reading("ad", {"ad", "AP"});
    s.reading("urbem", {"urbs", "NN", "ACCUSATIVE", "SINGULAR", "FEMININE"});
    s.reading("magnam", {"magnus", "ADJ", "ACCUSATIVE", "SINGULAR", "FEMININE"});
    s.reading("urbe", {"urbs", "NN", "ABLATIVE", "SINGULAR", "FEMININE"});
    // The dative is entered before the ablative, yet the joined value is expected as
    // ABLATIVE|DATIVE, so the order of entry must not show in the attributes.
    s.reading("rebus", {"res", "NN", "DATIVE", "PLURAL", "FEMININE"})
        .reading("rebus", {"res", "NN", "ABLATIVE", "PLURAL", "FEMININE"});
    // A reading of another part of speech is not the token's.
    s.reading("cum", {"cum", "AP"}).reading("cum", {"cum", "CON"});
    s.reading("venit", {"venio", "V", "", "SINGULAR"});
    s.reading("veniunt", {"venio", "V", "", "PLURAL"});
    // An infinitive without a number, for the case where agreement cannot be decided. Mood and
    // voice are set through last_reading, so these calls must directly follow the reading they
    // belong to.
    s.reading("dici", {"dico", "V"});
    s.last_reading()->set_mood("INFINITIVE");
    s.last_reading()->set_voice("PASSIVE");
    s.reading("et", {"et", "CON"});
    s.reading(",", {",", "$,"});
}

// The attributes of token `position` of `forms`, each token read with the
// part of speech and lemma of its first reading.
std::vector<std::string> context_of(const std::vector<std::string>& forms, std::size_t position) {
    // The sentence owns what the context's tokens point to, so it has to stay alive until the
    // attributes are written.
    LatinSentence sentence;
    add_context_readings(sentence);
    sentence.tokens(forms);
    std::vector<MorphologyContext::Token> tokens;
    for (LexicalEntry* token : *sentence.training()) {
        std::vector<BaseLexicalEntry*>* entries = token->get_referred_lexical_entries();
        MorphologyContext::Token t;
        // A form without readings, such as "ignotum", has an empty list, on which front() would be
        // undefined. Its part of speech and lemma then stay empty.
        if (!entries->empty()) {
            t.pos = entries->front()->pos_view();
            t.lemma = entries->front()->lemma_view();
        }
        t.entries = entries;
        tokens.push_back(std::move(t));
    }
    MorphologyContext context;
    context.set_sentence(tokens);
    // set_sentence takes over the contents of the list and leaves it empty, so a caller has to
    // fill it again before the next sentence.
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(context.size(), forms.size());
    AttributeNameList names;
    context.attributes(position, names);
    // Copied into strings of their own, because the name list is local and ends with this
    // function.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out.emplace_back(names[i]);
    return out;
}

bool has(const std::vector<std::string>& attributes, const std::string& attribute) {
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

bool has_prefix(const std::vector<std::string>& attributes, const std::string& prefix) {
    // An attribute shorter than the prefix compares as unequal, so no length check is needed.
    return std::any_of(attributes.begin(), attributes.end(),
                       [&prefix](const std::string& a) { return a.compare(0, prefix.size(), prefix) == 0; });
}

TEST(MorphologyContext, TheWordsOwnValuesOfItsPartOfSpeech) {
    struct Case {
        std::string form;
        std::vector<std::string> expected;
    };
    // Three outcomes are kept apart: a value, "-" when the word has entries but none of them
    // carries the category, and "?" when it has no entry at all. The ctx_case_has attributes split
    // an ambiguous case into its single values, two for "rebus", and are absent for "-" and "?".
    const std::vector<Case> cases = {
        {"urbem", {"ctx_case=ACCUSATIVE", "ctx_gender=FEMININE", "ctx_number=SINGULAR", "ctx_case_has=ACCUSATIVE"}},
        {"rebus",
         {"ctx_case=ABLATIVE|DATIVE", "ctx_gender=FEMININE", "ctx_number=PLURAL", "ctx_case_has=ABLATIVE",
          "ctx_case_has=DATIVE"}},
        // Entries without the categories.
        {"cum", {"ctx_case=-", "ctx_gender=-", "ctx_number=-"}},
        // No entry at all.
        {"ignotum", {"ctx_case=?", "ctx_gender=?", "ctx_number=?"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> attributes = context_of({c.form}, 0);
        for (const std::string& expected : c.expected)
            EXPECT_TRUE(has(attributes, expected)) << c.form << ": " << expected;
        // Finding the expected names would not reveal surplus ones, so the split cases are counted
        // too. The 13 is the length of "ctx_case_has=".
        const long has_count = std::count_if(attributes.begin(), attributes.end(), [](const std::string& a) {
            return a.compare(0, 13, "ctx_case_has=") == 0;
        });
        EXPECT_EQ(has_count, std::count_if(c.expected.begin(), c.expected.end(), [](const std::string& a) {
                      return a.compare(0, 13, "ctx_case_has=") == 0;
                  }))
            << c.form;
    }
}

// The training files and the models match on these names, in this order.
TEST(MorphologyContext, TheWholeListInItsOrder) {
    // Seen from "urbem" at 2: "in" at -2 has entries without categories and gives "-", while
    // offset 2 lies past the end and gives only ctx_pos[2]=__. With no verb to the left, one
    // "none" stands alone. To the right, "veniunt" is plural and "urbem" singular, hence
    // agrees=no.
    const std::vector<std::string> expected = {
        "ctx_case=ACCUSATIVE",      "ctx_gender=FEMININE",          "ctx_number=SINGULAR",
        "ctx_case_has=ACCUSATIVE",  "ctx_pos[-2]=AP",               "ctx_case[-2]=-",
        "ctx_gender[-2]=-",         "ctx_number[-2]=-",             "ctx_pos[-1]=ADJ",
        "ctx_case[-1]=ACCUSATIVE",  "ctx_gender[-1]=FEMININE",      "ctx_number[-1]=SINGULAR",
        "ctx_pos[1]=V",             "ctx_case[1]=-",                "ctx_gender[1]=-",
        "ctx_number[1]=PLURAL",     "ctx_pos[2]=__",                "ctx_prep=in",
        "ctx_prep_case=in/ACCUSATIVE", "ctx_verb[-]=none",          "ctx_verb[+]=PLURAL",
        "ctx_verb[+]_mood=-",       "ctx_verb[+]_voice=-",          "ctx_verb[+]_lemma=venio",
        "ctx_verb[+]_agrees=no/ACCUSATIVE",
    };
    EXPECT_EQ(context_of({"in", "magnam", "urbem", "veniunt"}, 2), expected);
}

// One context serves sentence after sentence: nothing of the one before stays.
TEST(MorphologyContext, ASecondSentenceKeepsNothingOfTheFirst) {
    LatinSentence first;
    add_context_readings(first);
    // The first sentence is the longer one, with four tokens against two. If its tail stayed
    // behind, "in" and "urbem" would turn up as right-hand neighbours of "veniunt".
    first.tokens({"rebus", "venit", "in", "urbem"});
    LatinSentence second;
    add_context_readings(second);
    second.tokens({"urbe", "veniunt"});
    const auto tokens_of = [](LatinSentence& sentence) {
        std::vector<MorphologyContext::Token> tokens;
        for (LexicalEntry* token : *sentence.training()) {
            const std::vector<BaseLexicalEntry*>* entries = token->get_referred_lexical_entries();
            // There is no check for an empty list here, so every form in these two sentences must
            // have a reading in add_context_readings.
            tokens.push_back({entries->front()->pos_view(), entries->front()->lemma_view(), entries});
        }
        return tokens;
    };
    const auto names_of = [](const MorphologyContext& context, std::size_t position) {
        AttributeNameList names;
        context.attributes(position, names);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            out.emplace_back(names[i]);
        return out;
    };
    MorphologyContext reused;
    std::vector<MorphologyContext::Token> tokens = tokens_of(first);
    reused.set_sentence(tokens);
    // The list is built anew because the previous set_sentence emptied it.
    tokens = tokens_of(second);
    reused.set_sentence(tokens);
    MorphologyContext fresh;
    tokens = tokens_of(second);
    fresh.set_sentence(tokens);
    // An ASSERT, since the loop below asks for positions 0 and 1, which must exist.
    ASSERT_EQ(reused.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(names_of(reused, i), names_of(fresh, i)) << i;
}

TEST(MorphologyContext, NeighboursAndTheSentenceEdges) {
    const std::vector<std::string> a = context_of({"magnam", "urbem", "veniunt"}, 0);
    EXPECT_TRUE(has(a, "ctx_pos[-2]=__"));
    EXPECT_TRUE(has(a, "ctx_pos[-1]=__"));
    // Outside the sentence only the part of speech is written, as "__". The case, gender and
    // number of such a place are left out instead of being marked.
    EXPECT_FALSE(has_prefix(a, "ctx_case[-1]="));
    EXPECT_TRUE(has(a, "ctx_pos[1]=NN"));
    EXPECT_TRUE(has(a, "ctx_case[1]=ACCUSATIVE"));
    EXPECT_TRUE(has(a, "ctx_gender[1]=FEMININE"));
    EXPECT_TRUE(has(a, "ctx_number[1]=SINGULAR"));
    EXPECT_TRUE(has(a, "ctx_pos[2]=V"));
    // "veniunt" is a real token whose entry has no case, so it gets "-", unlike a place beyond the
    // edge, which gets no case attribute.
    EXPECT_TRUE(has(a, "ctx_case[2]=-"));
    const std::vector<std::string> b = context_of({"magnam", "urbem", "veniunt"}, 2);
    EXPECT_TRUE(has(b, "ctx_pos[-2]=ADJ"));
    EXPECT_TRUE(has(b, "ctx_pos[1]=__"));
    EXPECT_TRUE(has(b, "ctx_pos[2]=__"));
}

TEST(MorphologyContext, ThePrepositionToTheLeft) {
    struct Case {
        std::vector<std::string> forms;
        std::size_t position;
        std::string preposition;  // "" for none
    };
    // The search goes back at most four tokens: from position 4 the "in" at 0 is still found, from
    // position 5 it is not. Adjectives and conjunctions are stepped over, while a verb or a comma
    // ends the search.
    const std::vector<Case> cases = {
        {{"in", "urbem"}, 1, "in"},
        {{"ad", "magnam", "urbem"}, 2, "ad"},
        // The nearest one.
        {{"in", "urbe", "ad", "urbem"}, 3, "ad"},
        // A verb or punctuation between, or too far back.
        {{"in", "venit", "urbem"}, 2, ""},
        {{"in", ",", "urbem"}, 2, ""},
        {{"in", "magnam", "magnam", "magnam", "magnam", "urbem"}, 5, ""},
        {{"in", "magnam", "magnam", "magnam", "urbem"}, 4, "in"},
        // A conjunction between does not end the search; nothing to the left.
        {{"ad", "et", "urbem"}, 2, "ad"},
        {{"urbem", "in"}, 0, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> attributes = context_of(c.forms, c.position);
        const std::string tail = c.forms.back() + " at " + std::to_string(c.position);
        if (c.preposition.empty()) {
            // The bare prefix covers both ctx_prep and ctx_prep_case, so neither may appear when
            // no preposition is found.
            EXPECT_FALSE(has_prefix(attributes, "ctx_prep")) << tail;
            continue;
        }
        EXPECT_TRUE(has(attributes, "ctx_prep=" + c.preposition)) << tail;
        // The case is that of the word asked about, not one the preposition governs. It can be
        // fixed here because each row that expects a preposition asks about "urbem".
        EXPECT_TRUE(has(attributes, "ctx_prep_case=" + c.preposition + "/ACCUSATIVE")) << tail;
    }
}

TEST(MorphologyContext, TheNearestVerbOnEachSide) {
    struct Case {
        std::vector<std::string> forms;
        std::size_t position;
        // The number of the nearest verb on that side, or "none" where there is no verb.
        std::string left, right;
    };
    // In the third row the search passes over "et" on the left and "urbe" on the right. In the
    // last row the outer verbs are singular and the inner ones plural, so PLURAL on both sides
    // proves that the nearest verb is taken.
    const std::vector<Case> cases = {
        {{"urbem"}, 0, "none", "none"},
        {{"urbem", "venit"}, 0, "none", "SINGULAR"},
        {{"veniunt", "et", "urbem", "urbe", "venit"}, 2, "PLURAL", "SINGULAR"},
        {{"venit", "veniunt", "urbem", "veniunt", "venit"}, 2, "PLURAL", "PLURAL"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> attributes = context_of(c.forms, c.position);
        EXPECT_TRUE(has(attributes, "ctx_verb[-]=" + c.left)) << c.forms.size();
        EXPECT_TRUE(has(attributes, "ctx_verb[+]=" + c.right)) << c.forms.size();
    }
}

TEST(MorphologyContext, WhatTheVerbIsAndWhetherTheWordCanAgreeWithIt) {
    const std::vector<std::string> singular = context_of({"urbem", "venit"}, 0);
    EXPECT_TRUE(has(singular, "ctx_verb[+]_lemma=venio"));
    EXPECT_TRUE(has(singular, "ctx_verb[+]_mood=-"));
    // Both are singular, so the answer is yes. The accusative does not turn it into a no; the
    // word's case is only appended after the slash.
    EXPECT_TRUE(has(singular, "ctx_verb[+]_agrees=yes/ACCUSATIVE"));
    // No verb to the left: nothing but "none".
    EXPECT_FALSE(has_prefix(singular, "ctx_verb[-]_"));

    const std::vector<std::string> plural = context_of({"rebus", "venit"}, 0);
    // "rebus" is plural and "venit" singular. The appended case keeps both readings of the word,
    // joined as in ctx_case.
    EXPECT_TRUE(has(plural, "ctx_verb[+]_agrees=no/ABLATIVE|DATIVE"));
    // A verb without a number: no agreement either way.
    const std::vector<std::string> infinitive = context_of({"dici", "urbem"}, 1);
    EXPECT_TRUE(has(infinitive, "ctx_verb[-]_mood=INFINITIVE"));
    EXPECT_TRUE(has(infinitive, "ctx_verb[-]_voice=PASSIVE"));
    // The "-" says that a verb was found but has no number, which differs from "none" for no verb.
    // Its mood and voice are still written, and only the agreement is dropped.
    EXPECT_TRUE(has(infinitive, "ctx_verb[-]=-"));
    EXPECT_FALSE(has_prefix(infinitive, "ctx_verb[-]_agrees"));
}

}  // namespace
}  // namespace quillan
