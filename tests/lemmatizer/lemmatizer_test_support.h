// Helpers of the lemmatizer tests: a cache that owns its tables, a log
// category whose lines the test can read, PATH changes undone at the end of a test, and fake outside programs
// that record how they were called.
#pragma once

#include "lemmatizer/lemmatizer_cache.h"
#include "support/test_support.h"
#include "util/process.h"

#include <log4cpp/Category.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillan::test {

// A category of its own that writes "PRIORITY message" lines into a string.
class LogCapture {
public:
    explicit LogCapture(log4cpp::Priority::Value priority = log4cpp::Priority::INFO)
        : m_category(log4cpp::Category::getInstance("lemmatizer-test-" + std::to_string(next_id()))) {
        auto* appender = new log4cpp::OstreamAppender("capture", &m_stream);
        auto* layout = new log4cpp::PatternLayout();
        layout->setConversionPattern("%p %m%n");
        appender->setLayout(layout);
        m_category.removeAllAppenders();
        m_category.setAdditivity(false);
        m_category.addAppender(appender);
        m_category.setPriority(priority);
    }
    ~LogCapture() { m_category.removeAllAppenders(); }

    log4cpp::Category* get() { return &m_category; }
    std::string text() const { return m_stream.str(); }
    // Number of lines that contain `piece`.
    int count(const std::string& piece) const {
        std::istringstream in(m_stream.str());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(piece) != std::string::npos;
        return n;
    }

private:
    static int next_id() {
        static int id = 0;
        return ++id;
    }
    std::ostringstream m_stream;
    log4cpp::Category& m_category;
};

// Puts `directory` first on PATH for the lifetime of the object.
class PathFirst {
public:
    explicit PathFirst(const std::string& directory) {
        const char* old = std::getenv("PATH");
        m_old = old ? old : "";
        setenv("PATH", (directory + ":" + m_old).c_str(), 1);
    }
    ~PathFirst() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// The lemma lists and rules the lemmatizer tests run the stand-ins with.
inline std::string lemmatizer_models() { return test_data_dir() + "/lemmatizer/models"; }

// A lemmatizer cache, and its tables' values for comparing.
struct OwnedCache {
    LemmatizerCache cache;
    LemmatizerTables values() const { return cache.tables(); }
};

// The folder of the stand-in programs in the source tree.
inline std::string standins_dir() { return source_dir() + "/tools/standins"; }

// A fake program at `path` that, on its n-th call, writes its arguments (each
// followed by a NUL byte) to `record` + ".n.args" and a copy of its argument
// number `copy_arg` (when that is a readable file) to `record` + ".n.input",
// then prints `output` and exits with `status`.
inline void write_recording_program(const std::string& path, const std::string& record, int copy_arg,
                                    const std::string& output, int status) {
    write_file(record + ".out", output);
    const std::string rec = shell_quote(record);
    write_file(path, "#!/bin/sh\n"
                     "n=$(cat " + rec + ".count 2>/dev/null || echo 0)\n"
                     "n=$((n + 1))\n"
                     "echo \"$n\" > " + rec + ".count\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " + rec + ".$n.args\n"
                     "if [ -r \"$" + std::to_string(copy_arg) + "\" ]; then cat \"$" + std::to_string(copy_arg) +
                     "\" > " + rec + ".$n.input; fi\n"
                     "cat " + rec + ".out\n"
                     "exit " + std::to_string(status) + "\n");
    chmod(path.c_str(), 0755);
}

// How many times the recording program was called.
inline int recorded_calls(const std::string& record) {
    std::ifstream in(record + ".count");
    int n = 0;
    in >> n;
    return n;
}

// The arguments of call `n` (from 1).
inline std::vector<std::string> recorded_args(const std::string& record, int n) {
    const std::string text = read_file(record + "." + std::to_string(n) + ".args");
    std::vector<std::string> args;
    std::string current;
    for (char c : text) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return args;
}

inline std::string recorded_input(const std::string& record, int n) {
    return read_file(record + "." + std::to_string(n) + ".input");
}

}  // namespace quillan::test
