/*
 * Scores a letter-sequence classifier by running word lists through it and tallying the answers.
 * Both public entry points hand their work to a wrapper that turns a thrown standard exception
 * into one message and a false return, so the workers simply throw. Each worker loads the model
 * before it takes the class records, because those records belong to the index that loading
 * replaces. One worker compares answers with the list a word came from; the other measures how
 * often no class could answer.
 */
#include "Dunmarrow.h"

#include <limits>
#include <stdexcept>

#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

std::string ipos_to_pos(int ipos) {
    switch (ipos) {
    case 1:
        return "noun";
    case 2:
        return "verb";
    case 3:
        return "adj";
    case 4:
        return "adv";
    default:
        return "unknown";
    }
}

double DunmarrowResult::accuracy() const {
    if (correct + errors == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // The casts keep the fraction: 3 correct and 1 error give 0.75, where integer division would
    // give 0.
    return static_cast<double>(correct) / static_cast<double>(correct + errors);
}

void Dunmarrow::load_model(const std::string& xml_markov_filename) {
    // Replacing the index destroys the previous one, so record pointers taken before this call
    // must not be used after it.
    m_index = std::make_unique<ModelIndex>(xml_markov_filename);
    m_morvanel.init_ngrams_generic(m_index->records());
}

namespace {

void require_list(const std::string& filename) {
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        throw std::runtime_error("evaluation list " + filename + ": " + problem);
}

// Runs one of the evaluations, turning what it throws into one message line.
template <typename Work>
bool reported(std::ostream& messages, Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        messages << "Dunmarrow: " << e.what() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

bool Dunmarrow::evaluate(const DunmarrowParams& params, std::ostream& out, std::ostream& messages) {
    return reported(messages, [&] { evaluate_lists(params, out); });
}

bool Dunmarrow::evaluate_generic(const DunmarrowParams& params, std::ostream& out, std::ostream& messages) {
    return reported(messages, [&] { evaluate_class_lists(params, out); });
}

void Dunmarrow::evaluate_lists(const DunmarrowParams& params, std::ostream& out) {
    // Cleared before anything can throw, so a failed run does not leave an earlier run's counts
    // behind.
    m_result = DunmarrowResult();
    DunmarrowResult& result = m_result;
    std::vector<std::string> list_files;
    for (const char* target : {"adj", "adv", "noun", "verb"}) {
        const std::string filename = params.evaluation_directory + "/" + target + ".txt";
        require_list(filename);
        list_files.push_back(filename);
        DunmarrowTargetCount count;
        count.target = target;
        result.targets.push_back(count);
    }

    out << "training directory: " << params.training_directory << std::endl;
    load_model(params.xml_markov_filename);
    std::vector<MorvanelDataType*> classes = m_index->records();

    for (std::size_t t = 0; t < list_files.size(); ++t) {
        // Entry t of both vectors was added in the same pass above, and targets no longer grows,
        // so this reference stays valid.
        DunmarrowTargetCount& count = result.targets[t];
        std::vector<std::string> words;
        read_file_contents_vector_arg(list_files[t], words);
        for (const std::string& word : words) {
            out << "word: " << word << "\n";
            Glib::ustring stem;
            const int ipos = m_morvanel.classify_lemma_generic(Glib::ustring(word), false, classes, stem);
            out << "ipos: " << ipos << "\n";
            // Class 0 stays out of both sides of the ratio: 6 right, 2 wrong and 2 of class 0 give
            // 6 / 8 = 0.75.
            if (ipos == 0) {
                ++count.not_counted;
                continue;
            }
            const std::string pos = ipos_to_pos(ipos);
            out << "actual pos: " << pos << "\n";
            if (pos == count.target) {
                ++count.correct;
            } else {
                out << "word: " << word << "predicted: " << pos << " target: " << count.target << "\n";
                ++count.errors;
            }
        }
        // Summing counts weights the lists by length: 9 of 10 and 10 of 90 give 19 / 100 = 0.19,
        // not the mean of the two rates.
        result.correct += count.correct;
        result.errors += count.errors;
    }
    out << "accuracy: " << convert_to_string(result.accuracy()) << std::endl;
}

// Leaves m_result alone, so last_result() still describes the last call of evaluate.
void Dunmarrow::evaluate_class_lists(const DunmarrowParams& params, std::ostream& out) {
    load_model(params.xml_markov_filename);
    std::vector<MorvanelDataType*> classes = m_index->records();
    for (MorvanelDataType* type : classes)
        require_list(type->eval_filename);
    long long undecided = 0;
    long long answers = 0;
    for (MorvanelDataType* type : classes) {
        std::vector<std::string> words;
        read_file_contents_vector_arg(type->eval_filename, words);
        for (const std::string& word : words) {
            Glib::ustring stem;
            // Only -1 is counted; an answer that names another class than the list's own passes
            // unnoticed. With 3 answers of -1 among 12 words the printed rate is 0.25.
            if (m_morvanel.classify_lemma_generic(Glib::ustring(word), false, classes, stem) == -1)
                ++undecided;
            ++answers;
        }
    }
    const double rate = answers == 0 ? std::numeric_limits<double>::quiet_NaN()
                                     : static_cast<double>(undecided) / static_cast<double>(answers);
    out << "accuracy: " << convert_to_string(rate) << std::endl;
}

}  // namespace quillan
