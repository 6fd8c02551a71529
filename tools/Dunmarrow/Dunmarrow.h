// Evaluation of the letter-sequence classifier on the four open parts of
// speech: every word of the lists adj.txt, adv.txt, noun.txt and verb.txt of
// an evaluation directory (one word a line) is classified, and the answers are
// compared with the list the word came from.
//
// The classes of the model index are tied to the lists by their position in
// the index: class 1 is taken as noun, 2 as verb, 3 as adjective and 4 as
// adverb, whatever their names; an answer of class 0 is not counted, and any
// other answer (undecided included) counts as an error predicted "unknown".
#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "letterseq/Morvanel.h"
#include "letterseq/model_index.h"

namespace quillan {

const std::string OPTION_EVALUATION_DIRECTORY = "evaluation_directory";
const std::string OPTION_TRAINING_DIRECTORY = "training_directory";

struct DunmarrowParams {
    // Holds adj.txt, adv.txt, noun.txt and verb.txt.
    std::string evaluation_directory;
    // Printed, not otherwise used.
    std::string training_directory;
    // The letter-sequence model index; the classes' n-gram files are loaded.
    std::string xml_markov_filename;
    std::string output_filename;
    int verbose = 600;
};

// The part of speech the evaluation takes class `ipos` for: 1 "noun",
// 2 "verb", 3 "adj", 4 "adv", any other number "unknown".
std::string ipos_to_pos(int ipos);

// The answers for the words of one list.
struct DunmarrowTargetCount {
    std::string target;    // "adj", "adv", "noun" or "verb"
    int correct = 0;
    int errors = 0;
    int not_counted = 0;   // answered class 0
};

struct DunmarrowResult {
    std::vector<DunmarrowTargetCount> targets;  // in the order adj, adv, noun, verb
    int correct = 0;
    int errors = 0;
    // correct / (correct + errors); not a number when no word was counted.
    double accuracy() const;
};

class Dunmarrow {
public:
    Dunmarrow() = default;
    virtual ~Dunmarrow() = default;

    // Prints "training directory: ", loads the model, and for every word of
    // the lists adj, adv, noun and verb (in that order) prints "word: ",
    // "ipos: " with the answer and, unless it is class 0, "actual pos: " with
    // its part of speech and, when wrong, "word: <word>predicted: <pos>
    // target: <list>"; finally "accuracy: " with correct / (correct + errors).
    // The counts stay in last_result(). False, after one line to `messages`,
    // when a list cannot be read (checked before anything is classified) or
    // the index or an n-gram file cannot be read.
    bool evaluate(const DunmarrowParams& params, std::ostream& out = std::cout, std::ostream& messages = std::cerr);

    // Classifies every word of each class's eval_filename list and prints
    // "accuracy: " with the share of words no class could score (answer -1)
    // among all words classified: the line keeps the name the evaluation
    // reports have always given it, although the figure is an undecided
    // rate. Fails as evaluate does.
    bool evaluate_generic(const DunmarrowParams& params, std::ostream& out = std::cout,
                          std::ostream& messages = std::cerr);

    // The counts of the last evaluate.
    const DunmarrowResult& last_result() const { return m_result; }

private:
    // Reads the model index and loads every class's n-gram file.
    void load_model(const std::string& xml_markov_filename);
    // The work of evaluate and evaluate_generic; they throw what is reported.
    void evaluate_lists(const DunmarrowParams& params, std::ostream& out);
    void evaluate_class_lists(const DunmarrowParams& params, std::ostream& out);

    DunmarrowResult m_result;

    // The class records (with their header) of the last model loaded.
    std::unique_ptr<ModelIndex> m_index;
    Morvanel m_morvanel;
};

}  // namespace quillan
