/*
 * Trains, tags and scores one model per coefficient value and keeps the best values found.
 * optimize_hyperparameter prepares the engine settings, checks the output paths and then calls
 * search_hyperparameter twice with the same engine. That method packs the steps of one trial into
 * a lambda and leaves the choice of values to walk_coefficient. The engine, first_time and
 * best_accuracy carry over from the first search to the second. A problem of a single trial is
 * handed back in its TrialOutcome and the walk goes on, while SearchStopped ends both searches.
 */
#include "Stavelund.h"

#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>

#include "crossval/engine_fold_tagger.h"
#include "crossval/model_training.h"
#include "engine/Quillan.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace quillan {

namespace {

// A problem of the set-up that no other coefficient value would mend.
class SearchStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

Stavelund::Stavelund() = default;

Stavelund::~Stavelund() = default;

int Stavelund::search_hyperparameter(Quillan& engine, QuillanParams tagger_params, const std::string& eval_program,
                                     const std::string& training_filename, int hyper_parameter, bool& first_time,
                                     double initial_hyperval, std::ostream& os, double& best_hyperval,
                                     double& best_accuracy, std::ostream& messages) {
    // The paths are the same for each trial, so a trial writes over the model and the tagged
    // output of the one before. What is left after the search need not come from the best value.
    const std::string model = tagger_params.crf_model;
    const std::string conll_file = tagger_params.input_filename;
    const std::string output_file = tagger_params.output_filename;
    // The lambda captures by reference, which holds because walk_coefficient calls it only while
    // this method is running. The early returns leave scored false, so a trial that breaks off can
    // never count as a gain.
    auto trial = [&](int coefficient, double value) {
        TrialOutcome outcome;
        // For coefficient 2 the text is "--set=c2=" followed by the value.
        const std::string setting = "--set=c" + std::to_string(coefficient) + "=" + convert_to_string(value);
        const TrainingOutcome training =
            train_model(trainer_command(model, training_filename, setting), model, std::cout);
        // Leaving here keeps first_time as it was, so the engine is still loaded by a later trial
        // that does produce a model.
        if (!training.trained) {
            outcome.problem = training.problem;
            return outcome;
        }
        if (first_time) {
            // Cleared before init runs, so init is attempted once even if it fails. As a reference
            // to the caller's variable it also keeps the c1 search from loading the engine again.
            first_time = false;
            // Init throws for a resource file that does not parse; that ends
            // the search as any other problem of the set-up does.
            if (!engine.init(tagger_params)) {
                // An empty result means the main model was the only complaint. That is left to
                // reread below, since another coefficient value may give a model that opens.
                const std::string others = problems_beside_main_model(engine.get_init_error(), model);
                if (!others.empty())
                    throw SearchStopped("the tagging engine did not start: " + others);
            }
        }
        // Asked again after init too: whether this trial's model is the one in use.
        if (!engine.reread(model)) {
            outcome.problem = "the model " + model + " did not open";
            return outcome;
        }
        std::ofstream out;
        // Collects the file helpers' messages, so that they reach the user as the problem of this
        // trial.
        std::ostringstream open_problem;
        if (!open_output_file(out, output_file, open_problem)) {
            outcome.problem = open_problem.str();
            return outcome;
        }
        // An exception from tagging becomes a failed trial here. SearchStopped is thrown outside
        // this block and so still leaves the walk.
        try {
            engine.tag_conll_file(conll_file, out, false);
        } catch (const std::exception& e) {
            outcome.problem = conll_file + ": cannot be tagged: " + e.what();
            return outcome;
        }
        // The file must be closed before the evaluation starts: another process reads it, and rows
        // still in the buffer would be missing from the score.
        if (!close_output_file(out, output_file, open_problem)) {
            outcome.problem = open_problem.str();
            return outcome;
        }
        // Both paths are quoted, so a space in one does not split it into two arguments.
        const ExecResult evaluation = exec_with_status(shell_quote(eval_program) + " " + shell_quote(output_file));
        if (!evaluation.started) {
            outcome.problem = "the evaluation program could not be started";
            return outcome;
        }
        if (evaluation.exit_status != 0) {
            outcome.problem = "the evaluation program ended with status " + std::to_string(evaluation.exit_status);
            return outcome;
        }
        outcome.scored = true;
        // Output without a readable number scores 0. The trial then counts as scored but is no
        // gain, because best_accuracy starts at 0 and must be exceeded.
        outcome.accuracy = parse_accuracy_output(evaluation.output);
        return outcome;
    };
    return walk_coefficient(hyper_parameter, initial_hyperval, trial, os, best_hyperval, best_accuracy, messages);
}

bool Stavelund::optimize_hyperparameter(const StavelundParams& params, std::ostream& messages) {
    // -l only chooses the configuration file (the Latin one without it); the
    // engine's language is Latin whatever it says.
    const std::string config_language = params.language.empty() ? "la" : params.language;
    QuillanParams tagger_params;
    if (!read_engine_config(config_language, tagger_params, messages))
        return false;
    // These assignments have to follow read_engine_config, which fills the same structure: here
    // the paths and the language of the search replace what it set.
    tagger_params.crf_model = params.temp_directory + "/temp.model";
    tagger_params.input_filename = params.input_filename;
    tagger_params.output_filename = params.output_filename;
    tagger_params.language = "la";
    tagger_params.temp_directory = params.temp_directory;
    // The evaluation program reads the tagged output beside the gold
    // annotation of the CoNLL input: only the engine's CoNLL rows carry both.
    tagger_params.conll_format = true;

    // No output of the search may replace one of its inputs.
    OutputPathGuard guard;
    // Inputs are registered before the first claim, so that each output is compared with all three
    // of them.
    for (const std::string& input : {params.input_filename, params.training_filename, params.eval_program})
        guard.add_input(input);
    for (const std::string& output :
         {tagger_params.crf_model, params.output_filename, params.statistics_output_filename}) {
        const std::string refused = guard.claim(output);
        if (!refused.empty()) {
            messages << refused << '\n';
            return false;
        }
    }
    // Opened before the first training, so that an unwritable path is noticed before the long work
    // begins.
    std::ofstream statistics;
    if (!open_output_file(statistics, params.statistics_output_filename, messages))
        return false;

    auto engine = std::make_unique<Quillan>();
    bool first_time = true;
    // Shared by both searches: if c2 reaches 0.91, a c1 value has to exceed 0.91 to be recorded.
    double best_accuracy = 0.0;
    double best_c2 = 1.0;
    double best_c1 = 0.0;
    int scored = 0;
    try {
        scored += search_hyperparameter(*engine, tagger_params, params.eval_program, params.training_filename, 2,
                                        first_time, 1.0, statistics, best_c2, best_accuracy, messages);
        scored += search_hyperparameter(*engine, tagger_params, params.eval_program, params.training_filename, 1,
                                        first_time, 0.0, statistics, best_c1, best_accuracy, messages);
    } catch (const std::exception& e) {
        messages << "the search stopped: " << e.what() << '\n';
        // Gains found before the exception stay in the statistics file, but the search as a whole
        // still returns false.
        close_output_file(statistics, params.statistics_output_filename, messages);
        return false;
    }
    const bool closed = close_output_file(statistics, params.statistics_output_filename, messages);
    if (scored == 0)
        messages << "no trial of the search was scored\n";
    return closed && scored > 0;
}

}  // namespace quillan
