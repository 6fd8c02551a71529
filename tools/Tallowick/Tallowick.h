// The letter n-gram counter: turns the word lists of a letter-sequence model
// index into one letter n-gram file per class, the statistics the classifier
// (letterseq/Morvanel.h) scores words with.
//
// Counting a word: the word is upper-cased (ASCII letters) and, with the
// letters-only filter, every byte that is not an ASCII letter or '-' is passed
// over. '^' stands before the first letter and '$' after the last; a word adds
// one '^' unigram, a unigram per letter and for '$', a bigram per letter and
// for '$' (from '^' for the first), a trigram from the second letter on and a
// tetragram from the third on. A character is one byte of the UTF-8 text,
// widened as a signed byte.
//
// The n-gram file of a class (every element on a line of its own):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <ngrams>
//   <unigrams>
//   <entry char="A" occ="0.25" locc="-1.38629" />     count / all unigram counts
//   </unigrams>
//   <bigrams>
//   <entry char="^">                                  previous character
//     <subentry char="A" occ="1" locc="0" />          count / counts after '^'
//   </entry>
//   </bigrams>
//   <trigrams>
//   <entry string="^A">                               two-character history
//     <subentry char="B" occ="1" locc="0" />          count / counts after "^A"
//   </entry>
//   </trigrams>
//   <tetragrams> ... three-character histories ... </tetragrams>
//   </ngrams>
//
// Keys in ascending byte order; "occ" is the relative frequency and "locc" its
// natural logarithm, both written as an output stream writes a double. A
// character of 128 or above (counted only with the letters-only filter off) is
// written as the code point of that byte value; every character is escaped
// for XML.
#pragma once

#include <glibmm/ustring.h>
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "letterseq/MorvanelDataType.h"

namespace quillan {

const std::string OPTION_LEXICON_INPUT_DIRECTORY = "lexicon_input_directory";
const std::string OPTION_NGRAM_OUTPUT_FILENAME = "ngram_output_filename";

struct TallowickParams {
    std::string lexicon_input_directory;
    // When set, the counter also writes the classifier's model index there: a
    // copy of the index read in which every class's "filename" names the
    // n-gram file just written for it.
    std::string output_filename;
    // Words that word-list classes leave out (one a line); "" for none.
    std::string ignore_list_filename;
    // The letter-sequence model index naming each class's sources and outputs.
    std::string xml_markov_filename;
    int verbose = 600;
    // Leave out the evaluation words (WordNet classes) and write each class's
    // training_ignore_filename instead of its dest_filename.
    bool eval_mode = false;
};

class Tallowick {
public:
    using UnigramCounts = MorvanelDataType::TrainUnigramMap;
    using BigramCounts = MorvanelDataType::TrainBigramMap;
    using NgramCounts = MorvanelDataType::TrainNgramMap;

    // The category "tallowick", writing to logs/tallowick.log; made when the
    // program starts.
    static log4cpp::Category& m_main_cat;

    Tallowick() = default;
    virtual ~Tallowick() = default;

    // Reads the model index and writes every class's n-gram file, class by
    // class in index order (and, with output_filename, the model index naming
    // them). Every word is counted upper-cased and letters only, whatever the
    // index's root says. Word-list classes skip blank lines, lines holding '^'
    // or '$' and the words of the ignore list; WordNet classes
    // (source_data_type "wordnet") skip, in evaluation mode, the evaluation
    // words of their own class and of the classes before them.
    // False, after one line to `messages`, when the index cannot be read, an
    // input cannot be read, an output would overwrite an input or another
    // output (all checked before anything is written) or cannot be written.
    bool count_ngrams_generic(const TallowickParams& params, std::ostream& messages = std::cerr);

    // Counts the n-grams of one word into the four count maps of `type`.
    void count_ngrams_generic(const Glib::ustring& word, bool upper, bool only_alphabetic, MorvanelDataType* type);

    // Add 1 to one count, creating the entry (and the inner map) first.
    void add_unigram_generic(unsigned int ch, UnigramCounts& map_unigrams);
    void add_bigram_generic(unsigned int previous, unsigned int ch, BigramCounts& map_bigrams);
    void add_ngram(const Glib::ustring& history, unsigned int ch, NgramCounts& map_ngrams);

    // Writes the n-gram file of one class. While writing the unigrams it
    // prints "it->second: " and each count, then "total_chars: " and their sum
    // to standard output; for each bigram history its running number, "key: "
    // and the character, and "pmap_char_int: " with the inner map's address.
    void export_all_generic(std::ostream& out, MorvanelDataType* type);
    // export_all_generic into the file, replacing it; throws std::runtime_error
    // naming the file when it cannot be written.
    void export_file(const std::string& filename, MorvanelDataType* type);
    void export_unigrams_generic(std::ostream& out, const UnigramCounts& map_unigrams);
    void export_bigrams_generic(std::ostream& out, const BigramCounts& map_bigrams);
    void export_ngrams(std::ostream& out, const NgramCounts& map_ngrams, const std::string& name);

    // Free every inner map and empty the outer map.
    void delete_bigrams_generic(BigramCounts& map_bigrams);
    void delete_ngrams(NgramCounts& map_ngrams);
    // Empties all four count maps of a class.
    void delete_all_generic(MorvanelDataType* type);

    // The same groups as a libxml++ element tree: a child "unigrams",
    // "bigrams" or `name` of `parent` holding one "entry" per key ("char" or
    // "string"); unigram entries carry "occ" and "locc", the others one
    // "subentry" per next character with "char", "occ" and "locc". The bigram
    // form prints "pmap_char_int: " and each inner map's address.
    void create_unigrams_xmldom(xmlpp::Element* parent, const UnigramCounts& map_unigrams);
    void create_bigrams_xmldom(xmlpp::Element* parent, const BigramCounts& map_bigrams);
    void create_ngrams_xmldom(xmlpp::Element* parent, const NgramCounts& map_ngrams, const std::string& name);

private:
    // count_ngrams_generic's work; throws what it reports.
    void count_classes(const TallowickParams& params);
};

// True when the `count` bytes of `str` from `start` equal the `count` bytes of
// `text` from `index`; false when either range leaves its string.
bool region_matches(std::string& str, std::string& text, int start, int index, int count);
// True when some string of `list` ends at byte `pos` of `str`.
bool matches_any(std::string& str, std::vector<std::string>& list, int pos);

}  // namespace quillan
