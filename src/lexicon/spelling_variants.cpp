/*
 * Derives other spellings of a word by trying every row of a fixed rewrite table against the
 * original word, so one variant carries exactly one rewrite at one place and rewrites never build
 * on each other. The lookup first asks the caller's predicate about the word as given, then about
 * the variants of its lower-cased copy, and stops at the first hit. Variants come in table order,
 * so the order of the rows decides which spelling is asked about first. Nothing is kept between
 * calls.
 */
#include "lexicon/spelling_variants.h"

#include <algorithm>
#include <cstring>

#include "util/unicode_utils.h"

namespace quillan {

namespace {

enum class Where { anywhere, start, end };

// A row works in one direction only, so a pair that should hold both ways needs two rows. The two
// end rows have no counterpart: "omneis" gives "omnes", but "omnes" does not give "omneis".
struct Rewrite {
    const char* from;
    const char* to;
    Where where;
};

// "inp"/"imp", "adt"/"att" and "subm"/"summ" are left out: the lexicon
// writes those words' lemmas in the other spelling from the treebank
// ("inpello" for "impello"), so the rewrite cost more lemmas than it gained.
const Rewrite kRewrites[] = {
    {"nq", "mq", Where::anywhere},   {"mq", "nq", Where::anywhere},   {"quu", "cu", Where::anywhere},
    {"cu", "quu", Where::anywhere},  {"ss", "s", Where::anywhere},    {"s", "ss", Where::anywhere},
    {"u", "v", Where::anywhere},     {"v", "u", Where::anywhere},     {"j", "i", Where::anywhere},
    {"i", "j", Where::anywhere},     {"vo", "vu", Where::anywhere},   {"vu", "vo", Where::anywhere},
    {"vor", "ver", Where::anywhere}, {"ver", "vor", Where::anywhere}, {"lub", "lib", Where::anywhere},
    {"lib", "lub", Where::anywhere}, {"exs", "ex", Where::anywhere},  {"ex", "exs", Where::anywhere},
    {"oe", "ae", Where::anywhere},   {"ae", "oe", Where::anywhere},   {"inl", "ill", Where::start},
    {"ill", "inl", Where::start},    {"inm", "imm", Where::start},    {"imm", "inm", Where::start},
    {"inr", "irr", Where::start},    {"irr", "inr", Where::start},    {"conl", "coll", Where::start},
    {"coll", "conl", Where::start},  {"conr", "corr", Where::start},  {"corr", "conr", Where::start},
    {"conm", "comm", Where::start},  {"comm", "conm", Where::start},  {"conp", "comp", Where::start},
    {"comp", "conp", Where::start},  {"adg", "agg", Where::start},    {"agg", "adg", Where::start},
    {"adc", "acc", Where::start},    {"acc", "adc", Where::start},    {"adf", "aff", Where::start},
    {"aff", "adf", Where::start},    {"adl", "all", Where::start},    {"all", "adl", Where::start},
    {"adp", "app", Where::start},    {"app", "adp", Where::start},    {"adr", "arr", Where::start},
    {"arr", "adr", Where::start},    {"ads", "ass", Where::start},    {"ass", "ads", Where::start},
    {"obp", "opp", Where::start},    {"opp", "obp", Where::start},    {"eis", "es", Where::end},
    {"ei", "i", Where::end},
};

// Both bounds are compared with word.size() and so count bytes, not letters.
constexpr std::size_t kShortestWord = 3;
// Longer tokens are no words of an edition: their variants would cost the
// square of their length.
constexpr std::size_t kLongestWord = 64;

}  // namespace

std::vector<std::string> latin_spelling_variants(const std::string& word) {
    std::vector<std::string> variants;
    if (word.size() < kShortestWord || word.size() > kLongestWord)
        return variants;
    // Different places can give the same form: for "esse" the row "s" to "ss" makes "essse" at
    // either s, and the second one is dropped here.
    auto add = [&](std::string variant) {
        if (variant != word && std::find(variants.begin(), variants.end(), variant) == variants.end())
            variants.push_back(std::move(variant));
    };
    for (const Rewrite& rewrite : kRewrites) {
        const std::size_t length = std::strlen(rewrite.from);
        // A rewrite never replaces a whole word: "ver" stays without "vor". The test also keeps
        // the subtraction in the end case from wrapping around.
        if (word.size() <= length)
            continue;
        switch (rewrite.where) {
            case Where::start:
                if (word.compare(0, length, rewrite.from) == 0)
                    add(rewrite.to + word.substr(length));
                break;
            case Where::end:
                if (word.compare(word.size() - length, length, rewrite.from) == 0)
                    add(word.substr(0, word.size() - length) + rewrite.to);
                break;
            // For "iuuenis" the row "u" to "v" gives "ivuenis" and "iuvenis", but not "ivvenis".
            case Where::anywhere:
                // Each place the rewrite fits gives a form of its own.
                for (std::size_t at = word.find(rewrite.from); at != std::string::npos;
                     at = word.find(rewrite.from, at + 1))
                    add(word.substr(0, at) + rewrite.to + word.substr(at + length));
                break;
        }
    }
    return variants;
}

// `known` must hold a callable, since calling an empty std::function throws.
bool known_in_some_spelling(const std::string& word, const std::function<bool(const std::string&)>& known) {
    if (known(word))
        return true;
    std::string lower = word;
    ascii_lowercase(lower);
    // The list leaves out its own input, so the plain lower-cased word is not asked about here.
    for (const std::string& variant : latin_spelling_variants(lower)) {
        if (known(variant))
            return true;
    }
    return false;
}

}  // namespace quillan
