/*
 * Runs the program's two commands on settings that are already parsed: one trains a CRF model and
 * saves it, the other labels a text with a saved model. Learning checks its paths, reads the whole
 * data set into memory, trains and saves, in that order, so that a bad path is reported before any
 * time goes into training. Tagging opens the model first and then streams the input, one sequence
 * at a time, through a label buffer that is written out in blocks. In both, a refusal goes through
 * one helper that prints the message and gives false, which becomes the result of run.
 */
#include "crfsuite_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "crf/data_set.h"
#include "crf/escape.h"
#include "crf/lbfgs_trainer.h"
#include "crf/model.h"
#include "util/file_replacement.h"

namespace quillan {

namespace {

// printf's formatting, into a string.
std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The measuring call below uses up its argument list, so the call that writes the text needs a
    // copy taken beforehand.
    va_copy(again, arguments);
    // With no buffer and size 0 this only gives the length, without the terminating null. A
    // formatting error gives a negative number and so an empty text.
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The size passed counts the terminating null, which lands on the string's own terminator.
    // Without the + 1 the last character would be cut off.
    if (size > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

// "FILE:LINE: reason" for a line the training-text reader refused.
std::string data_error(const std::string& path, const crf::DataError& e) {
    return path + ":" + std::to_string(e.line()) + ": " + e.reason();
}

// Empty when `path` can be read as a file, else why not.
std::string unreadable(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    // Opening a directory as a stream can succeed on Linux and fail only at the first read, so it
    // is ruled out here with a clear reason.
    if (S_ISDIR(st.st_mode))
        return "cannot read " + path + ": it is a directory";
    if (::access(path.c_str(), R_OK) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    return "";
}

// Compares device and inode, so two spellings of a path, a symbolic link and a hard link all count
// as the same file. A path that does not exist, such as a new model's, gives false.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// "out/a.model" gives "out", "/a.model" gives "/" and "a.model" gives ".".
std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The fixed false lets a caller report a problem and leave in one return statement.
bool failed(std::ostream& messages, const std::string& message) {
    crfsuite_failure(messages, message);
    return false;
}

}  // namespace

bool CrfLearnCommand::run(const CrfLearnSettings& settings, std::ostream& out, std::ostream& messages) const {
    const crf::TrainingParameters& params = settings.parameters;
    const std::string& model_path = settings.model_path;
    const std::string& data_path = settings.data_path;

    std::string problem = unreadable(data_path);
    if (!problem.empty())
        return failed(messages, problem);
    // Saving would replace the training text with the model, so this has to be settled before
    // anything is written.
    if (same_file(model_path, data_path))
        return failed(messages, "the model file " + model_path + " is the training file; refusing to overwrite it");
    // A model replaces a regular file, or the file a symbolic link names; a
    // device, a FIFO or a folder is refused before any training.
    std::string target;
    const std::string refused = replacement_target(model_path, target);
    if (!refused.empty())
        return failed(messages, "the model file " + model_path + " " + refused +
                                    "; only a regular file or a new name is written");
    // The folder is taken from the resolved target, not from the path given: behind a symbolic
    // link the file to replace may lie in another folder.
    const std::string dir = directory_of(target);
    if (::access(dir.c_str(), W_OK) != 0)
        return failed(messages, "cannot write the model into " + dir + ": " + std::strerror(errno));

    crf::DataSet data;
    {
        // The enclosing block closes the file before the training starts, which may run for long.
        std::ifstream in(data_path, std::ios::binary);
        if (!in)
            return failed(messages, "cannot read " + data_path + ": " + std::strerror(errno));
        try {
            data.read(in);
        } catch (const crf::DataError& e) {
            return failed(messages, data_error(data_path, e) + "; no model written");
        }
        // A read error stops the stream much as the end of the file does. Without this check a
        // model could be trained on part of the data.
        if (in.bad())
            return failed(messages, "error while reading " + data_path);
    }
    if (data.num_sequences() == 0)
        return failed(messages, "no training data in " + data_path + " (it holds no item line)");

    out << formatted("training data: %zu sequences, %zu items, %zu labels, %zu attributes\n", data.num_sequences(),
                     data.num_items(), data.labels().size(), data.attributes().size());
    // A max_iterations of 0 is shown as "none". The temporary string behind c_str() lives until
    // the end of the whole statement, so the pointer holds while the line is formatted.
    out << formatted("parameters: c1=%g c2=%g max_iterations=%s epsilon=%g period=%d delta=%g (%s)\n", params.c1,
                     params.c2, params.max_iterations ? std::to_string(params.max_iterations).c_str() : "none",
                     params.epsilon, params.period, params.delta, params.c1 > 0 ? "OWL-QN" : "L-BFGS")
        << std::flush;

    crf::TrainingResult result;
    try {
        // Called during training for each report; the flush makes progress visible at once even
        // when the output goes to a pipe or a file.
        result = crf::LbfgsTrainer::train(data, params, [&out](const crf::IterationReport& r) {
            out << formatted("iteration %d: objective %.6f, weight norm %.6f, gradient norm %.6f, nonzero weights "
                             "%zu, evaluations %d, seconds %.3f\n",
                             r.iteration, r.objective, r.weight_norm, r.gradient_norm, r.nonzero_weights,
                             r.evaluations, r.seconds)
                << std::flush;
        });
    } catch (const std::exception& e) {
        return failed(messages, std::string("training failed: ") + e.what() + "; no model written");
    }
    out << formatted("finished after %d iterations in %.3f seconds with %zu threads: %s\n", result.iterations,
                     result.seconds, result.threads, result.status_text.c_str());

    std::string error;
    if (!result.model.save(model_path, error))
        return failed(messages, "cannot write the model: " + error);
    out << formatted("model written to %s: %zu labels, %zu attributes, %zu features\n", model_path.c_str(),
                     result.model.num_labels(), result.model.num_attributes(), result.model.num_features());
    return true;
}

bool CrfTagCommand::run(const CrfTagSettings& settings, std::ostream& out, std::ostream& messages) const {
    const std::string& data_path = settings.data_path;
    CRFSuite::Tagger tagger;
    // The model comes before the input, so when both are unusable the message is about the model.
    if (!tagger.open(settings.model_path))
        return failed(messages, "cannot open the model: " + tagger.last_error());
    std::string problem = unreadable(data_path);
    if (!problem.empty())
        return failed(messages, problem);
    std::ifstream in(data_path, std::ios::binary);
    if (!in)
        return failed(messages, "cannot read " + data_path + ": " + std::strerror(errno));

    size_t items = 0, correct = 0;
    std::string labels;
    // Output that cannot be written (a full disk) ends the run with an error:
    // the labels are the result, so losing them is no success.
    struct OutputError {
        // The code is kept at the moment of the throw, since calls made while the stack unwinds
        // may change errno.
        int error_number;
    };
    // This runs inside the reader's callback, which has no return value to stop the reading with,
    // so a failed write leaves by exception.
    auto write_labels = [&labels, &out]() {
        if (!labels.empty() && !out.write(labels.data(), static_cast<std::streamsize>(labels.size())))
            throw OutputError{errno};
        labels.clear();
    };
    try {
        crf::DataReader::read(in, [&](const CRFSuite::StringList& gold, const CRFSuite::ItemSequence& seq) {
            CRFSuite::StringList predicted = tagger.tag(seq);
            for (size_t i = 0; i < predicted.size(); ++i) {
                // One line per item whatever the label holds.
                labels += crf::escape_label_line(predicted[i]);
                labels += '\n';
                // Adds 1 for a match and 0 otherwise. The labels are compared as they are, not in
                // the escaped form that is printed.
                correct += predicted[i] == gold[i];
            }
            labels += '\n';
            items += predicted.size();
            // Checked once a sequence is complete, so the buffer may pass 65536 bytes by the
            // length of the last sequence before it is written.
            if (labels.size() > (1u << 16))
                write_labels();
        });
        // Writes what is left below the threshold; for a short input this is the only write.
        write_labels();
    } catch (const crf::DataError& e) {
        return failed(messages, data_error(data_path, e));
    } catch (const OutputError& e) {
        return failed(messages, std::string("cannot write the output: ") + std::strerror(e.error_number));
    }
    if (in.bad())
        return failed(messages, "error while reading " + data_path);
    // 45 correct out of 50 print as 90.00%. An input without items prints 0.00% instead of
    // dividing by zero.
    if (settings.test)
        out << formatted("Item accuracy: %zu / %zu (%.2f%%)\n", correct, items,
                         items ? 100.0 * static_cast<double>(correct) / static_cast<double>(items) : 0.0);
    // Cleared so that a code left by an earlier call is not reported as the reason for a failed
    // flush.
    errno = 0;
    // Output may sit in the stream's buffer until now, so a full disk can show up only here. A
    // failure while printing the accuracy is caught too, because the stream stays in its failed
    // state.
    if (!out.flush())
        return failed(messages, std::string("cannot write the output: ") + std::strerror(errno));
    return true;
}

}  // namespace quillan
