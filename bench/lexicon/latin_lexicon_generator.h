// A generated Latin lexicon in the engine's 31-field line format, shared by
// the benchmarks that load large lexicons: nouns of the first three
// declensions, adjectives and verbs of the first conjugation, each lemma with
// its own stem, with identifiers, bookkeeping columns and, on a few lines,
// source sets. Deterministic, so that runs are comparable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_report.h"

namespace quillan::bench {

// One row of a paradigm: an ending with the grammatical values that go into its line. An empty
// string means that the category does not apply and gives an empty field. The pointers must not be
// null, since generate() builds a std::string from each of them.
struct Form {
    const char* ending;
    const char* kase;
    const char* number;
    const char* person;
    const char* tense;
    const char* mood;
    const char* voice;
    const char* degree;
};

// Ten rows but only six different endings: "ae" stands for three cases, "a" and "is" for two each.
// One stem therefore gives several lines with the same word form and different values.
const Form kFirstDeclension[] = {
    {"a", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},    {"ae", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"ae", "DATIVE", "SINGULAR", "", "", "", "", ""},       {"am", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"a", "ABLATIVE", "SINGULAR", "", "", "", "", ""},      {"ae", "NOMINATIVE", "PLURAL", "", "", "", "", ""},
    {"arum", "GENITIVE", "PLURAL", "", "", "", "", ""},     {"is", "DATIVE", "PLURAL", "", "", "", "", ""},
    {"as", "ACCUSATIVE", "PLURAL", "", "", "", "", ""},     {"is", "ABLATIVE", "PLURAL", "", "", "", "", ""},
};
const Form kSecondDeclension[] = {
    {"us", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},  {"i", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"o", "DATIVE", "SINGULAR", "", "", "", "", ""},       {"um", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"e", "VOCATIVE", "SINGULAR", "", "", "", "", ""},     {"o", "ABLATIVE", "SINGULAR", "", "", "", "", ""},
    {"i", "NOMINATIVE", "PLURAL", "", "", "", "", ""},     {"orum", "GENITIVE", "PLURAL", "", "", "", "", ""},
    {"is", "DATIVE", "PLURAL", "", "", "", "", ""},        {"os", "ACCUSATIVE", "PLURAL", "", "", "", "", ""},
};
// The endings include the "or" of the lemma, so that the stem is the same in the nominative and in
// the other cases.
const Form kThirdDeclension[] = {
    {"or", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},     {"oris", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"ori", "DATIVE", "SINGULAR", "", "", "", "", ""},        {"orem", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"ore", "ABLATIVE", "SINGULAR", "", "", "", "", ""},      {"ores", "NOMINATIVE", "PLURAL", "", "", "", "", ""},
    {"orum", "GENITIVE", "PLURAL", "", "", "", "", ""},       {"oribus", "DATIVE", "PLURAL", "", "", "", "", ""},
};
// Form has no gender and the adjective paradigm leaves it empty, so the "us" and "a" rows differ
// in the word form alone.
const Form kAdjective[] = {
    {"us", "NOMINATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"ior", "NOMINATIVE", "SINGULAR", "", "", "", "", "COMPARATIVE"},
    {"issimus", "NOMINATIVE", "SINGULAR", "", "", "", "", "SUPERLATIVE"},
    {"a", "NOMINATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"um", "ACCUSATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"orum", "GENITIVE", "PLURAL", "", "", "", "", "POSITIVE"},
};
// The last two rows depend on the spelling of their mood: generate() writes "ADJ" as the later
// part of speech of a form whose mood starts with 'G'. A new mood with that initial would be
// caught too.
const Form kFirstConjugation[] = {
    {"o", "", "SINGULAR", "FIRST_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"as", "", "SINGULAR", "SECOND_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"at", "", "SINGULAR", "THIRD_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"amus", "", "PLURAL", "FIRST_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"atis", "", "PLURAL", "SECOND_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"ant", "", "PLURAL", "THIRD_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"abam", "", "SINGULAR", "FIRST_PERSON", "IMPERFECT", "INDICATIVE", "ACTIVE", ""},
    {"abat", "", "SINGULAR", "THIRD_PERSON", "IMPERFECT", "INDICATIVE", "ACTIVE", ""},
    {"avit", "", "SINGULAR", "THIRD_PERSON", "PERFECT", "INDICATIVE", "ACTIVE", ""},
    {"averunt", "", "PLURAL", "THIRD_PERSON", "PERFECT", "INDICATIVE", "ACTIVE", ""},
    {"avissent", "", "PLURAL", "THIRD_PERSON", "PLUPERFECT", "SUBJUNCTIVE", "ACTIVE", ""},
    {"etur", "", "SINGULAR", "THIRD_PERSON", "PRESENT", "SUBJUNCTIVE", "PASSIVE", ""},
    {"abitur", "", "SINGULAR", "THIRD_PERSON", "FUTURE", "INDICATIVE", "PASSIVE", ""},
    {"are", "", "", "", "PRESENT", "INFINITIVE", "ACTIVE", ""},
    {"andi", "GENITIVE", "", "", "", "GERUND", "", ""},
    {"andus", "NOMINATIVE", "SINGULAR", "", "", "GERUNDIVE", "PASSIVE", ""},
};

// A table of forms with the values shared by its lines. The size is kept beside the pointer
// because an array passed as a pointer loses its length.
struct Paradigm {
    const Form* forms;
    std::size_t size;
    // Added to the stem to make the lemma. In each paradigm here it equals the ending of the first
    // row, so the lemma is also its own first word form.
    const char* lemma_ending;
    const char* pos;
    const char* gender;
    const char* declension;
    // Also decides transitivity: generate() writes "TRANSITIVE" where this is not empty.
    const char* conjugation;
};

// Drawn with equal weight per paradigm, not per line. The tables hold 10, 10, 8, 6 and 16 rows, so
// a lemma takes 10 lines on average and 1,000,000 lines need about 100,000 lemmas.
const Paradigm kParadigms[] = {
    {kFirstDeclension, std::size(kFirstDeclension), "a", "N", "FEMININE", "1", ""},
    {kSecondDeclension, std::size(kSecondDeclension), "us", "N", "MASCULINE", "2", ""},
    {kThirdDeclension, std::size(kThirdDeclension), "or", "N", "MASCULINE", "3", ""},
    {kAdjective, std::size(kAdjective), "us", "ADJ", "", "", ""},
    {kFirstConjugation, std::size(kFirstConjugation), "o", "V", "", "", "1"},
};

// The digits of a base-25 number. The first one is the zero that pads short stems, so it must not
// be empty, or the stem loop would not end for small numbers. Reordering the list changes the
// generated stems.
const char* const kSyllables[] = {"ca", "mi", "lo", "re", "tu", "pa", "ne", "si", "vo", "de", "fla", "gri", "stu",
                                  "ter", "man", "con", "pro", "sal", "vi", "ru", "ba", "no", "le", "xi", "qua"};

// Writes `lines` lexicon lines; stores every word form in `forms` when asked.
inline void generate(const std::string& filename, std::size_t lines, std::vector<std::string>* forms) {
    std::FILE* out = std::fopen(filename.c_str(), "w");
    if (!out) {
        std::perror(filename.c_str());
        // Ends the whole program, so callers get no failure to check.
        std::exit(1);
    }
    // Made anew in each call, so that two calls with the same `lines` give the same forms.
    // lexicon_bench relies on this: it loads the file of one call and takes its queries from
    // another.
    XorShift rng;
    std::string buffer;
    std::size_t written = 0;
    std::size_t lemma_number = 0;
    const char* const authors[] = {"anna", "mark", "import", "lewis-short"};
    const char* const sources[] = {"LDT", "perseus", "whitaker", "ITTB"};
    while (written < lines) {
        const Paradigm& p = kParadigms[rng.below(std::size(kParadigms))];
        // Every lemma gets its own stem (the lemma number written in syllables),
        // so that homographs come from the paradigms, as in a real lexicon.
        ++lemma_number;
        std::string stem;
        // Lowest digit first, padded to at least four letters. Lemma 1 gives "mi", then "ca" as
        // padding: "mica". Lemma 30 gives 30 % 25 = 5, "pa", then 1, "mi": "pami".
        for (std::size_t n = lemma_number; n > 0 || stem.size() < 4; n /= std::size(kSyllables))
            stem += kSyllables[n % std::size(kSyllables)];
        const std::string lemma = stem + p.lemma_ending;
        // The second condition stops in the middle of a paradigm, so the file has exactly `lines`
        // lines and the last lemma may lack its later forms.
        for (std::size_t f = 0; f < p.size && written < lines; ++f) {
            const Form& form = p.forms[f];
            const std::string word_form = stem + form.ending;
            // True for about one line in twenty; the three source-set fields are then filled
            // together, otherwise all three stay empty.
            const bool with_sources = rng.below(20) == 0;
            char frequency[16];
            std::snprintf(frequency, sizeof frequency, "%zu", rng.below(500));
            // The order is the column order of the format. A braced list is evaluated from left to
            // right, so the random draws in it come in a fixed order; adding, removing or moving
            // one changes the lines that follow.
            const std::string fields[31] = {
                std::to_string(lemma_number),
                lemma,
                p.pos,
                std::to_string(lemma_number * 7 + 1),
                lemma,
                sources[rng.below(4)],
                p.pos,
                std::to_string(written + 100000),
                word_form,
                form.kase,
                form.degree,
                p.conjugation,
                p.declension,
                p.gender,
                form.mood,
                form.number,
                form.person,
                std::string(form.mood)[0] == 'G' ? "ADJ" : p.pos,
                "",
                form.tense,
                p.conjugation[0] ? "TRANSITIVE" : "",
                form.voice,
                with_sources ? word_form : "",
                with_sources ? lemma : "",
                with_sources ? p.pos : "",
                frequency,
                std::to_string(rng.below(40)),
                authors[rng.below(4)],
                authors[rng.below(4)],
                "",
                sources[rng.below(4)],
            };
            for (int i = 0; i < 31; ++i) {
                buffer += fields[i];
                // The separator is a tab and '#', written between fields only: 30 separators and
                // one newline per line.
                buffer += i < 30 ? "\t#" : "\n";
            }
            // Repeated forms are kept, one element per line, so the index in `forms` matches the
            // line when the vector starts empty.
            if (forms)
                forms->push_back(word_form);
            ++written;
            // Keeps memory at about 1 MiB plus one line, however large the file.
            if (buffer.size() > (1 << 20)) {
                std::fwrite(buffer.data(), 1, buffer.size(), out);
                buffer.clear();
            }
        }
    }
    // Writes what is left below the threshold; a small lexicon is written entirely here.
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fclose(out);
}

}  // namespace quillan::bench
