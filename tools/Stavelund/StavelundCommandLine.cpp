#include <getopt.h>

#include <iostream>
#include <locale>

#include "StavelundParams.h"
#include "util/common_utils.h"
#include "util/options.h"

namespace quillan {

void print_stavelund_usage() {
    std::cout << "./Stavelund [-v <int>] [-h] -i <string> -o <string> -L <string> -l <string> -s <string> -u <string>"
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
    std::cout.flush();
}

double parse_accuracy_output(const std::string& output) {
    if (output.empty())
        return 0;
    const std::string::size_type first_end = output.find('\n');
    std::string line;
    if (first_end == std::string::npos) {
        // The second read finds the end of the text and keeps the first line.
        line = output;
    } else {
        const std::string::size_type second_end = output.find('\n', first_end + 1);
        line = output.substr(first_end + 1,
                             second_end == std::string::npos ? std::string::npos : second_end - first_end - 1);
    }
    const std::locale& classic = std::locale::classic();
    std::string::size_type begin = 0;
    std::string::size_type end = line.size();
    while (begin < end && std::isspace(line[begin], classic))
        ++begin;
    while (end > begin && std::isspace(line[end - 1], classic))
        --end;
    return convert_string_to_double(line.substr(begin, end - begin));
}

int walk_coefficient(int coefficient, double initial, const TrialRunner& trial, std::ostream& statistics,
                     double& best_value, double& best_accuracy, std::ostream& messages) {
    double value = initial;
    double direction = 1.0;
    int scored = 0;
    for (;;) {
        const TrialOutcome outcome = trial(coefficient, value);
        if (outcome.scored) {
            ++scored;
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
        if (direction < 0)
            break;
        direction = -1.0;
        value = 1.0 + direction;
    }
    return scored;
}

}  // namespace quillan

bool read_cmd(quillan::StavelundParams& params, int argc, char** argv) {
    using namespace quillan;
    static const option long_options[] = {
        {OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {OPTION_STATISTICS_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 's'},
        {OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {OPTION_LEXICON_FILENAME.c_str(), required_argument, nullptr, 'L'},
        {OPTION_TEMPORARY_DIRECTORY.c_str(), required_argument, nullptr, 'u'},
        {OPTION_LANGUAGE.c_str(), required_argument, nullptr, 'l'},
        {OPTION_TRAINING_FILENAME.c_str(), required_argument, nullptr, 't'},
        {nullptr, 0, nullptr, 0},
    };
    optind = 0;  // a fresh scan, also for a second call in one process
    int c;
    while ((c = getopt_long(argc, argv, "e:i:o:hv:L:l:s:u:t:", long_options, nullptr)) != -1) {
        switch (c) {
        case 'e':
            params.eval_program = optarg;
            break;
        case 'h':
            print_stavelund_usage();
            return false;
        case 'i':
            params.input_filename = optarg;
            break;
        case 'l':
            params.language = optarg;
            break;
        case 'L':
            params.lexicon_filename = optarg;
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 's':
            params.statistics_output_filename = optarg;
            break;
        case 't':
            params.training_filename = optarg;
            break;
        case 'u':
            params.temp_directory = optarg;
            break;
        default:
            break;  // -v, and what getopt_long has complained about
        }
    }
    return true;
}
