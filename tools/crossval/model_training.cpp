/*
 * Builds the shell command for a trainer run, then runs it and judges the result by the exit
 * status and the model file on disk. The outcome starts as not trained; `problem` names the first
 * check that failed.
 */
#include "model_training.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/process.h"

namespace quillan {

std::string trainer_command(const std::string& model_filename, const std::string& training_filename,
                            const std::string& settings) {
    std::string command = "crfsuite learn ";
    if (!settings.empty())
        command += settings + " ";
    command += "-m " + shell_quote(model_filename) + " " + shell_quote(training_filename);
    return command;
}

TrainingOutcome train_model(const std::string& command, const std::string& model_filename, std::ostream& trace) {
    TrainingOutcome outcome;
    // No old model (ENOENT) is fine. Any other failure ends the run before the trainer starts,
    // since a leftover file would pass the stat check below.
    if (std::remove(model_filename.c_str()) != 0 && errno != ENOENT) {
        outcome.problem = "the old model " + model_filename + " cannot be removed: " + std::strerror(errno);
        return outcome;
    }
    trace << "command: " << command << std::endl;
    const ExecResult result = exec_with_status(command);
    trace << result.output << std::endl;
    struct stat st;
    // Status 0 is not enough: a regular file must also exist under the model's name.
    if (!result.started)
        outcome.problem = std::string("the trainer could not be started: ") + std::strerror(result.error_number);
    else if (result.exit_status != 0)
        outcome.problem = "the trainer ended with status " + std::to_string(result.exit_status);
    else if (stat(model_filename.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        outcome.problem = "the trainer wrote no model " + model_filename;
    else
        outcome.trained = true;
    return outcome;
}

}  // namespace quillan
