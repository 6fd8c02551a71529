/*
 * Lists the corpus and turns training material into a model that the tagging engine has opened.
 * start_fold_creator must succeed before train_fold_model is called, since it fills the settings
 * and starts the creator that the latter uses. Failures reach the caller as false with a line in
 * `messages`, or as a returned text.
 */
#include "crossval/fold_training.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

#include "crossval/model_training.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

bool read_corpus_directory(const std::string& directory, std::vector<std::string>& names, std::ostream& messages) {
    if (read_directory_entries(directory, names))
        return true;
    // Copied first, because the printing below may change errno before strerror reads it.
    const int error = errno;
    std::cout << "Error(" << error << ") opening " << directory << std::endl;
    messages << directory << ": directory cannot be read: " << std::strerror(error) << '\n';
    return false;
}

bool start_fold_creator(const CrossValidationParams& params, const FoldTagger& tagger,
                        KandrithParams& creator_params, Kandrith& creator, std::ostream& messages) {
    creator_params.language = params.language;
    creator_params.lexicon_filename = params.lexicon_filename;
    creator_params.rule_filename = params.rules_filename;
    creator_params.xml_markov_filename = params.xml_markov_filename;
    const TaggingFeatureSettings settings = tagger.feature_settings();
    creator_params.features = settings.features;
    creator_params.selectors = settings.selectors;
    creator_params.pos_mapping = settings.pos_mapping;
    std::cout << "language: " << params.language << std::endl;
    try {
        creator.init(creator_params, tagger.lexicon());
    } catch (const std::exception& e) {
        messages << "the training-set creator cannot start: " << e.what() << '\n';
        return false;
    }
    return true;
}

std::string train_fold_model(Kandrith& creator, KandrithParams& creator_params, FoldTagger& tagger,
                             const std::string& training_file, const std::string& model) {
    // The one setting replaced on each call; the others stay as start_fold_creator and the caller
    // left them.
    creator_params.output_filename = training_file;
    try {
        creator.create_training_set(creator_params);
    } catch (const std::exception& e) {
        return std::string("the training file was not written: ") + e.what();
    }
    const TrainingOutcome outcome = train_model(trainer_command(model, training_file), model, std::cout);
    if (!outcome.trained)
        return outcome.problem;
    // Reached only when the trainer left a model file, so after a failed training the engine is
    // not asked to give up the model it has.
    if (!tagger.reread(model))
        return "the model " + model + " did not open";
    return "";
}

}  // namespace quillan
