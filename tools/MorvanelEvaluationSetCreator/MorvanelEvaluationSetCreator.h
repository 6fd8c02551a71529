// Draws the evaluation word lists of a letter-sequence model: for every class
// of the model index, a random choice of words that belong to that class
// alone, written as the class's eval_filename (one word a line, ascending).
//
// The draws use rand() from the state srand(1) gives (the state of a fresh
// process), so equal inputs give equal lists on every run.
#pragma once

#include <log4cpp/Category.hh>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace quillan {

const std::string OPTION_NUMBER_EXAMPLES = "number_examples";
// Words drawn per class when -n is not given.
constexpr int DEFAULT_NUMBER_EXAMPLES = 1000;

struct MorvanelEvaluationSetCreatorParams {
    // Words per class.
    int number_examples = DEFAULT_NUMBER_EXAMPLES;
    // Used only by the WordNet-only operation.
    std::string wordnet_directory;
    std::string output_directory;
    // The letter-sequence model index.
    std::string xml_markov_filename;
    int verbose = 600;
};

class MorvanelEvaluationSetCreator {
public:
    // Category "logs/morvanel_evaluation_set_creator.log", writing to the file
    // morvanel_evaluation_set_creator.log of the log directory.
    static log4cpp::Category& m_main_cat;

    MorvanelEvaluationSetCreator() = default;
    virtual ~MorvanelEvaluationSetCreator() = default;

    // For each class of the index, in order: its candidates are the words of
    // its source (a WordNet data file when source_data_type is "wordnet",
    // else the trimmed non-empty lines of a word list); prints number_examples
    // on a line, draws that many words found in no other class's candidates
    // and writes them to the class's eval_filename. False, after one line to
    // `messages`, when the index or a source cannot be read, an evaluation
    // list is not named, would overwrite an input or another list (checked
    // before anything is written) or cannot be written.
    bool create_evaluation_set_generic(const MorvanelEvaluationSetCreatorParams& params,
                                       std::ostream& messages = std::cerr);

    // The same over the four WordNet data files of wordnet_directory, seeded
    // with the time: noun.txt, verb.txt, adj.txt and adv.txt in output_directory.
    bool create_evaluation_set(const MorvanelEvaluationSetCreatorParams& params, std::ostream& messages = std::cerr);

    // Draws words from `candidates` into `selected` until it holds `n` words
    // or every candidate was drawn: each draw takes the word at rand() modulo
    // the number of words left of the ascending list out of that list, and
    // keeps it unless one of the `others` sets holds it. A draw costs O(log N).
    void select(int n, const std::set<std::string>& candidates, std::set<std::string>& selected,
                const std::vector<std::set<std::string>*>& others);

    // Writes the words, ascending, one a line, replacing the file. Throws
    // std::runtime_error when it cannot be written.
    void export_set(const std::string& filename, const std::set<std::string>& words);

private:
    // The work of the two operations; they throw what is reported.
    void draw_class_lists(const MorvanelEvaluationSetCreatorParams& params);
    void draw_wordnet_lists(const MorvanelEvaluationSetCreatorParams& params);
};

}  // namespace quillan
