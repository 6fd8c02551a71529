/*
 * Reads the command line of the search and holds the parts of it that need no engine: taking a
 * score from program output and walking over coefficient values. walk_coefficient gets its scores
 * through a callback, so it knows nothing of training or tagging. The callback in turn can use
 * parse_accuracy_output to make its score. No state is kept between calls; the best value and
 * accuracy live in the caller's variables.
 */
#include <iostream>
#include <locale>

#include "StavelundParams.h"
#include "util/common_utils.h"
#include "util/options.h"

namespace quillan {

std::string stavelund_usage() {
    return "./Stavelund [-v <int>] [-h] -i <string> -o <string> -L <string> -l <string> -s <string> -u <string>"
           " -t <string>\n"
           "-e (--eval_program) evaluation program\n"
           "-i (--input_filename) input directory\n"
           "-l (--language) language\n"
           "-L (--lexicon_filename) lexicon filename\n"
           "-o (--output_filename) output filename\n"
           "-s (--statistics_output_filename) statistics output filename\n"
           "-t (--training_filename) crf training file\n"
           "-u (--temp_directory) temporary directory for the lemmatizer\n"
           "-v (--verbose) verbose output\n"
           "Description: creates an SRILM language model\n";
}

// For "100 tokens\n 96.5 %\ndone" the second line is cut out, trimmed to "96.5 %" and read as
// 96.5.
double parse_accuracy_output(const std::string& output) {
    if (output.empty())
        return 0;
    const std::string::size_type first_end = output.find('\n');
    std::string line;
    if (first_end == std::string::npos) {
        // The second read finds the end of the text and keeps the first line.
        line = output;
    } else {
        // Only the line directly after the first line end counts: in "x\n\n97" it is empty and the
        // result is 0, not 97. With "a\nbcd\n" the ends are at 1 and 5, which gives a length of 5
        // - 1 - 1 = 3.
        const std::string::size_type second_end = output.find('\n', first_end + 1);
        line = output.substr(first_end + 1,
                             second_end == std::string::npos ? std::string::npos : second_end - first_end - 1);
    }
    // The classic locale keeps the trimming independent of the program's global locale. It also
    // counts a carriage return as space, so Windows line ends do no harm.
    const std::locale& classic = std::locale::classic();
    std::string::size_type begin = 0;
    std::string::size_type end = line.size();
    while (begin < end && std::isspace(line[begin], classic))
        ++begin;
    while (end > begin && std::isspace(line[end - 1], classic))
        --end;
    return convert_string_to_double(line.substr(begin, end - begin));
}

// Example from 1 with best_accuracy 0: the values 1, 2, 3 give 0.90, 0.92, 0.91, so the walk turns
// after 3. Then 0 gives 0.93 and -1 gives 0.92, which ends it with best_value 0, best_accuracy
// 0.93 and 5 trials scored.
int walk_coefficient(int coefficient, double initial, const TrialRunner& trial, std::ostream& statistics,
                     double& best_value, double& best_accuracy, std::ostream& messages) {
    double value = initial;
    double direction = 1.0;
    int scored = 0;
    for (;;) {
        const TrialOutcome outcome = trial(coefficient, value);
        if (outcome.scored) {
            ++scored;
            // Equal accuracy is no gain. If it were, a stretch of values with the same score would
            // keep the walk going without end.
            if (outcome.accuracy > best_accuracy) {
                best_value = value;
                best_accuracy = outcome.accuracy;
                statistics << "best hyperparameter " << coefficient << ": " << value
                           << " accuracy: " << outcome.accuracy << std::endl;
                value += direction;
                continue;
            }
        } else {
            messages << "trial c" << coefficient << "=" << value << " failed: " << outcome.problem
                     << "; not credited\n";
        }
        // A trial without gain ends the walk only on the way down; on the way up it leads to the
        // turn below.
        if (direction < 0)
            break;
        direction = -1.0;
        // Gives 0 whatever `initial` was, so the downward part does not depend on the starting
        // value.
        value = 1.0 + direction;
    }
    return scored;
}

}  // namespace quillan

// Only fills the fields; whether a needed one is empty is left to the caller.
bool read_cmd(quillan::StavelundParams& params, int argc, char** argv) {
    using namespace quillan;
    // -e has no long form (the usage's --eval_program is not accepted); -v
    // takes a value and changes nothing.
    return read_command_line(
        argc, argv,
        {value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
         value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
         value_option('s', OPTION_STATISTICS_OUTPUT_FILENAME, store(params.statistics_output_filename)),
         flag_option('h', OPTION_HELP),
         value_option('v', OPTION_VERBOSE),
         value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename)),
         value_option('u', OPTION_TEMPORARY_DIRECTORY, store(params.temp_directory)),
         value_option('l', OPTION_LANGUAGE, store(params.language)),
         value_option('t', OPTION_TRAINING_FILENAME, store(params.training_filename)),
         value_option('e', "", store(params.eval_program))},
        stavelund_usage());
}
