/*
 * Trains and tags ten folds one after the other, each with its own model. cross_validate loads the
 * engine and hands it to run_folds, which works with any FoldTagger. run_folds first sorts the
 * file names of the input directory by fold, then sets up one Kandrith, and only then enters the
 * loop. A failure before the loop ends the run, while a failure inside it costs that fold alone
 * and makes the result false. Tagger, creator, its settings and the path guard are shared by the
 * folds, so their order matters.
 */
#include "Tamvoris.h"

#include <fstream>
#include <stdexcept>

#include "Kandrith/Kandrith.h"
#include "crossval/engine_fold_tagger.h"
#include "crossval/fold_plan.h"
#include "crossval/fold_training.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

// Size of the name arrays and limit of the fold loop. entry.fold indexes those arrays directly, so
// classify_fold_entry has to give 0 to 9 for training and test files.
constexpr int kFolds = 10;

}  // namespace

Tamvoris::Tamvoris() = default;

Tamvoris::~Tamvoris() = default;

// The quillan:: prefix is needed: without it the name would find this member again and the call
// would recurse without end. The same holds for convert_list_to_string2 below.
void Tamvoris::subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from,
                           int to) {
    quillan::subsequence(source, target, from, to);
}

void Tamvoris::convert_list_to_string2(std::string& s, const std::vector<std::string>& list) {
    quillan::convert_list_to_string2(s, list);
}

bool Tamvoris::cross_validate(const TamvorisParams& params, std::ostream& messages) {
    install_error_handler();
    EngineFoldTagger tagger;
    if (!tagger.load(params.language, messages))
        return false;
    return run_folds(params, tagger, messages);
}

bool Tamvoris::run_folds(const TamvorisParams& params, FoldTagger& tagger, std::ostream& messages) {
    const std::string& T = params.temporary_directory;
    bool complete = true;

    std::vector<std::string> names;
    if (!read_corpus_directory(params.input_directory, names, messages))
        return false;
    std::string training_names[kFolds];
    std::string test_names[kFolds];
    OutputPathGuard guard;
    for (const std::string& name : names) {
        // Names that belong to no fold are registered too, and all of them before the first claim
        // in the loop.
        guard.add_input(params.input_directory + "/" + name);
        const FoldFileEntry entry = classify_fold_entry(name);
        switch (entry.kind) {
        case FoldFileEntry::Kind::training:
            // A second training file for the same fold replaces the first, so the last one in list
            // order is used; test files behave alike.
            training_names[entry.fold] = name;
            break;
        case FoldFileEntry::Kind::test:
            test_names[entry.fold] = name;
            break;
        case FoldFileEntry::Kind::empty_name_part:
            messages << params.input_directory << "/" << name
                     << ": no fold name between its last '_' and its suffix; left out\n";
            break;
        case FoldFileEntry::Kind::none:
            break;
        }
    }

    KandrithParams creator_params;
    Kandrith creator;
    if (!start_fold_creator(params, tagger, creator_params, creator, messages))
        return false;

    for (int k = 0; k < kFolds; ++k) {
        // The lambda only reports and records the failure. It cannot leave the loop, so each call
        // must be followed by continue.
        auto fold_skipped = [&](const std::string& problem) {
            messages << "Fold " << k << " failed: " << problem << "; skipped\n";
            complete = false;
        };
        if (training_names[k].empty()) {
            fold_skipped("no training file in " + params.input_directory);
            continue;
        }
        if (test_names[k].empty()) {
            fold_skipped("no test file in " + params.input_directory);
            continue;
        }
        creator_params.conll_filename = params.input_directory + "/" + training_names[k];
        const std::string model = T + "/" + std::to_string(k) + ".model";
        const std::string training_file = T + "/" + std::to_string(k) + "_model.txt";
        const std::string test_file = params.input_directory + "/" + test_names[k];
        // For k = 3 and a test file news_test3.conll this gives T/news_test3_eval.tei, beside
        // T/3_model.txt and T/3.model.
        const std::string output = T + "/" + strip_suffix(test_names[k]) + "_eval.tei";
        std::string refused = guard.claim(training_file);
        if (refused.empty())
            refused = guard.claim(output, test_file);
        if (!refused.empty()) {
            fold_skipped(refused);
            continue;
        }
        // Has to come before the tagging, which would otherwise not run on this fold's model. An
        // empty string means success.
        const std::string problem = train_fold_model(creator, creator_params, tagger, training_file, model);
        if (!problem.empty()) {
            fold_skipped(problem);
            continue;
        }
        std::ofstream out;
        if (!open_output_file(out, output, messages)) {
            fold_skipped("its output cannot be written");
            continue;
        }
        // An exception is kept within its fold. The stream closes when it goes out of scope, and
        // what was already written stays on disk.
        try {
            tagger.tag_conll_file(test_file, out);
        } catch (const std::exception& e) {
            fold_skipped(test_file + ": cannot be tagged: " + e.what());
            continue;
        }
        // Buffered output may fail only when it is flushed, so a fold counts as done only after
        // the close has succeeded.
        if (!close_output_file(out, output, messages)) {
            fold_skipped("its output was not written completely");
            continue;
        }
    }
    return complete;
}

}  // namespace quillan
