// The lexicon container: entries of a form in the order they were added,
// lookups that agree with an ordered multimap, growth, odd keys, iteration.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lexicon/Lexicon.h"

namespace quillan {
namespace {

// The container never dereferences its entries, so distinct fake addresses
// serve as entries and tell which one came back.
BaseLexicalEntry* fake_entry(std::size_t n) {
    return reinterpret_cast<BaseLexicalEntry*>(static_cast<std::uintptr_t>((n + 1) * 16));
}

std::vector<BaseLexicalEntry*> entries_of(const Lexicon& lexicon, std::string_view form) {
    std::vector<BaseLexicalEntry*> out;
    auto range = lexicon.equal_range(form);
    for (auto it = range.first; it != range.second; ++it) {
        EXPECT_EQ(it->first, form);
        out.push_back(it->second);
    }
    return out;
}

std::vector<BaseLexicalEntry*> reference_entries(const std::multimap<std::string, BaseLexicalEntry*>& reference,
                                                 const std::string& form) {
    std::vector<BaseLexicalEntry*> out;
    auto range = reference.equal_range(form);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    return out;
}

TEST(LexiconContainer, EntriesOfAFormComeBackInTheOrderAdded) {
    Lexicon lexicon;
    add_to_lexicon(lexicon, "rosa", fake_entry(1));
    lexicon.emplace("rosae", fake_entry(2));
    lexicon.emplace(std::string("rosa"), fake_entry(3));
    add_to_lexicon(lexicon, std::string_view("rosa"), fake_entry(4));
    lexicon.emplace("rosa", fake_entry(5));
    EXPECT_EQ(entries_of(lexicon, "rosa"),
              (std::vector<BaseLexicalEntry*>{fake_entry(1), fake_entry(3), fake_entry(4), fake_entry(5)}));
    EXPECT_EQ(entries_of(lexicon, "rosae"), std::vector<BaseLexicalEntry*>{fake_entry(2)});
    EXPECT_EQ(lexicon.count("rosa"), 4u);
    EXPECT_EQ(lexicon.size(), 5u);
    EXPECT_EQ(lexicon.form_count(), 2u);
    auto found = lexicon.find("rosa");
    ASSERT_NE(found, lexicon.end());
    EXPECT_EQ(found->second, fake_entry(1));
    // emplace points at the entry it added.
    auto added = lexicon.emplace("rosa", fake_entry(6));
    EXPECT_EQ(added->first, "rosa");
    EXPECT_EQ(added->second, fake_entry(6));
}

TEST(LexiconContainer, UnknownAndEmptyLexicon) {
    const Lexicon empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_EQ(empty.find("x"), empty.end());
    EXPECT_EQ(empty.count(""), 0u);
    auto range = empty.equal_range("x");
    EXPECT_EQ(range.first, range.second);

    Lexicon lexicon;
    lexicon.emplace("amo", fake_entry(1));
    EXPECT_EQ(lexicon.find("amas"), lexicon.end());
    EXPECT_EQ(lexicon.find("am"), lexicon.end());
    EXPECT_EQ(lexicon.find("amoo"), lexicon.end());
    EXPECT_EQ(lexicon.count(""), 0u);
    range = lexicon.equal_range("amas");
    EXPECT_EQ(range.first, range.second);
    EXPECT_EQ(range.first, lexicon.end());
}

TEST(LexiconContainer, OddKeys) {
    const std::string long_key(5000, 'q');
    const std::string with_nul("a\0b", 3);
    const std::vector<std::string> keys = {"",   long_key, long_key + "r", with_nul, std::string("a"), "\xff\xfe\x80",
                                           "\xc3", "\xc3\xa9t\xc3\xa9", "sixteen-bytes-16", "fifteen-bytes15"};
    Lexicon lexicon;
    for (std::size_t i = 0; i < keys.size(); ++i)
        lexicon.emplace(keys[i], fake_entry(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries_of(lexicon, keys[i]), std::vector<BaseLexicalEntry*>{fake_entry(i)});
    }
    EXPECT_EQ(lexicon.count(std::string("a\0c", 3)), 0u);
    EXPECT_EQ(lexicon.count(long_key.substr(1)), 0u);
    // A const char* stops at the first NUL.
    EXPECT_EQ(lexicon.find(with_nul.c_str())->second, fake_entry(4));
}

// Pairs of keys whose hashes give the same `signature`.
std::vector<std::pair<std::string, std::string>> keys_sharing(std::uint64_t (*signature)(std::uint64_t hash),
                                                              std::size_t wanted) {
    std::unordered_map<std::uint64_t, std::string> seen;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::uint64_t n = 0; pairs.size() < wanted && n < (1u << 22); ++n) {
        std::string key = "k" + std::to_string(n);
        auto [it, inserted] = seen.emplace(signature(Lexicon::hash(key)), key);
        if (!inserted)
            pairs.emplace_back(it->second, key);
    }
    return pairs;
}

// Keys whose hashes share the first probe position in a small table and
// either the whole fingerprint (so that the comparison of the keys
// themselves must tell them apart) or only the tag byte a probe walks by
// (bits 40 to 47), with a key of that tag that was never added.
TEST(LexiconContainer, KeysWithTheSameFingerprintOrTag) {
    using Signature = std::uint64_t (*)(std::uint64_t);
    const Signature signatures[] = {
        [](std::uint64_t h) { return (h >> 32 | 1) << 4 | (h & 0xF); },
        [](std::uint64_t h) { return (h >> 40 & 0xFF) << 4 | (h & 0xF); },
    };
    for (Signature signature : signatures) {
        const auto pairs = keys_sharing(signature, 4);
        ASSERT_EQ(pairs.size(), 4u);
        Lexicon lexicon;
        std::size_t n = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& [a, b] = pairs[i];
            lexicon.emplace(a, fake_entry(n++));
            lexicon.emplace(b, fake_entry(n++));
            lexicon.emplace(a, fake_entry(n++));
        }
        lexicon.emplace(pairs[3].first, fake_entry(n));
        n = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& [a, b] = pairs[i];
            EXPECT_EQ(entries_of(lexicon, a), (std::vector<BaseLexicalEntry*>{fake_entry(n), fake_entry(n + 2)}));
            EXPECT_EQ(entries_of(lexicon, b), std::vector<BaseLexicalEntry*>{fake_entry(n + 1)});
            n += 3;
        }
        EXPECT_EQ(entries_of(lexicon, pairs[3].first), std::vector<BaseLexicalEntry*>{fake_entry(n)});
        EXPECT_EQ(lexicon.count(pairs[3].second), 0u);
        EXPECT_EQ(lexicon.form_count(), 7u);
    }
}

// Random forms from a small alphabet, so that many forms have several
// entries; the lexicon grows from empty through many rehashes.
TEST(LexiconContainer, AgreesWithAMultimapOnRandomData) {
    std::mt19937 rng(12345);
    std::multimap<std::string, BaseLexicalEntry*> reference;
    std::vector<std::string> forms;
    Lexicon lexicon;
    auto random_form = [&rng] {
        std::string form;
        const std::size_t length = rng() % 24;
        for (std::size_t i = 0; i < length; ++i)
            form += static_cast<char>('a' + rng() % 3);
        return form;
    };
    for (std::size_t i = 0; i < 60000; ++i) {
        const std::string form = i % 4 == 0 && !forms.empty() ? forms[rng() % forms.size()] : random_form();
        forms.push_back(form);
        lexicon.emplace(form, fake_entry(i));
        reference.emplace(form, fake_entry(i));  // std::multimap keeps equal keys in insertion order
    }
    EXPECT_EQ(lexicon.size(), reference.size());
    std::set<std::string> distinct(forms.begin(), forms.end());
    EXPECT_EQ(lexicon.form_count(), distinct.size());
    for (std::size_t i = 0; i < 20000; ++i) {
        const std::string query = i % 2 ? forms[rng() % forms.size()] : random_form();
        ASSERT_EQ(lexicon.count(query), reference.count(query)) << query;
        ASSERT_EQ(entries_of(lexicon, query), reference_entries(reference, query)) << query;
        auto found = lexicon.find(query);
        ASSERT_EQ(found == lexicon.end(), reference.count(query) == 0) << query;
        if (found != lexicon.end()) {
            ASSERT_EQ(found->second, reference.find(query)->second);
        }
    }

    // Iteration visits every pair once, each form's entries in order.
    std::map<std::string, std::vector<BaseLexicalEntry*>> visited;
    std::size_t pairs = 0;
    for (const auto& [form, entry] : lexicon) {
        visited[std::string(form)].push_back(entry);
        ++pairs;
    }
    EXPECT_EQ(pairs, reference.size());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(lexicon.begin(), lexicon.end())), reference.size());
    for (const std::string& form : distinct)
        ASSERT_EQ(visited[form], reference_entries(reference, form)) << form;
}

TEST(LexiconContainer, ReserveCopyMoveAndClear) {
    Lexicon lexicon;
    lexicon.reserve(1000);
    const std::size_t slots = lexicon.bucket_count();
    for (std::size_t i = 0; i < 1000; ++i) {
        lexicon.emplace("form" + std::to_string(i % 400), fake_entry(i));
    }
    // Reserved room for 1000 forms: no growth for 400.
    EXPECT_EQ(lexicon.bucket_count(), slots);

    Lexicon copy(lexicon);
    Lexicon moved(std::move(lexicon));
    EXPECT_TRUE(lexicon.empty());  // NOLINT(bugprone-use-after-move): a moved-from lexicon is empty
    EXPECT_EQ(lexicon.find("form1"), lexicon.end());
    for (const Lexicon* l : {&copy, &moved}) {
        EXPECT_EQ(l->size(), 1000u);
        EXPECT_EQ(entries_of(*l, "form7"),
                  (std::vector<BaseLexicalEntry*>{fake_entry(7), fake_entry(407), fake_entry(807)}));
    }
    Lexicon assigned;
    assigned.emplace("other", fake_entry(1));
    assigned = copy;
    EXPECT_EQ(assigned.size(), 1000u);
    EXPECT_EQ(assigned.count("other"), 0u);

    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.begin(), copy.end());
    EXPECT_EQ(copy.count("form7"), 0u);
    copy.emplace("form7", fake_entry(9));
    EXPECT_EQ(entries_of(copy, "form7"), std::vector<BaseLexicalEntry*>{fake_entry(9)});
}

// A form's second entry sits in its record until a third comes; then both
// go to the side list. An iterator at the second entry still reads it, and
// long forms (kept outside the records) read back after many have been added.
TEST(LexiconContainer, SecondEntryAndLongFormsStayReachableAsTheLexiconGrows) {
    Lexicon lexicon;
    lexicon.reserve(4000);
    lexicon.emplace("amicus", fake_entry(1));
    const auto second = lexicon.emplace("amicus", fake_entry(2));
    lexicon.emplace("amicus", fake_entry(3));
    EXPECT_EQ(second->second, fake_entry(2));
    EXPECT_EQ(second->first, "amicus");
    auto after_second = second;
    ++after_second;
    ASSERT_NE(after_second, lexicon.end());
    EXPECT_EQ(after_second->second, fake_entry(3));
    std::vector<std::string> long_forms;
    for (std::size_t i = 0; i < 3000; ++i) {
        long_forms.push_back(std::string(14 + i % 5, 'a' + i % 26) + std::to_string(i));
        lexicon.emplace(long_forms.back(), fake_entry(10 + i));
        if (i % 3 == 0)
            lexicon.emplace(long_forms.back(), fake_entry(100000 + i));
    }
    EXPECT_EQ(entries_of(lexicon, "amicus"),
              (std::vector<BaseLexicalEntry*>{fake_entry(1), fake_entry(2), fake_entry(3)}));
    for (std::size_t i = 0; i < long_forms.size(); ++i) {
        std::vector<BaseLexicalEntry*> expected{fake_entry(10 + i)};
        if (i % 3 == 0)
            expected.push_back(fake_entry(100000 + i));
        ASSERT_EQ(entries_of(lexicon, long_forms[i]), expected) << long_forms[i];
        ASSERT_EQ(lexicon.count(long_forms[i] + "x"), 0u);
    }
    // Adding a form read from the lexicon itself.
    const std::string copied_from = long_forms[7];
    lexicon.emplace(std::string(lexicon.find(copied_from)->first) + "!", fake_entry(7));
    EXPECT_EQ(entries_of(lexicon, copied_from + "!"), std::vector<BaseLexicalEntry*>{fake_entry(7)});
}

TEST(LexiconContainer, LargeTableUsesTheSameLookups) {
    // Big enough for the table to be mapped in huge-page blocks.
    Lexicon lexicon;
    lexicon.reserve(60000);
    for (std::size_t i = 0; i < 120000; ++i)
        lexicon.emplace(std::to_string(i % 60000) + "-us", fake_entry(i));
    EXPECT_EQ(lexicon.form_count(), 60000u);
    for (std::size_t i = 0; i < 60000; i += 997)
        EXPECT_EQ(entries_of(lexicon, std::to_string(i) + "-us"),
                  (std::vector<BaseLexicalEntry*>{fake_entry(i), fake_entry(i + 60000)}));
    EXPECT_EQ(lexicon.count("60000-us"), 0u);
}

}  // namespace
}  // namespace quillan
