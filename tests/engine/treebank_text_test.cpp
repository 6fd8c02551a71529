// Real Latin: sentences of the shared treebank, rebuilt as running text, go
// through the whole road without error and every word form comes back in order.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "support/test_support.h"
#include "support/treebank.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// The whole form is compared, so only these single marks join the word before them: "tres" and "."
// give "tres.", while "..." would still get a blank.
bool attaches_left(const std::string& form) {
    return form == "," || form == "." || form == ";" || form == ":" || form == "?" || form == "!" || form == ")";
}

TEST(TreebankText, SentencesAreTaggedAndEveryWordFormComesBackInOrder) {
    QUILLAN_REQUIRE_CORPORA();
    const std::vector<std::string> files = test::ldt_files();
    ASSERT_FALSE(files.empty());
    std::vector<test::LdtSentence> sentences;
    for (const std::string& file : files) {
        // The second argument is what is still wanted: with 120 sentences held it is 180. The
        // exact tests for 300 below need a reader that keeps to that limit.
        for (auto& sentence : test::read_ldt_sentences(file, 300 - sentences.size()))
            sentences.push_back(std::move(sentence));
        if (sentences.size() == 300)
            break;
    }
    ASSERT_EQ(sentences.size(), 300u);

    std::string text;
    std::size_t words = 0;
    for (const test::LdtSentence& sentence : sentences) {
        for (const test::LdtWord& word : sentence) {
            // The test for an empty text comes first because back() needs a character. "(", "a",
            // ")" become "(a)", and a blank also parts one sentence from the next.
            if (!text.empty() && !attaches_left(word.form) && text.back() != '(')
                text += ' ';
            text += word.form;
            ++words;
        }
    }

    Quillan engine;
    ASSERT_TRUE(engine.init(test::fixture_params(test::fixture_models().model))) << engine.get_init_error();
    int sentence_index = 0;
    const std::string tei = engine.tag(text, false, true, sentence_index);
    // The engine gets one running text without the treebank's sentence borders, so its own count
    // need not be 300 and only a lower bound is checked.
    EXPECT_GT(sentence_index, 100);

    xmlpp::DomParser parser;
    ASSERT_NO_THROW(parse_safe_xml_memory(parser, tei, "the document"));
    std::string content;
    std::size_t w_elements = 0;
    // XPath gives the nodes in document order, so joining their texts rebuilds the input; blanks
    // must sit in tokens too, or the comparison with the text fails.
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//w|//c")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        if (element->get_child_text())
            content += element->get_child_text()->get_content().raw();
        if (element->get_name() == "w") {
            ++w_elements;
            EXPECT_FALSE(element->get_attribute_value("type").empty()) << content.substr(content.size() - 40);
            EXPECT_FALSE(element->get_attribute_value("lemma").empty());
        }
    }
    EXPECT_EQ(content, text);
    // The treebank's count includes punctuation forms, which may come back as "c", so half of it
    // is enough here.
    EXPECT_GT(w_elements, words / 2);
}

}  // namespace
}  // namespace quillan
