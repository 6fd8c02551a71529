#include "lemmatizer/name_lemmas.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

// Names of Caesar, Cicero and Petronius by their declension endings.
TEST(NameLemmas, TheNominativeComesFromTheDeclensionEnding) {
    const struct {
        const char* form;
        const char* lemma;  // "": left to the lemmatizer
    } cases[] = {
        // Third declension.
        {"Trimalchionis", "Trimalchio"},
        {"Trimalchioni", "Trimalchio"},
        {"Scipionem", "Scipio"},
        {"Scipione", "Scipio"},
        {"Caesaris", "Caesar"},
        {"Caesarem", "Caesar"},
        {"Caesari", "Caesar"},
        {"Hannibalis", "Hannibal"},
        {"Orgetorigis", "Orgetorix"},
        {"Orgetorigem", "Orgetorix"},
        {"Felicis", "Felix"},
        {"Sabim", "Sabis"},
        {"Atrebatibus", "Atrebates"},
        {"Suessionibus", "Suessiones"},
        {"Redones", "Redones"},
        // Second declension.
        {"Titurium", "Titurius"},
        {"Andebrogium", "Andebrogius"},
        {"Venetos", "Veneti"},
        {"Atuatucorum", "Atuatuci"},
        {"Labieni", "Labienus"},
        {"Antonii", "Antonius"},
        {"Cocyti", "Cocytus"},
        // First declension.
        {"Axonam", "Axona"},
        {"Belgarum", "Belgae"},
        // Endings of several declensions, the nominative itself, a stem too short.
        {"Trimalchio", ""},
        {"Titurio", ""},
        {"Gallis", ""},
        {"Belgae", ""},
        {"Iulius", ""},
        {"Arem", ""},
        {"Ium", ""},
        {"Ari", ""},
        {"", ""},
        // Letters of several bytes count as one.
        {"\xC3\x86" "duum", "\xC3\x86" "duus"},
        {"\xC3\x86um", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_lemma(c.form), c.lemma) << c.form;
}

}  // namespace
}  // namespace quillan
