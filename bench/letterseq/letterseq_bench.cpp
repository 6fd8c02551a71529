// The letter-sequence tools on real data: the WordNet data files of nouns,
// verbs, adjectives and adverbs as the four classes of a model index (class 0
// an empty class, since the evaluation never counts class 0). The road:
//   1. draw 1,000 evaluation words a class (MorvanelEvaluationSetCreator);
//   2. count n-grams on the rest and write the model index (Tallowick -e -o);
//   3. evaluate on the drawn lists (Dunmarrow);
//   4. cross-validate over all words with 5 folds (Drevanth).
// Prints the seconds of each step (CPU time: the tools run in this thread) and
// the accuracy per class, each beside its target.
//
//   bench_letterseq [wordnet-dir]      (default /usr/share/wordnet)
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Drevanth/Drevanth.h"
#include "Dunmarrow/Dunmarrow.h"
#include "MorvanelEvaluationSetCreator/MorvanelEvaluationSetCreator.h"
#include "Tallowick/Tallowick.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"
#include "bench_report.h"

namespace {

using namespace quillan;

// The tools print progress lines on standard output; a step's figures must not
// include the terminal's cost.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double timed(const std::function<void()>& step) {
    NullBuffer null;
    std::streambuf* saved = std::cout.rdbuf(&null);
    const double start = bench::thread_cpu_seconds();
    try {
        step();
    } catch (...) {
        std::cout.rdbuf(saved);
        throw;
    }
    const double seconds = bench::thread_cpu_seconds() - start;
    std::cout.rdbuf(saved);
    return seconds;
}

void report_seconds(const std::string& step, double seconds, double target) {
    bench::report(step, seconds, "s", bench::at_most(target), "thread CPU time", 2);
}

// Better than a uniform guess among the four classes.
constexpr double kAccuracyTarget = 0.25;

void report_accuracy(const std::string& what, int correct, int total) {
    const double accuracy = total > 0 ? static_cast<double>(correct) / total : 0.0;
    bench::report(what, accuracy, "", bench::at_least(kAccuracyTarget),
                  std::to_string(correct) + " of " + std::to_string(total) + " words", 3);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string wordnet = argc > 1 ? argv[1] : "/usr/share/wordnet";
    const std::vector<std::string> classes = {"noun", "verb", "adj", "adv"};
    for (const std::string& pos : classes) {
        if (!file_read_problem(wordnet + "/data." + pos).empty()) {
            std::printf("bench_letterseq: skipped, no WordNet data file %s/data.%s\n", wordnet.c_str(), pos.c_str());
            return 0;
        }
    }
    PrivateTempDir work;
    if (!work.valid())
        return 1;
    const std::string dir = work.path();
    std::ofstream(dir + "/none.txt").flush();
    std::string index = "<markov alphabetic=\"true\" upper_char=\"true\" tolerance=\"0.01\">\n"
                        "<class name=\"none\" source_filename=\"" + dir + "/none.txt\" eval_filename=\"" + dir +
                        "/none.eval.txt\" training_ignore_filename=\"" + dir + "/none.ngrams.xml\"/>\n";
    for (const std::string& pos : classes)
        index += "<class name=\"" + pos + "\" source_filename=\"" + wordnet + "/data." + pos +
                 "\" source_data_type=\"wordnet\" eval_filename=\"" + dir + "/" + pos +
                 ".txt\" training_ignore_filename=\"" + dir + "/" + pos + ".ngrams.xml\"/>\n";
    index += "</markov>\n";
    std::ofstream(dir + "/train.xml") << index;

    std::printf("letter-sequence tools on the WordNet data files of %s\n", wordnet.c_str());
    bench::print_machine();
    try {
        MorvanelEvaluationSetCreatorParams draw;
        draw.xml_markov_filename = dir + "/train.xml";
        bool done = true;
        report_seconds("1 evaluation lists, 1,000 words a class",
                       timed([&] { done = MorvanelEvaluationSetCreator().create_evaluation_set_generic(draw); }), 2);

        TallowickParams count;
        count.xml_markov_filename = dir + "/train.xml";
        count.eval_mode = true;
        count.output_filename = dir + "/model.xml";
        report_seconds("2 n-gram counting without the lists",
                       timed([&] { done = done && Tallowick().count_ngrams_generic(count); }), 10);

        DunmarrowParams evaluate;
        evaluate.evaluation_directory = dir;
        evaluate.training_directory = dir;
        evaluate.xml_markov_filename = dir + "/model.xml";
        Dunmarrow dunmarrow;
        std::ostringstream evaluation_lines;
        report_seconds("3 evaluation of the 4,000 listed words",
                       timed([&] { done = done && dunmarrow.evaluate(evaluate, evaluation_lines); }), 10);
        const DunmarrowResult& evaluation = dunmarrow.last_result();

        DrevanthParams cross;
        cross.xml_markov_filename = dir + "/train.xml";
        cross.num_partitions = 5;
        Drevanth drevanth;
        std::ostringstream fold_lines;
        report_seconds("4 cross-validation, 5 folds over all words",
                       timed([&] { done = done && drevanth.cross_validate(cross, fold_lines); }), 120);
        const DrevanthResult& folds = drevanth.last_result();
        if (!done)
            return 1;

        for (const DunmarrowTargetCount& target : evaluation.targets)
            report_accuracy("evaluation accuracy, " + target.target, target.correct, target.correct + target.errors);
        report_accuracy("evaluation accuracy, all", evaluation.correct, evaluation.correct + evaluation.errors);
        // The classifier scores every character, the counter only letters: a
        // word holding a blank (a WordNet collocation) or a digit cannot be scored.
        for (const std::string& pos : classes) {
            std::vector<std::string> words;
            read_file_contents_vector_arg(dir + "/" + pos + ".txt", words);
            std::size_t unscorable = 0;
            for (const std::string& word : words)
                unscorable += word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                                      std::string::npos
                                  ? 1
                                  : 0;
            bench::inform("listed " + pos + " words holding a non-letter", static_cast<double>(unscorable), "",
                          "of " + std::to_string(words.size()) + ", answered undecided");
        }
        for (std::size_t c = 1; c < folds.class_names.size(); ++c) {
            int correct = 0;
            int total = 0;
            for (const DrevanthFold& fold : folds.folds) {
                correct += fold.classes[c].correct;
                total += fold.classes[c].total;
            }
            report_accuracy("cross-validation accuracy, " + folds.class_names[c], correct, total);
        }
        report_accuracy("cross-validation accuracy, all", folds.all.correct, folds.all.total);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_letterseq: %s\n", e.what());
        return 1;
    }
    return bench::finish("bench_letterseq");
}
