// One class of the letter-sequence model: its name, its files, its score
// threshold, the letter log-probabilities the classifier scores with and the
// letter counts the n-gram counter fills.
#pragma once

#include <glibmm/ustring.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "letterseq/vmap.h"

namespace quillan {

class LetterScoreTable;

// Orders histories by their UTF-8 bytes. Glib::ustring's own operator< collates
// by the locale, which is slow in the counting loop and need not be byte order.
// Histories are also looked up by their bytes alone, without making a string.
// They are a few bytes long: compared here byte by byte (unsigned, then the
// shorter first, as std::string orders them) rather than through a library
// call apiece.
struct ByteOrderLess {
    using is_transparent = void;
    static bool less(std::string_view a, std::string_view b) {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char x = static_cast<unsigned char>(a[i]);
            const unsigned char y = static_cast<unsigned char>(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
    bool operator()(const Glib::ustring& a, const Glib::ustring& b) const { return less(a.raw(), b.raw()); }
    bool operator()(const Glib::ustring& a, std::string_view b) const { return less(a.raw(), b); }
    bool operator()(std::string_view a, const Glib::ustring& b) const { return less(a, b.raw()); }
};

class MorvanelDataType {
public:
    // Log-probability tables, keyed by the current character first.
    using UnigramMap = std::map<gunichar, double>;
    // current character -> previous character -> log-probability
    using BigramMap = std::map<gunichar, std::map<gunichar, double>*>;
    // history (two or three characters) -> log-probability, in byte order
    using HistoryLogProbMap = std::map<Glib::ustring, double, ByteOrderLess>;
    // current character -> history -> log-probability
    using NgramMap = vmap<gunichar, HistoryLogProbMap*>;

    // Count tables, keyed by the history first.
    using TrainUnigramMap = std::map<gunichar, int>;
    // previous character -> current character -> count
    using TrainBigramMap = std::map<gunichar, std::map<gunichar, int>*>;
    // history -> current character -> count, histories in byte order
    using TrainNgramMap = std::map<Glib::ustring, std::map<gunichar, int>*, ByteOrderLess>;

    static constexpr int NGRAM_BUCKETS = 30;

    MorvanelDataType();
    // Frees every inner map still held by the eight tables.
    ~MorvanelDataType();

    // A record owns the inner maps of its tables: copying would share them.
    MorvanelDataType(const MorvanelDataType&) = delete;
    MorvanelDataType& operator=(const MorvanelDataType&) = delete;

    // With thresholds in use, a word belongs to the class only when its score
    // is above this value.
    double quantil = 1.0;
    std::string name;
    // The class's letter n-gram file, loaded by the classifier.
    std::string filename;
    // The class's word list (one word a line), or a WordNet data file.
    std::string source_filename;
    // Where the n-gram counter writes the class's n-gram file.
    std::string destination_filename;
    // The counter's output file in evaluation mode.
    std::string training_ignore_filename;
    // The class's evaluation word list.
    std::string eval_filename;
    // "wordnet" when source_filename is a WordNet data file.
    std::string source_data_type;

    UnigramMap map_unigrams;
    BigramMap map_bigrams;
    NgramMap map_trigrams;
    NgramMap map_tetragrams;

    // The four log-probability maps laid out for scoring
    // (letterseq/letter_score_table.h); Morvanel::init_ngrams_generic makes it
    // when it has read the class's n-gram file, and the classifier scores
    // with it when it is there, with the maps otherwise. Whoever changes the
    // maps after that makes it anew (or resets it).
    std::unique_ptr<LetterScoreTable> score_table;

    TrainUnigramMap map_train_unigrams;
    TrainBigramMap map_train_bigrams;
    TrainNgramMap map_train_trigrams;
    TrainNgramMap map_train_tetragrams;
};

}  // namespace quillan
