// crfsuite: trains linear-chain CRF models and tags with them.
//
//   crfsuite learn [-p NAME=VALUE | --set=NAME=VALUE]... -m MODEL FILE
//   crfsuite tag -m MODEL [-t] FILE
//
// FILE is CRF training text (src/crf/README.md). Exit status 0 on success, 1 on any
// error (a message on standard error says which); on error no model is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "crf/data_set.h"
#include "crf/escape.h"
#include "crf/lbfgs_trainer.h"
#include "crf/model.h"
#include "crf/training_parameters.h"
#include "util/file_replacement.h"
#include "util/program_main.h"

namespace {

using quillan::crf::TrainingParameters;

void print_usage(std::ostream& out) {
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
    for (const auto& line : TrainingParameters::describe())
        out << "  " << line << "\n";
}

int fail(const std::string& message) {
    std::cerr << "crfsuite: " << message << "\n";
    return 1;
}

// "FILE:LINE: reason" for a line the training-text reader refused.
std::string data_error(const std::string& path, const quillan::crf::DataError& e) {
    return path + ":" + std::to_string(e.line()) + ": " + e.reason();
}

int usage_error(const std::string& message) {
    std::cerr << "crfsuite: " << message << "\n";
    print_usage(std::cerr);
    return 1;
}

// Empty when `path` can be read as a file, else why not.
std::string check_readable(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "cannot read " + path + ": it is a directory";
    if (::access(path.c_str(), R_OK) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    return "";
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int run_learn(const std::vector<std::string>& args) {
    TrainingParameters params;
    std::string model_path;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string setting;
        if (arg == "-h" || arg == "--help") {
            print_usage(std::cout);
            return 0;
        } else if (arg == "-p") {
            if (i + 1 == args.size())
                return usage_error("-p needs NAME=VALUE");
            setting = args[++i];
        } else if (arg.rfind("--set=", 0) == 0) {
            setting = arg.substr(6);
        } else if (arg == "-m") {
            if (i + 1 == args.size())
                return usage_error("-m needs the model file");
            model_path = args[++i];
            continue;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
            continue;
        }
        size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0)
            return usage_error("a parameter is set as NAME=VALUE, not '" + setting + "'");
        std::string problem = params.set(setting.substr(0, eq), setting.substr(eq + 1));
        if (!problem.empty())
            return fail(problem);
    }
    if (model_path.empty())
        return usage_error("learn needs the model file (-m MODEL)");
    if (files.size() != 1)
        return usage_error("learn needs exactly one training file");
    const std::string& data_path = files[0];

    std::string problem = check_readable(data_path);
    if (!problem.empty())
        return fail(problem);
    if (same_file(model_path, data_path))
        return fail("the model file " + model_path + " is the training file; refusing to overwrite it");
    // A model replaces a regular file, or the file a symbolic link names; a
    // device, a FIFO or a folder is refused before any training.
    std::string target;
    const std::string refused = quillan::replacement_target(model_path, target);
    if (!refused.empty())
        return fail("the model file " + model_path + " " + refused + "; only a regular file or a new name is written");
    const std::string dir = directory_of(target);
    if (::access(dir.c_str(), W_OK) != 0)
        return fail("cannot write the model into " + dir + ": " + std::strerror(errno));

    quillan::crf::DataSet data;
    {
        std::ifstream in(data_path, std::ios::binary);
        if (!in)
            return fail("cannot read " + data_path + ": " + std::strerror(errno));
        try {
            data.read(in);
        } catch (const quillan::crf::DataError& e) {
            return fail(data_error(data_path, e) + "; no model written");
        }
        if (in.bad())
            return fail("error while reading " + data_path);
    }
    if (data.num_sequences() == 0)
        return fail("no training data in " + data_path + " (it holds no item line)");

    std::printf("training data: %zu sequences, %zu items, %zu labels, %zu attributes\n", data.num_sequences(),
                data.num_items(), data.labels().size(), data.attributes().size());
    std::printf("parameters: c1=%g c2=%g max_iterations=%s epsilon=%g period=%d delta=%g (%s)\n", params.c1,
                params.c2, params.max_iterations ? std::to_string(params.max_iterations).c_str() : "none",
                params.epsilon, params.period, params.delta, params.c1 > 0 ? "OWL-QN" : "L-BFGS");
    std::fflush(stdout);

    quillan::crf::TrainingResult result;
    try {
        result = quillan::crf::LbfgsTrainer::train(data, params, [](const quillan::crf::IterationReport& r) {
            std::printf("iteration %d: objective %.6f, weight norm %.6f, gradient norm %.6f, nonzero weights %zu, "
                        "evaluations %d, seconds %.3f\n",
                        r.iteration, r.objective, r.weight_norm, r.gradient_norm, r.nonzero_weights, r.evaluations,
                        r.seconds);
            std::fflush(stdout);
        });
    } catch (const std::exception& e) {
        return fail(std::string("training failed: ") + e.what() + "; no model written");
    }
    std::printf("finished after %d iterations in %.3f seconds with %zu threads: %s\n", result.iterations,
                result.seconds, result.threads, result.status_text.c_str());

    std::string error;
    if (!result.model.save(model_path, error))
        return fail("cannot write the model: " + error);
    std::printf("model written to %s: %zu labels, %zu attributes, %zu features\n", model_path.c_str(),
                result.model.num_labels(), result.model.num_attributes(), result.model.num_features());
    return 0;
}

int run_tag(const std::vector<std::string>& args) {
    std::string model_path;
    bool test = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            print_usage(std::cout);
            return 0;
        } else if (arg == "-m") {
            if (i + 1 == args.size())
                return usage_error("-m needs the model file");
            model_path = args[++i];
        } else if (arg == "-t") {
            test = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (model_path.empty())
        return usage_error("tag needs the model file (-m MODEL)");
    if (files.size() != 1)
        return usage_error("tag needs exactly one input file");
    const std::string& data_path = files[0];

    CRFSuite::Tagger tagger;
    if (!tagger.open(model_path))
        return fail("cannot open the model: " + tagger.last_error());
    std::string problem = check_readable(data_path);
    if (!problem.empty())
        return fail(problem);
    std::ifstream in(data_path, std::ios::binary);
    if (!in)
        return fail("cannot read " + data_path + ": " + std::strerror(errno));

    size_t items = 0, correct = 0;
    std::string out;
    // Output that cannot be written (a full disk) ends the run with an error:
    // the labels are the result, so losing them is no success.
    struct OutputError {
        int error_number;
    };
    auto flush_out = [&out]() {
        if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
            throw OutputError{errno};
        out.clear();
    };
    try {
        quillan::crf::DataReader::read(in, [&](const CRFSuite::StringList& gold, const CRFSuite::ItemSequence& seq) {
            CRFSuite::StringList predicted = tagger.tag(seq);
            for (size_t i = 0; i < predicted.size(); ++i) {
                // One line per item whatever the label holds.
                out += quillan::crf::escape_label_line(predicted[i]);
                out += '\n';
                correct += predicted[i] == gold[i];
            }
            out += '\n';
            items += predicted.size();
            if (out.size() > (1u << 16))
                flush_out();
        });
        flush_out();
    } catch (const quillan::crf::DataError& e) {
        return fail(data_error(data_path, e));
    } catch (const OutputError& e) {
        return fail(std::string("cannot write the output: ") + std::strerror(e.error_number));
    }
    if (in.bad())
        return fail("error while reading " + data_path);
    if (test)
        std::printf("Item accuracy: %zu / %zu (%.2f%%)\n", correct, items,
                    items ? 100.0 * static_cast<double>(correct) / static_cast<double>(items) : 0.0);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    if (argc < 2)
        return usage_error("no command given");
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "learn")
            return run_learn(args);
        if (command == "tag")
            return run_tag(args);
        if (command == "-h" || command == "--help" || command == "help") {
            print_usage(std::cout);
            return 0;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return usage_error("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
