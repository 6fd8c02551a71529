/*
 * Checks the two-way mapping between strings and dense ids. Interning hands out ids in order of
 * first appearance, and the bulk lookup must agree with the single one. A dictionary can also be
 * filled from one joined text plus offsets, where inconsistent input must be refused and leave it
 * empty.
 */
#include "crf/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillan::crf {
namespace {

TEST(Dictionary, InternsAndFindsManyStrings) {
    Dictionary d;
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(d.intern("attr=" + std::to_string(i)), static_cast<uint32_t>(i));
    // The empty string is a key like the others and takes the next id after 0 to 4999.
    EXPECT_EQ(d.intern(""), 5000u);
    for (int i = 0; i < 5000; ++i) {
        std::string s = "attr=" + std::to_string(i);
        EXPECT_EQ(d.intern(s), static_cast<uint32_t>(i));
        EXPECT_EQ(d.find(s), static_cast<uint32_t>(i));
        EXPECT_EQ(d.at(static_cast<uint32_t>(i)), s);
    }
    EXPECT_EQ(d.find(""), 5000u);
    EXPECT_EQ(d.find("attr=5000"), Dictionary::npos);
    // The seven bytes include the NUL, so a lookup that stopped there would wrongly find "attr=1".
    EXPECT_EQ(d.find(std::string("attr=1\0", 7)), Dictionary::npos);
    EXPECT_EQ(d.size(), 5001u);
}

TEST(Dictionary, FindAllAgreesWithFind) {
    Dictionary d;
    for (int i = 0; i < 3000; ++i)
        d.intern("w[0]=" + std::to_string(i * 7));
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; ++i)
        keys.push_back("w[0]=" + std::to_string(i * 3));  // known: the multiples of 21
    keys.push_back("");
    std::vector<std::string_view> views(keys.begin(), keys.end());
    // The filler is no id among the 3000 stored, so an entry left unwritten shows up in the
    // comparison.
    std::vector<uint32_t> ids(views.size(), 12345);
    std::vector<uint64_t> scratch(views.size());
    d.find_all(views.data(), views.size(), ids.data(), scratch.data());
    size_t known = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(ids[i], d.find(views[i])) << views[i];
        known += ids[i] != Dictionary::npos;
    }
    // Multiples of 21 from 0 to 5985, the last one not above 5997: 285 + 1 = 286. The empty key
    // was never interned.
    EXPECT_EQ(known, 286u);
    d.find_all(views.data(), 0, ids.data(), scratch.data());  // nothing to do
}

TEST(Dictionary, AssignTakesTheStoredLayoutAndRefusesBrokenOnes) {
    Dictionary d;
    // Three strings need four offsets: 0-1 is "a", 1-3 is "bb", 3-4 is "c".
    ASSERT_TRUE(d.assign("abbc", {0, 1, 3, 4}));
    EXPECT_EQ(d.find("bb"), 1u);
    EXPECT_EQ(d.at(2), "c");

    EXPECT_FALSE(d.assign("abab", {0, 2, 4}));   // "ab" twice
    // The refused call also dropped the three strings assigned before.
    EXPECT_TRUE(d.empty());
    EXPECT_FALSE(d.assign("abc", {0, 2, 1, 3}));  // offsets go back
    EXPECT_FALSE(d.assign("abc", {0, 2}));        // does not end at the text's end
    EXPECT_FALSE(d.assign("abc", {1, 3}));        // does not start at 0
    EXPECT_FALSE(d.assign("abc", {}));
    // Zero strings still need the single offset 0; the empty list above is refused.
    EXPECT_TRUE(d.assign("", {0}));
    EXPECT_TRUE(d.empty());
}

}  // namespace
}  // namespace quillan::crf
