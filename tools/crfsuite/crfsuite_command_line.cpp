/*
 * Reads the words of each command from left to right into its settings and gives a result that
 * crfsuite_status() turns into an exit status. Options are handled as they are met, while the
 * model path and the number of files are checked only after the last word. Requested help goes to
 * one stream and refusals to the other. Settings may be partly filled when reading ends early, so
 * they are complete only when the result is work.
 */
#include "crfsuite_command_line.h"

namespace quillan {

using crf::TrainingParameters;

void print_crfsuite_usage(std::ostream& out) {
    out << "usage: crfsuite learn [-p NAME=VALUE | --set=NAME=VALUE]... -m MODEL FILE\n"
           "       crfsuite tag -m MODEL [-t] FILE\n"
           "\n"
           "learn  trains a model on the training file FILE and writes it to MODEL\n"
           "tag    prints one label per item of FILE, one line each (a backslash, line\n"
           "       feed or carriage return written \\\\, \\n, \\r; the empty label \\e),\n"
           "       an empty line after each sequence; with -t, also the item accuracy\n"
           "       against the labels in FILE\n"
           "\n"
           "parameters of learn:\n";
    // The parameter lines come from TrainingParameters itself, so this list follows that class.
    for (const auto& line : TrainingParameters::describe())
        out << "  " << line << "\n";
}

int crfsuite_failure(std::ostream& messages, const std::string& message) {
    messages << "crfsuite: " << message << "\n";
    return 1;
}

int crfsuite_usage_error(std::ostream& messages, const std::string& message) {
    crfsuite_failure(messages, message);
    print_crfsuite_usage(messages);
    return 1;
}

int crfsuite_status(CrfCommandLine read) {
    switch (read) {
    case CrfCommandLine::work:
    case CrfCommandLine::help:
        return 0;
    case CrfCommandLine::no_input:
        return 10;
    // Leaves the switch for the shared return, which also serves a value outside the enumerators.
    case CrfCommandLine::refused:
        break;
    }
    return 1;
}

namespace {

// Lets the readers report and return in one statement; want of a file has its own result and is
// returned separately.
CrfCommandLine refused_with_usage(std::ostream& messages, const std::string& message) {
    crfsuite_usage_error(messages, message);
    return CrfCommandLine::refused;
}

}  // namespace

CrfCommandLine read_learn_command(const std::vector<std::string>& args, CrfLearnSettings& settings, std::ostream& out,
                                  std::ostream& messages) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string setting;
        // Help takes effect when it is reached: a bad word before it is refused first, and words
        // after it are not looked at.
        if (arg == "-h" || arg == "--help") {
            print_crfsuite_usage(out);
            return CrfCommandLine::help;
        } else if (arg == "-p") {
            // This test keeps args[++i] within range. The next word is taken whatever it looks
            // like, so "-m -h" names a model file "-h".
            if (i + 1 == args.size())
                return refused_with_usage(messages, "-p needs NAME=VALUE");
            setting = args[++i];
        } else if (arg.rfind("--set=", 0) == 0) {
            // Skips the six characters of "--set=", so "--set=a=b" leaves "a=b".
            setting = arg.substr(6);
        } else if (arg == "-m") {
            if (i + 1 == args.size())
                return refused_with_usage(messages, "-m needs the model file");
            settings.model_path = args[++i];
            // Skips the parameter handling below, which only -p and --set= reach.
            continue;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refused_with_usage(messages, "unknown option " + arg);
        } else {
            // A lone "-" arrives here as a file name, since an option needs at least two
            // characters.
            files.push_back(arg);
            continue;
        }
        // The first '=' divides name from value: "a=b=c" sets a to "b=c", "a=" passes an empty
        // value and "=b" is refused.
        size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0)
            return refused_with_usage(messages, "a parameter is set as NAME=VALUE, not '" + setting + "'");
        std::string problem = settings.parameters.set(setting.substr(0, eq), setting.substr(eq + 1));
        // An empty answer from set() means success; otherwise its message is printed without the
        // usage text.
        if (!problem.empty()) {
            crfsuite_failure(messages, problem);
            return CrfCommandLine::refused;
        }
    }
    // Checked before the files, so a command lacking both model and file ends as refused, not as
    // no_input.
    if (settings.model_path.empty())
        return refused_with_usage(messages, "learn needs the model file (-m MODEL)");
    if (files.empty()) {
        crfsuite_usage_error(messages, "learn needs exactly one training file");
        return CrfCommandLine::no_input;
    }
    if (files.size() != 1)
        return refused_with_usage(messages, "learn needs exactly one training file");
    settings.data_path = files[0];
    return CrfCommandLine::work;
}

// Checks in the same order as read_learn_command(). No parameters are taken here, so -p is refused
// as an unknown option.
CrfCommandLine read_tag_command(const std::vector<std::string>& args, CrfTagSettings& settings, std::ostream& out,
                                std::ostream& messages) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            print_crfsuite_usage(out);
            return CrfCommandLine::help;
        } else if (arg == "-m") {
            if (i + 1 == args.size())
                return refused_with_usage(messages, "-m needs the model file");
            // A repeated -m replaces the earlier path.
            settings.model_path = args[++i];
        } else if (arg == "-t") {
            settings.test = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refused_with_usage(messages, "unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (settings.model_path.empty())
        return refused_with_usage(messages, "tag needs the model file (-m MODEL)");
    // No file gives no_input (status 10), while two or more give refused (status 1).
    if (files.empty()) {
        crfsuite_usage_error(messages, "tag needs exactly one input file");
        return CrfCommandLine::no_input;
    }
    if (files.size() != 1)
        return refused_with_usage(messages, "tag needs exactly one input file");
    settings.data_path = files[0];
    return CrfCommandLine::work;
}

}  // namespace quillan
