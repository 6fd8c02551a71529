// k-fold cross-validation of the letter-sequence classifier. The words of the
// classes of a model index (each class's source, a word list or a WordNet data
// file; a word read for two classes belongs to the first) are shuffled and dealt
// into k partitions. Fold k counts the letter n-grams of the words outside
// partition k into their classes, writes the classes' n-gram files, loads them
// and classifies the words of partition k; an answer is right when it is the
// word's own class.
//
// The shuffle uses rand() from the state srand(1) gives (the state of a fresh
// process), so equal inputs give equal partitions on every run.
#pragma once

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace quillan {

const std::string OPTION_CROSS_VALIDATION_DIRECTORY = "cross_eval_directory";
const std::string OPTION_NUM_PARTITIONS = "num_partitions";

struct DrevanthParams {
    // The letter-sequence model index.
    std::string xml_markov_filename;
    // Where each fold's n-gram files go ("fold<k>.class<i>.ngrams.xml"); made
    // when missing. Empty: a private temporary directory, removed afterwards.
    std::string cross_eval_directory;
    std::string output_filename;
    // The number of partitions and folds; at least 1.
    int num_partitions = -1;
    int verbose = 600;
};

struct DrevanthCount {
    int correct = 0;
    int total = 0;
    // correct / total; not a number when total is 0.
    double accuracy() const;
};

struct DrevanthFold {
    DrevanthCount all;
    std::vector<DrevanthCount> classes;  // in index order
};

struct DrevanthResult {
    std::vector<std::string> class_names;        // in index order
    std::vector<std::set<std::string>> partitions;
    std::vector<DrevanthFold> folds;
    DrevanthCount all;                           // every fold's answers together
};

class Drevanth {
public:
    Drevanth() = default;
    virtual ~Drevanth() = default;

    // Runs the cross-validation and prints, per fold, "fold <k> accuracy: "
    // with the share of right answers and "(<right>/<words>)", a line per class
    // "fold <k> class <name>: ...", and at the end "all folds accuracy: ...";
    // the partitions and counts stay in last_result(). False, after one line
    // to `messages`, when num_partitions is below 1 or above the number of
    // words, the index or a word list cannot be read, or a fold file cannot be
    // written.
    bool cross_validate(DrevanthParams params, std::ostream& out = std::cout, std::ostream& messages = std::cerr);

    const DrevanthResult& last_result() const { return m_result; }

private:
    // cross_validate's work; throws what it reports.
    void run_folds(const DrevanthParams& params, std::ostream& out);

    DrevanthResult m_result;
};

}  // namespace quillan
