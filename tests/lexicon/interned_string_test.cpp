// Values kept once per process: equal text gives one handle, different text
// another, whatever the length and whichever bytes differ.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lexicon/InternedString.h"

namespace quillan {
namespace {

// Texts that differ from each other only a little: in length by one byte, in
// one byte at the start, the middle or the end, by a zero byte, across the
// lengths where the comparison changes its way (3/4, 7/8, 16/17 bytes).
std::vector<std::string> near_texts() {
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= 24; ++length) {
        const std::string base(length, 'a');
        texts.push_back(base);
        for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
            std::string changed = base;
            changed[at] = 'b';
            texts.push_back(changed);
            changed[at] = '\0';
            texts.push_back(changed);
            changed[at] = '\xC3';
            texts.push_back(changed);
        }
    }
    texts.push_back("NOMINATIVE");
    texts.push_back("NOMINATIVUS");
    texts.push_back("PERSON_1");
    texts.push_back("PERSON_2");
    return texts;
}

TEST(InternedStringTest, EqualTextsShareAHandleAndDifferentTextsNever) {
    const std::vector<std::string> texts = near_texts();
    std::map<std::string, InternedString> first;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& text : texts) {
            const InternedString value(text);
            EXPECT_EQ(value.str(), text);
            EXPECT_FALSE(value.empty());
            auto [it, added] = first.emplace(text, value);
            if (!added) {
                EXPECT_TRUE(it->second == value) << "two handles for one text of " << text.size() << " bytes";
            }
        }
    }
    for (const auto& [a, value_a] : first)
        for (const auto& [b, value_b] : first)
            if (a != b) {
                ASSERT_TRUE(value_a != value_b)
                    << "one handle for two texts of " << a.size() << " and " << b.size() << " bytes";
            }
}

TEST(InternedStringTest, TheEmptyTextIsTheDefaultHandle) {
    EXPECT_TRUE(InternedString("") == InternedString());
    EXPECT_TRUE(InternedString().empty());
    EXPECT_EQ(InternedString().str(), "");
}

TEST(InternedStringTest, ManyValuesStayDistinctAsThePoolGrows) {
    std::vector<InternedString> values;
    for (int i = 0; i < 5000; ++i)
        values.emplace_back("value " + std::to_string(i));
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(values[static_cast<std::size_t>(i)].str(), "value " + std::to_string(i));
        EXPECT_TRUE(InternedString("value " + std::to_string(i)) == values[static_cast<std::size_t>(i)]);
    }
}

}  // namespace
}  // namespace quillan
