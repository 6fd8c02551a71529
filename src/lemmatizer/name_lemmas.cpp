/*
 * Guesses a nominative by cutting the first table ending that fits and putting another in its
 * place: "Trimalchionis" loses "onis", gains "o" and becomes "Trimalchio".
 */
#include "lemmatizer/name_lemmas.h"

#include <glib.h>

namespace quillan {

namespace {

struct NameEnding {
    const char* ending;
    const char* nominative;
};

// Longest endings first: the first that fits decides.
const NameEnding kNameEndings[] = {
    {"onibus", "ones"}, {"ibus", "es"},  {"orum", "i"},  {"arum", "ae"}, {"onis", "o"},  {"onem", "o"},
    {"aris", "ar"},     {"arem", "ar"},  {"alis", "al"}, {"alem", "al"}, {"igis", "ix"}, {"igem", "ix"},
    {"icis", "ix"},     {"icem", "ix"},  {"oni", "o"},   {"one", "o"},   {"ari", "ar"},  {"are", "ar"},
    {"igi", "ix"},      {"ige", "ix"},   {"ium", "ius"}, {"es", "es"},   {"im", "is"},   {"um", "us"},
    {"os", "i"},        {"am", "a"},   {"i", "us"},
};

// Letters a stem keeps at least before its ending.
constexpr long kStemLetters = 3;

// The word must be longer than the ending, so a form that is nothing but an ending does not match.
bool ends_with(const std::string& word, const std::string& ending) {
    return word.size() > ending.size() && word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string name_lemma(const std::string& form) {
    if (!g_utf8_validate(form.data(), static_cast<gssize>(form.size()), nullptr))
        return "";
    for (const NameEnding& rule : kNameEndings) {
        const std::string ending = rule.ending;
        if (!ends_with(form, ending))
            continue;
        const std::string stem = form.substr(0, form.size() - ending.size());
        // Too short a stem ends the search instead of trying shorter endings: "Leoni" fits "oni"
        // with the stem "Le" and gives "", not "Leonus" by the later "i". Letters are counted, not
        // bytes.
        if (g_utf8_strlen(stem.data(), static_cast<gssize>(stem.size())) < kStemLetters)
            return "";
        return stem + rule.nominative;
    }
    return "";
}

}  // namespace quillan
