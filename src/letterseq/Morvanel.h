// The letter-sequence classifier: guesses the class of a word (in practice
// its part of speech) from letter n-gram log-probabilities kept per class.
// A word scores, for one class, the average over its letters (with a start
// mark "^" and an end mark "$") of the best available unigram to tetragram
// estimate; the class with the highest score wins, optionally only when that
// score clears the class's threshold ("quantil").
//
// The classifier holds no model data: the statistics live in the
// MorvanelDataType records that MarkovParser reads from the model index and
// init_ngrams_generic fills from the classes' n-gram files.
//
// Letter n-gram file of a class, as read here (the letter n-gram counter
// writes it; the root's name is not looked at, sections may be missing):
//
//   <ngrams>
//   <unigrams>
//   <entry char="A" occ="0.12" locc="-2.12" />          current character
//   </unigrams>
//   <bigrams>
//   <entry char="^">                                    previous character
//     <subentry char="A" occ="0.1" locc="-2.3" />       current character
//   </entry>
//   </bigrams>
//   <trigrams>
//   <entry string="^A">                                 two-character history
//     <subentry char="B" occ="0.5" locc="-0.69" />
//   </entry>
//   </trigrams>
//   <tetragrams> ... three-character histories ... </tetragrams>
//   </ngrams>
//
// Only "char", "string" and "locc" are read; an absent "locc" reads as 0.0,
// an absent "char" as the character 0, and a later entry for the same keys
// replaces an earlier one.
#pragma once

#include <glibmm/ustring.h>
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"

namespace quillan {

// Long-option names of the classifier's program (internal linkage, like the
// shared option names, so static initialisers may use them) and its log file.
const std::string OPTION_INPUT_LEMMA = "input_lemma";
const std::string OPTION_MODE = "mode";
const std::string OPTION_NGRAMS_DIRECTORY = "ngrams_filename";
const std::string OPTION_NOUN_THRESHOLD = "noun_threshold";
const std::string OPTION_ADJECTIVE_THRESHOLD = "adjective_threshold";
const std::string OPTION_ADVERB_THRESHOLD = "adverb_threshold";
const std::string OPTION_VERB_THRESHOLD = "verb_threshold";
const std::string OPTION_USE_THRESHOLDS = "use_threshold";
const std::string OPTION_MULTICLASS = "multiclass";
const std::string MORVANEL_LOGPATH = "morvanel.logs";

// A class score and the class's position in the class vector.
struct Entry {
    double prob;
    int index;
    Entry(double prob_arg, int index_arg) : prob(prob_arg), index(index_arg) {}
};

inline bool operator<(const Entry& a, const Entry& b) { return a.prob < b.prob; }

// Descending order: "b < a".
template <typename T>
bool preverseSort(const T& a, const T& b) {
    return b < a;
}

// A bounded list of entries kept in descending order; entries of equal score
// keep their order of insertion.
template <typename T>
class SizeQueue {
public:
    explicit SizeQueue(unsigned int maxsize) : m_maxsize(maxsize) {}
    virtual ~SizeQueue() = default;

    virtual void insert(T e) {
        if (m_vec.size() < m_maxsize) {
            m_vec.push_back(e);
        } else if (!m_vec.empty() && m_vec.back() < e) {
            m_vec.back() = e;
        } else {
            return;
        }
        std::stable_sort(m_vec.begin(), m_vec.end(), preverseSort<T>);
    }

    int size() const { return static_cast<int>(m_vec.size()); }
    // An index outside the list throws std::out_of_range.
    T at(int index) const { return m_vec.at(static_cast<std::size_t>(index)); }
    typename std::vector<T>::const_iterator begin() const { return m_vec.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_vec.end(); }
    void clear() { m_vec.clear(); }

private:
    std::vector<T> m_vec;
    unsigned int m_maxsize;
};

// Settings of the classifier's command-line driver. classify() reads
// xml_training_filename, mode, input_lemma, use_thresholds and multiclass;
// the other fields belong to the classifier's program.
struct MorvanelParams {
    std::string input_lemma;
    int mode = 0;
    std::string wordnet_directory;
    std::string ngrams_directory;
    int loglevel = 600;
    std::string output_filename;
    double adjective_threshold = -2.21717;
    double adverb_threshold = -1.96861;
    double verb_threshold = -2.27466;
    double noun_threshold = -2.56485;
    bool use_thresholds = false;
    std::string xml_training_filename;
    bool multiclass = false;
};

class Morvanel {
public:
    using UnigramMap = MorvanelDataType::UnigramMap;
    using BigramMap = MorvanelDataType::BigramMap;
    using NgramMap = MorvanelDataType::NgramMap;

    // The category "morvanel", writing to MORVANEL_LOGPATH (opened when the
    // first message is written: setup_deferred_logger); made when the library
    // is loaded. Per-word messages are written at DEBUG only.
    static log4cpp::Category& m_main_cat;

    Morvanel() = default;
    virtual ~Morvanel() = default;

    // For each record in order: prints "filename: " and its file name, reads
    // that n-gram file and adds its log-probabilities to the record's maps.
    // A missing or malformed file throws xmlpp::parse_error naming the file.
    void init_ngrams_generic(std::vector<MorvanelDataType*> morvanel_data_types);

    // Fills the four log-probability maps from the root of an n-gram file.
    void parse_XML(xmlpp::Element* prootElement, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                   NgramMap& map_trigrams, NgramMap& map_tetragrams);
    void parse_unigrams(xmlpp::Element* pElement, UnigramMap& map_unigrams);
    void parse_bigrams(xmlpp::Element* pchildElement, BigramMap& map_bigrams);
    void parse_ngrams(xmlpp::Element* pchildElement, NgramMap& ngrams_arg);

    // The score of `str` for one class: the mean over the marked, upper-cased
    // word of the best estimate per letter; -infinity when some letter has no
    // estimate. Writes the suffix boundary (a position of "^" + word + "$")
    // through `psuffix_boundary` when it is not null.
    double calc_probability(const Glib::ustring& str, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                            NgramMap& map_trigrams, NgramMap& map_tetragrams, int* psuffix_boundary);

    // The index of the first class with the highest finite score, or -1 when
    // no class has one or (with `use_thresholds`) that score is not above the
    // class's quantil. `stem` receives the word up to the winning class's
    // suffix boundary (the whole word when no boundary was found).
    int classify_lemma_generic(const Glib::ustring& lemma, bool use_thresholds,
                               std::vector<MorvanelDataType*>& vec_morvanel_data_types, Glib::ustring& stem);
    // The same class without the stem (no suffix boundary is looked for).
    // Both read the word once, a character at a time, for all the classes,
    // keeping only the last few characters: a long word costs no memory in
    // proportion to its length.
    int classify_lemma_generic(const Glib::ustring& lemma, bool use_thresholds,
                               std::vector<MorvanelDataType*>& vec_morvanel_data_types);

    // Appends to `results` (not cleared first) the index of the best class, and
    // that of the second best too when their scores differ by less than
    // `tolerance` relative to the best; nothing when no class qualifies.
    void classify_lemma_generic_multiclass(const Glib::ustring& lemma, bool use_thresholds,
                                           std::vector<MorvanelDataType*>& vec_morvanel_data_types,
                                           std::vector<int>& results, double tolerance);

    // The lower 2 % quantile of the class's scores over the scorable words of
    // the set (words holding "^" or "$" left out). Throws std::out_of_range
    // when no word of the set can be scored.
    double calculate_quantils_generic(MorvanelDataType* pmorvanel_data_type,
                                      const std::set<std::string>& set_training_data);

    // Mean and sample standard deviation of the words' lengths in code points
    // (0 for what cannot be computed from fewer than one or two words).
    void calculate_avg_std_deviation(MorvanelDataType* pmorvanel_data_type,
                                     const std::set<std::string>& set_training_data, double& avg,
                                     double& std_deviation);

    // The command-line driver: loads the model index and its n-gram files
    // (found as class_file_path of model_index.h finds them: in the working
    // folder, else beside the index);
    // mode 0 classifies params.input_lemma, mode 1 prints each class's quantil.
    void classify(const MorvanelParams& morvanel_params);

private:
    // classify_lemma_generic; the stem only when `stem` is not null.
    int classify_word(const Glib::ustring& lemma, bool use_thresholds,
                      std::vector<MorvanelDataType*>& vec_morvanel_data_types, Glib::ustring* stem);
};

}  // namespace quillan
