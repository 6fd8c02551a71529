#include "Tamvoris.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Kandrith/Kandrith.h"
#include "crossval/engine_fold_tagger.h"
#include "crossval/fold_plan.h"
#include "crossval/model_training.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

constexpr int kFolds = 10;

}  // namespace

Tamvoris::Tamvoris() = default;

Tamvoris::~Tamvoris() = default;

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
    if (!read_directory_entries(params.input_directory, names)) {
        std::cout << "Error(" << errno << ") opening " << params.input_directory << std::endl;
        messages << params.input_directory << ": directory cannot be read: " << std::strerror(errno) << '\n';
        return false;
    }
    std::string training_names[kFolds];
    std::string test_names[kFolds];
    OutputPathGuard guard;
    for (const std::string& name : names) {
        guard.add_input(params.input_directory + "/" + name);
        const FoldFileEntry entry = classify_fold_entry(name);
        switch (entry.kind) {
        case FoldFileEntry::Kind::training:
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
    creator_params.language = params.language;
    creator_params.lexicon_filename = params.lexicon_filename;
    creator_params.rule_filename = params.rules_filename;
    creator_params.xml_markov_filename = params.xml_markov_filename;
    const TaggingFeatureSettings settings = tagger.feature_settings();
    creator_params.features = settings.features;
    creator_params.selectors = settings.selectors;
    creator_params.pos_mapping = settings.pos_mapping;
    std::cout << "language: " << params.language << std::endl;
    Kandrith creator;
    try {
        creator.init(creator_params, tagger.lexicon());
    } catch (const std::exception& e) {
        messages << "the training-set creator cannot start: " << e.what() << '\n';
        return false;
    }

    for (int k = 0; k < kFolds; ++k) {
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
        const std::string output = T + "/" + strip_suffix(test_names[k]) + "_eval.tei";
        creator_params.output_filename = training_file;
        std::string refused = guard.claim(training_file);
        if (refused.empty())
            refused = guard.claim(output, test_file);
        if (!refused.empty()) {
            fold_skipped(refused);
            continue;
        }
        try {
            creator.create_training_set(creator_params);
        } catch (const std::exception& e) {
            fold_skipped(std::string("the training file was not written: ") + e.what());
            continue;
        }
        const TrainingOutcome outcome = train_model(trainer_command(model, training_file), model, std::cout);
        if (!outcome.trained) {
            fold_skipped(outcome.problem);
            continue;
        }
        if (!tagger.reread(model)) {
            fold_skipped("the model " + model + " did not open");
            continue;
        }
        std::ofstream out;
        if (!open_output_file(out, output, messages)) {
            fold_skipped("its output cannot be written");
            continue;
        }
        try {
            tagger.tag_conll_file(test_file, out);
        } catch (const std::exception& e) {
            fold_skipped(test_file + ": cannot be tagged: " + e.what());
            continue;
        }
        if (!close_output_file(out, output, messages)) {
            fold_skipped("its output was not written completely");
            continue;
        }
    }
    return complete;
}

}  // namespace quillan
