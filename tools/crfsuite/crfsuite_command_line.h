// The command line of the crfsuite program:
//
//   crfsuite learn [-p NAME=VALUE | --set=NAME=VALUE]... -m MODEL FILE
//   crfsuite tag -m MODEL [-t] FILE
//
// Each command's words (those after the command's name) are read into its
// settings; the usage text and the refusals are written as the program
// prints them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "crf/training_parameters.h"

namespace quillan {

// What `crfsuite learn` is asked to do.
struct CrfLearnSettings {
    crf::TrainingParameters parameters;
    std::string model_path;
    std::string data_path;
};

// What `crfsuite tag` is asked to do.
struct CrfTagSettings {
    std::string model_path;
    std::string data_path;
    bool test = false;  // -t: also the item accuracy against the file's labels
};

// How reading a command's words ended: with settings to work on; after -h,
// the usage text printed (status 0); refused, after a message (status 1); or
// refused for want of the file to read, after a message (status 10, as every
// program given no input).
enum class CrfCommandLine { work, help, refused, no_input };

// The exit status of a command line that was not read for work.
int crfsuite_status(CrfCommandLine read);

// The usage text, the parameters of learn included.
void print_crfsuite_usage(std::ostream& out);

// "crfsuite: <message>" on `messages`; the status of a failed run (1).
int crfsuite_failure(std::ostream& messages, const std::string& message);
// The same message followed by the usage text.
int crfsuite_usage_error(std::ostream& messages, const std::string& message);

// Read the words of `learn` and of `tag`; -h prints the usage on `out`,
// refusals go to `messages`.
CrfCommandLine read_learn_command(const std::vector<std::string>& args, CrfLearnSettings& settings, std::ostream& out,
                                  std::ostream& messages);
CrfCommandLine read_tag_command(const std::vector<std::string>& args, CrfTagSettings& settings, std::ostream& out,
                                std::ostream& messages);

}  // namespace quillan
