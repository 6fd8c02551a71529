// The classifier reads a word a character at a time, keeping only the last
// few: its scores, suffix boundaries and class decisions are those of the
// whole-word scoring kept below as the reference (the word upper-cased and
// marked in full, its n-grams looked up by position), for the shipped
// classes' words, words of other scripts and combining marks, text that is
// not UTF-8, and words long enough to be upper-cased in many pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "letterseq/Morvanel.h"
#include "letterseq/letter_score_table.h"
#include "letterseq/model_index.h"
#include "support/test_support.h"
#include "util/file_utils.h"
#include "util/unicode_utils.h"

namespace quillan {
namespace {

constexpr double NEG_INF = -std::numeric_limits<double>::infinity();

// ---- The reference: the word scored whole. ----

struct Marked {
    bool valid = false;
    std::vector<gunichar> chars;
    std::string bytes;
    std::vector<std::size_t> starts;
};

Marked mark(const Glib::ustring& str) {
    Marked word;
    if (!str.validate())
        return word;
    word.valid = true;
    word.chars.push_back('^');
    const std::string& raw = str.raw();
    if (is_ascii(raw)) {
        for (char c : raw)
            word.chars.push_back(c >= 'a' && c <= 'z' ? gunichar(c - 'a' + 'A') : gunichar(c));
    } else {
        for (gunichar c : str.uppercase())
            word.chars.push_back(c);
    }
    word.chars.push_back('$');
    for (gunichar c : word.chars) {
        word.starts.push_back(word.bytes.size());
        append_utf8(word.bytes, c);
    }
    word.starts.push_back(word.bytes.size());
    return word;
}

using Table = std::vector<std::array<double, 4>>;

int reference_boundary(const Table& table) {
    const int length = static_cast<int>(table.size());
    int boundary = 1;
    double last = 1.0;
    for (int r = length - 1; r >= 0; --r) {
        double sum = 0.0;
        int count = 0;
        for (double cell : table[static_cast<std::size_t>(r)]) {
            if (cell < 0.5) {
                sum += cell;
                ++count;
            }
        }
        const double mean = count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
        if (last < 0.5 && mean > 2 * last) {
            boundary = r + 2;
            break;
        }
        last = mean;
    }
    return boundary;
}

// From the class's maps.
double reference_maps(const Marked& word, MorvanelDataType& type, int* boundary) {
    if (!word.valid) {
        *boundary = 1;
        return NEG_INF;
    }
    const int length = static_cast<int>(word.chars.size());
    Table table(static_cast<std::size_t>(length), {1.0, 1.0, 1.0, 1.0});
    double total = 0.0;
    bool missing = false;
    for (int i = 0; i < length; ++i) {
        const gunichar c = word.chars[static_cast<std::size_t>(i)];
        double best = NEG_INF;
        auto unigram = type.map_unigrams.find(c);
        if (unigram != type.map_unigrams.end())
            best = unigram->second;
        if (i >= 1) {
            auto bigram = type.map_bigrams.find(c);
            if (bigram != type.map_bigrams.end() && bigram->second != nullptr) {
                auto value = bigram->second->find(word.chars[static_cast<std::size_t>(i - 1)]);
                if (value != bigram->second->end()) {
                    table[static_cast<std::size_t>(i - 1)][1] = value->second;
                    best = std::max(best, value->second);
                }
            }
        }
        auto longer = [&](MorvanelDataType::NgramMap& ngrams, int order) {
            if (i < order - 1)
                return;
            auto found = ngrams.find(c);
            if (found == ngrams.end() || found->second == nullptr)
                return;
            const std::size_t from = word.starts[static_cast<std::size_t>(i - order + 1)];
            const std::string_view history(word.bytes.data() + from, word.starts[static_cast<std::size_t>(i)] - from);
            auto value = found->second->find(history);
            if (value != found->second->end()) {
                table[static_cast<std::size_t>(i - order + 1)][static_cast<std::size_t>(order - 1)] = value->second;
                best = std::max(best, value->second);
            }
        };
        longer(type.map_trigrams, 3);
        longer(type.map_tetragrams, 4);
        if (best == NEG_INF)
            missing = true;
        else
            total += best;
    }
    *boundary = reference_boundary(table);
    return missing ? NEG_INF : total / length;
}

// From the class's score table.
double reference_table(const Marked& word, const LetterScoreTable& scores, int* boundary) {
    if (!word.valid) {
        *boundary = 1;
        return NEG_INF;
    }
    using Letter = LetterScoreTable::Letter;
    const int length = static_cast<int>(word.chars.size());
    std::vector<Letter> letters;
    for (gunichar c : word.chars)
        letters.push_back(scores.letter(c));
    Table table(static_cast<std::size_t>(length), {1.0, 1.0, 1.0, 1.0});
    double total = 0.0;
    bool missing = false;
    for (int i = 0; i < length; ++i) {
        const Letter c = letters[static_cast<std::size_t>(i)];
        double best = NEG_INF;
        if (const double* unigram = scores.unigram(c))
            best = *unigram;
        auto take = [&](const double* value, int order) {
            if (value == nullptr)
                return;
            table[static_cast<std::size_t>(i - order + 1)][static_cast<std::size_t>(order - 1)] = *value;
            best = std::max(best, *value);
        };
        const Letter* at = letters.data() + i;
        if (i >= 1)
            take(scores.bigram(c, at[-1]), 2);
        if (i >= 2)
            take(scores.trigram(c, at[-2], at[-1]), 3);
        if (i >= 3)
            take(scores.tetragram(c, at[-3], at[-2], at[-1]), 4);
        if (best == NEG_INF)
            missing = true;
        else
            total += best;
    }
    *boundary = reference_boundary(table);
    return missing ? NEG_INF : total / length;
}

// The class decision (classify_lemma_generic without thresholds) and stem.
int reference_class(const Glib::ustring& word, const std::vector<MorvanelDataType*>& types, Glib::ustring& stem) {
    const Marked marked = mark(word);
    int best = -1;
    double best_score = NEG_INF;
    for (std::size_t i = 0; i < types.size(); ++i) {
        int boundary = 1;
        const double score = types[i]->score_table ? reference_table(marked, *types[i]->score_table, &boundary)
                                                   : reference_maps(marked, *types[i], &boundary);
        if (score != NEG_INF && (best == -1 || score > best_score)) {
            best = static_cast<int>(i);
            best_score = score;
            const auto stem_length = static_cast<Glib::ustring::size_type>(boundary - 1);
            stem = boundary <= 1 || stem_length >= word.size() ? word : word.substr(0, stem_length);
        }
    }
    return best;
}

// ---- The words. ----

std::string folder() { return test::source_dir() + "/data/demo/markov"; }

std::vector<std::string> test_words() {
    std::vector<std::string> words = {
        "", "A", "amo", "\xC3\xA6quus", "\xC3\x86QUUS", "ma\xC3\xB1" "ana", "x-y", "^amo$", "AMARE",
        "\xE2\x82\xAC" "uro", std::string("do\xff", 3), "stra\xC3\x9F" "e", "\xEF\xAC\x81nis",  // sharp s, "fi" ligature
        "\xC5\x89" "a",                                          // n preceded by apostrophe: two letters upper-cased
        "\xE1\xBE\xB3\xCC\x81\xCC\x80" "a",                      // alpha with ypogegrammeni, then two marks
        "a\xCD\x85\xCC\x81\xCC\x80" "b",                         // a lone ypogegrammeni before two marks
        "\xC7\x85" "ur", "\xC4\xB1" "ra",                        // title-case DZ, dotless i
        "e\xCC\x81" "tude", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", "\xD0\xBC\xD0\xB8\xD1\x80"};
    const std::size_t made_up = words.size();
    for (const char* name : {"NN", "V", "ADJ", "ADV"}) {
        std::vector<std::string> list;
        read_file_contents_vector_arg(folder() + "/" + name + ".words.txt", list);
        words.insert(words.end(), list.begin(), list.end());
    }
    // Long words: Latin words run together (scorable, with suffix
    // boundaries), and the same with letters of other scripts, marks and
    // special upper cases among them, so that pieces of the upper-casing end
    // everywhere, also amid marks.
    std::mt19937 random(7);
    const std::vector<std::string> odd = {"\xCD\x85", "\xCC\x81", "\xCC\x80", "\xC3\x9F", "\xC5\x89", "\xEF\xAC\x81",
                                          "\xC3\xA6", "\xCE\xBB", "\xE2\x82\xAC", "\xC7\x85", "\xE1\xBE\xB3"};
    const std::size_t latin = words.size();
    for (std::size_t target : {5000u, 9000u, 30000u, 200000u}) {
        std::string plain, mixed;
        while (plain.size() < target) {
            const std::string& w = words[made_up + random() % (latin - made_up)];
            plain += w;
            mixed += w;
            if (random() % 3 == 0)
                mixed += odd[random() % odd.size()];
            if (random() % 50 == 0)
                mixed += "\xCD\x85\xCC\x81\xCC\x80\xCC\x81";
        }
        words.push_back(plain);
        words.push_back(mixed);
    }
    // A ypogegrammeni and the marks after it at every offset of the word,
    // wherever a piece of the upper-casing would end.
    for (int shift = 0; shift < 9; ++shift) {
        std::string word(static_cast<std::size_t>(shift), 'a');
        while (word.size() < 20000)
            word += "\xE1\xBE\xB3\xCD\x85\xCC\x81\xCC\x80";
        words.push_back(word);
    }
    words.push_back(std::string(300000, 'a'));
    std::string marks_only;
    for (int i = 0; i < 5000; ++i)
        marks_only += i % 7 == 0 ? "\xCD\x85" : "\xCC\x81";
    words.push_back("a" + marks_only + "b");
    return words;
}

std::string attribute_text(gunichar c) {
    std::string text;
    append_utf8(text, c);
    if (text == "&")
        return "&amp;";
    if (text == "<")
        return "&lt;";
    if (text == "\"")
        return "&quot;";
    return text;
}

// The n-gram file of a class that has an estimate for every character the
// words upper-case to, so that their scores are finite and tell one
// upper-casing from another; with bigrams of the characters that are not
// ASCII, so that their rows count in the suffix boundary.
std::string all_letters_file(const std::vector<std::string>& words) {
    std::set<gunichar> letters;
    std::set<std::pair<gunichar, gunichar>> pairs;
    for (const std::string& w : words) {
        const Marked marked = mark(Glib::ustring(w));
        for (std::size_t i = 0; i < marked.chars.size(); ++i) {
            letters.insert(marked.chars[i]);
            if (i > 0 && (marked.chars[i] > 127 || marked.chars[i - 1] > 127))
                pairs.emplace(marked.chars[i - 1], marked.chars[i]);
        }
    }
    std::string xml = "<ngrams><unigrams>";
    for (gunichar c : letters)
        xml += "<entry char=\"" + attribute_text(c) + "\" locc=\"" + std::to_string(-2.0 - (c % 13) * 0.1) + "\"/>";
    xml += "</unigrams><bigrams>";
    for (const auto& pair : pairs)
        xml += "<entry char=\"" + attribute_text(pair.first) + "\"><subentry char=\"" + attribute_text(pair.second) +
               "\" locc=\"" + std::to_string(-0.5 - ((pair.first * 31 + pair.second) % 7) * 0.2) + "\"/></entry>";
    return xml + "</bigrams></ngrams>";
}

struct ShippedModel : ::testing::Test {
    static void SetUpTestSuite() {
        words = new std::vector<std::string>(test_words());
        dir = new test::TempDir;
        all_letters = new MorvanelDataType;
        all_letters->name = "ALL";
        all_letters->filename = dir->write("ALL.ngrams.xml", all_letters_file(*words));
        testing::internal::CaptureStdout();
        model = new LetterSequenceModel(folder() + "/la_markov.xml");
        Morvanel().init_ngrams_generic({all_letters});
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        delete model;
        delete all_letters;
        delete dir;
        delete words;
    }
    // The shipped classes, and the same with the class of all letters.
    static std::vector<std::vector<MorvanelDataType*>> class_sets() {
        std::vector<MorvanelDataType*> more = model->classes;
        more.push_back(all_letters);
        return {model->classes, more};
    }
    static LetterSequenceModel* model;
    static MorvanelDataType* all_letters;
    static test::TempDir* dir;
    static std::vector<std::string>* words;
};

LetterSequenceModel* ShippedModel::model = nullptr;
MorvanelDataType* ShippedModel::all_letters = nullptr;
test::TempDir* ShippedModel::dir = nullptr;
std::vector<std::string>* ShippedModel::words = nullptr;

TEST_F(ShippedModel, ScoresAndBoundariesFromTheMapsAreThoseOfTheWholeWord) {
    ASSERT_EQ(model->classes.size(), 4u);
    ASSERT_GT(words->size(), 1000u);
    ASSERT_TRUE(all_letters->score_table);
    Morvanel classifier;
    const std::vector<MorvanelDataType*> classes = class_sets()[1];
    std::size_t finite = 0;
    for (const std::string& w : *words) {
        const Glib::ustring word(w);
        const Marked marked = mark(word);
        for (MorvanelDataType* type : classes) {
            int expected_boundary = 0, boundary = 0;
            const double expected = reference_maps(marked, *type, &expected_boundary);
            const double score = classifier.calc_probability(word, type->map_unigrams, type->map_bigrams,
                                                             type->map_trigrams, type->map_tetragrams, &boundary);
            EXPECT_EQ(score, expected) << type->name << " " << w.substr(0, 80) << " (" << w.size() << " bytes)";
            EXPECT_EQ(boundary, expected_boundary) << type->name << " " << w.substr(0, 80);
            if (expected != NEG_INF && w.size() > 1000)
                ++finite;
        }
    }
    // The long words have scores, not only -infinity.
    EXPECT_GE(finite, 25u);
}

// Class and stem, with the score tables; and the form as it is gets the
// class of its upper-cased form, which the engine once asked for.
TEST_F(ShippedModel, ClassesAndStemsFromTheTablesAreThoseOfTheWholeWord) {
    Morvanel classifier;
    for (std::vector<MorvanelDataType*> classes : class_sets()) {
        for (const std::string& w : *words) {
            const Glib::ustring word(w);
            const std::string shown = w.substr(0, 80) + " (" + std::to_string(classes.size()) + " classes)";
            Glib::ustring expected_stem, stem;
            const int expected = reference_class(word, classes, expected_stem);
            EXPECT_EQ(classifier.classify_lemma_generic(word, false, classes, stem), expected) << shown;
            EXPECT_EQ(stem.raw(), expected_stem.raw()) << shown;
            EXPECT_EQ(classifier.classify_lemma_generic(word, false, classes), expected) << shown;
            if (word.validate()) {
                Glib::ustring upper_stem;
                EXPECT_EQ(reference_class(word.uppercase(), classes, upper_stem), expected) << shown;
            }
        }
    }
}

}  // namespace
}  // namespace quillan
