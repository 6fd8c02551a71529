/*
 * Checks vmap, a hash map whose bucket count and hash function are given at construction: a
 * repeated key keeps its first value, colliding keys stay apart, and negative hashes still find a
 * bucket.
 */
#include "letterseq/vmap.h"

#include <string>

#include "support/test_support.h"

namespace quillan {
namespace {

TEST(Vmap, InsertKeepsTheFirstValueAndFindReportsAbsence) {
    vmap<gunichar, int> map(30, gunichar_hash_function);
    map.insert({'A', 1});
    map.insert({'A', 2});
    // 'A' + 30 lands in the same bucket as 'A'.
    map.insert({'A' + 30, 3});

    auto it = map.find('A');
    ASSERT_NE(it, map.end());
    EXPECT_EQ(it->second, 1);
    it = map.find('A' + 30);
    ASSERT_NE(it, map.end());
    EXPECT_EQ(it->second, 3);
    EXPECT_EQ(map.find('B'), map.end());
    EXPECT_EQ(map.size(), 2u);
}

// Gives -7 for "a" and -14 for "bb". With 3 buckets a plain % would leave -7 % 3 = -1, which is no
// bucket index.
int negative_hash(const std::string& key) { return -static_cast<int>(key.size()) * 7; }

TEST(Vmap, NegativeHashesStayInRange) {
    vmap<std::string, int> map(3, negative_hash);
    for (const char* key : {"a", "bb", "ccc", "dddd"})
        map.insert({key, static_cast<int>(std::string(key).size())});
    for (const char* key : {"a", "bb", "ccc", "dddd"}) {
        auto it = map.find(key);
        ASSERT_NE(it, map.end()) << key;
        EXPECT_EQ(it->second, static_cast<int>(std::string(key).size()));
    }
    EXPECT_EQ(map.find("eeeee"), map.end());
}

}  // namespace
}  // namespace quillan
