// The named-entity recogniser and the attribute built on it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Kandrith/NEFeature.h"
#include "Kandrith/NERecognizer.h"
#include "lexicon/LexicalEntry.h"

namespace {

using quillan::LexicalEntry;
using quillan::NEFeature;
using quillan::NERecognizer;
using quillan::WordFormContainer;

// A sentence of tokens made from blank-separated word forms.
class Sentence {
public:
    explicit Sentence(const std::string& words) {
        std::istringstream in(words);
        std::string w;
        while (in >> w) {
            m_owned.push_back(std::make_unique<LexicalEntry>(w, w, ""));
            entries.push_back(m_owned.back().get());
            containers.push_back(m_owned.back().get());
        }
    }
    LexicalEntry& at(std::size_t i) { return *m_owned[i]; }

    std::vector<LexicalEntry*> entries;
    std::vector<WordFormContainer*> containers;

private:
    std::vector<std::unique_ptr<LexicalEntry>> m_owned;
};

// Which positions the recogniser marks, as a string of 0 and 1.
std::string marks(NERecognizer& recognizer, Sentence& sentence) {
    recognizer.reset();
    recognizer.tag(&sentence.entries);
    std::string out;
    for (LexicalEntry* token : sentence.entries)
        out += recognizer.get_ne_areas()->count(token) ? '1' : '0';
    return out;
}

std::string training_attributes(NEFeature& feature, Sentence& sentence) {
    std::ostringstream os;
    for (std::size_t i = 0; i < sentence.entries.size(); ++i)
        feature.create_training_feature(os, static_cast<int>(i), &sentence.entries);
    return os.str();
}

TEST(NERecognizer, StoredNamesMarkTheTokensTheyCover) {
    struct Case {
        std::vector<std::string> names;
        std::string sentence;
        std::string marked;
    };
    const std::vector<Case> cases = {
        {{}, "p q r", "000"},
        {{"p q", "p q r"}, "x p q r", "0110"},  // the shortest name from p wins
        {{"p q"}, "p q", "11"},
        {{"p q"}, "q p", "00"},
        {{"p q r"}, "x p q", "000"},             // the sentence ends inside the name
        {{"  p   q "}, "p q", "11"},             // blanks around and between words
        {{"q"}, "p q x q", "0101"},              // each occurrence on its own
        {{"p q"}, "p q z p", "1100"},            // the same form, covered only once
        {{"p q", "q r s"}, "p q r s", "1111"},   // overlapping names
        {{"", "   "}, "p q", "00"},              // no words: nothing stored
        {{"", "p q"}, "p q", "11"},              // and no name hidden by it
        {{"Ἀθῆναι"}, "εἰς Ἀθῆναι", "01"},
    };
    for (const Case& c : cases) {
        NERecognizer recognizer;
        for (const auto& name : c.names)
            recognizer.store(Glib::ustring(name));
        Sentence sentence(c.sentence);
        EXPECT_EQ(marks(recognizer, sentence), c.marked) << c.sentence;
    }
    // Containers are tagged alike; marks gather until reset.
    NERecognizer recognizer;
    recognizer.store("p q");
    Sentence first("p q"), second("z p q");
    recognizer.tag(&first.containers);
    recognizer.tag(&second.containers);
    EXPECT_EQ(recognizer.get_ne_areas()->size(), 4u);
    recognizer.tag(static_cast<std::vector<WordFormContainer*>*>(nullptr));
    recognizer.reset();
    EXPECT_TRUE(recognizer.get_ne_areas()->empty());
}

TEST(NEFeature, PartOfSpeechOrRecogniserGivesTrue) {
    LexicalEntry common("p", "p", "NN"), proper("Roma", "Roma", "NP"), named("Caesar", "Caesar", "NE");
    Sentence sentence("Roma p q Caesar x");
    sentence.at(0).push_back_referred_lexical_entry(&common);
    sentence.at(0).push_back_referred_lexical_entry(&proper);  // the second entry counts too
    sentence.at(3).push_back_referred_lexical_entry(&named);
    sentence.at(4).push_back_referred_lexical_entry(&common);

    NEFeature feature;
    EXPECT_EQ(feature.get_name(), "");
    // Without a recogniser only the entries speak.
    EXPECT_EQ(training_attributes(feature, sentence), "\tNE=TRUE\tNE=FALSE\tNE=FALSE\tNE=TRUE\tNE=FALSE");

    NERecognizer recognizer;
    feature.setNERecognizer(&recognizer);
    EXPECT_EQ(training_attributes(feature, sentence), "\tNE=TRUE\tNE=FALSE\tNE=FALSE\tNE=TRUE\tNE=FALSE");

    NERecognizer with_names;
    with_names.store("p q");
    NEFeature named_feature;
    named_feature.setNERecognizer(&with_names);
    EXPECT_EQ(training_attributes(named_feature, sentence), "\tNE=TRUE\tNE=TRUE\tNE=TRUE\tNE=TRUE\tNE=FALSE");

    CRFSuite::Item item;
    named_feature.create_classification_feature(item, 2, &sentence.containers);
    named_feature.create_classification_feature(item, 4, &sentence.containers);
    ASSERT_EQ(item.size(), 2u);
    EXPECT_EQ(item[0].attr, "NE=TRUE");
    EXPECT_EQ(item[0].value, 1.0);
    EXPECT_EQ(item[1].attr, "NE=FALSE");

    std::ostringstream os;
    EXPECT_THROW(named_feature.create_training_feature(os, 5, &sentence.entries), std::out_of_range);
    EXPECT_THROW(named_feature.create_classification_feature(item, -1, &sentence.containers), std::out_of_range);
}

TEST(NEFeature, OneTaggingPerSentenceButANewSentenceIsTaggedAnew) {
    NERecognizer recognizer;
    recognizer.store("p q");
    NEFeature feature;
    feature.setNERecognizer(&recognizer);
    std::ostringstream os;

    Sentence sentence("p q r");
    feature.create_training_feature(os, 0, &sentence.entries);
    // The second position is answered from the first tagging: the recogniser
    // is not asked again.
    recognizer.reset();
    feature.create_training_feature(os, 1, &sentence.entries);
    EXPECT_TRUE(recognizer.get_ne_areas()->empty());
    EXPECT_EQ(os.str(), "\tNE=TRUE\tNE=TRUE");

    // The same vector, now holding another sentence (the address a new
    // sentence may well get): tagged anew.
    Sentence other("r p q");
    sentence.entries = other.entries;
    os.str("");
    for (int i = 0; i < 3; ++i)
        feature.create_training_feature(os, i, &sentence.entries);
    EXPECT_EQ(os.str(), "\tNE=FALSE\tNE=TRUE\tNE=TRUE");

    // The same vector and tokens with other word forms: tagged anew too.
    other.at(0).set_word_form("p");
    other.at(1).set_word_form("q");
    other.at(2).set_word_form("x");
    os.str("");
    for (int i = 0; i < 3; ++i)
        feature.create_training_feature(os, i, &sentence.entries);
    EXPECT_EQ(os.str(), "\tNE=TRUE\tNE=TRUE\tNE=FALSE");

    // The classification form keeps its own sentence.
    CRFSuite::Item item;
    Sentence tagged("x p q");
    feature.create_classification_feature(item, 1, &tagged.containers);
    feature.create_training_feature(os, 2, &sentence.entries);
    feature.create_classification_feature(item, 0, &tagged.containers);
    ASSERT_EQ(item.size(), 2u);
    EXPECT_EQ(item[0].attr, "NE=TRUE");
    EXPECT_EQ(item[1].attr, "NE=FALSE");
}

}  // namespace
