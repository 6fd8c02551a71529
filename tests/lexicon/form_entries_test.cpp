// How a token's form is looked up in the lexicon: the form, its lower case,
// the form with only its first letter as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/Lexicon.h"
#include "lexicon/form_entries.h"

namespace quillan {
namespace {

// The lookup never dereferences the entries, so distinct fake addresses
// serve as entries and tell which one came back.
BaseLexicalEntry* numbered_entry(std::size_t n) {
    return reinterpret_cast<BaseLexicalEntry*>(static_cast<std::uintptr_t>((n + 1) * 16));
}

TEST(FormEntries, TheFormThenItsLowerCaseThenItsFirstLetterOnlyAsWritten) {
    Lexicon lexicon;
    add_to_lexicon(lexicon, "Roma", numbered_entry(1));
    add_to_lexicon(lexicon, "roma", numbered_entry(2));
    add_to_lexicon(lexicon, "roma", numbered_entry(3));
    add_to_lexicon(lexicon, "\xC3\x89tna", numbered_entry(4));  // Étna
    add_to_lexicon(lexicon, "\xC3\xA9tna", numbered_entry(5));  // étna
    struct Case {
        std::string form;
        std::vector<std::size_t> entries;
    };
    const std::vector<Case> cases = {
        // Only the variants hold entries.
        {"ROMA", {2, 3, 1}},
        // A variant equal to the form gives its entries again.
        {"Roma", {1, 2, 3, 1}},
        {"roma", {2, 3, 2, 3, 2, 3}},
        {"rOMA", {2, 3, 2, 3}},
        {"\xC3\x89TNA", {5, 4}},
        {"\xC3\x89tna", {4, 5, 4}},
        {"urbs", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Appended after what the vector holds already.
        std::vector<BaseLexicalEntry*> found = {numbered_entry(9)};
        append_form_entries(lexicon, c.form, found);
        std::vector<BaseLexicalEntry*> expected = {numbered_entry(9)};
        for (std::size_t n : c.entries)
            expected.push_back(numbered_entry(n));
        EXPECT_EQ(found, expected) << c.form;
    }
}

}  // namespace
}  // namespace quillan
