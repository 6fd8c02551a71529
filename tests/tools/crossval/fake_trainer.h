// A stand-in `crfsuite` for the tests of the programs that train models: put
// first on PATH, it records the arguments of every call and then behaves as
// told (writes a model, copies a real one, writes none, or fails).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "crossval/fold_tagger.h"
#include "support/test_support.h"
#include "util/process.h"

namespace quillan::test {

class FakeTrainer {
public:
    // What the next calls do: write "fake model\n" as the model, write a
    // file no tagger opens, write nothing and end with status 0, or fail
    // with status 3 (and no model).
    enum class Behaviour { write_model, write_garbage, write_nothing, fail };

    explicit FakeTrainer(const TempDir& dir)
        : m_bin(dir.file("fake-bin")), m_log(dir.file("fake-trainer.log")), m_mode(dir.file("fake-trainer.mode")) {
        const std::string script =
            "#!/bin/sh\n"
            "log=" + shell_quote(m_log) + "\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
            "printf '%s\\n' '--' >> \"$log\"\n"
            "model=''; prev=''\n"
            "for a in \"$@\"; do [ \"$prev\" = '-m' ] && model=\"$a\"; prev=\"$a\"; done\n"
            "mode=$(cat " + shell_quote(m_mode) + " 2>/dev/null)\n"
            "case \"$mode\" in\n"
            "  fail) echo 'fake trainer: refused'; exit 3 ;;\n"
            "  none) echo 'fake trainer: no model'; exit 0 ;;\n"
            "  copy:*) cp \"${mode#copy:}\" \"$model\" ;;\n"
            "  garbage) echo 'garbage' > \"$model\" ;;\n"
            "  *) echo 'fake model' > \"$model\" ;;\n"
            "esac\n"
            "echo 'fake trainer: trained'\n";
        dir.write("fake-bin/crfsuite", script);
        ::chmod((m_bin + "/crfsuite").c_str(), 0755);
        write_file(m_mode, "");
    }

    void set(Behaviour behaviour) {
        const char* mode = behaviour == Behaviour::fail            ? "fail"
                           : behaviour == Behaviour::write_nothing ? "none"
                           : behaviour == Behaviour::write_garbage ? "garbage"
                                                                   : "";
        write_file(m_mode, mode);
    }
    // Later calls copy `model` to the model file they are asked for.
    void copy_model(const std::string& model) { write_file(m_mode, "copy:" + model); }

    // The folder to put first on PATH.
    const std::string& bin() const { return m_bin; }

    // The arguments of each call so far, in call order.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> result(1);
        const std::string text = read_file(m_log);
        std::string::size_type pos = 0;
        while (pos < text.size()) {
            const std::string::size_type end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            pos = end == std::string::npos ? text.size() : end + 1;
            if (line == "--")
                result.emplace_back();
            else
                result.back().push_back(line);
        }
        result.pop_back();
        return result;
    }

private:
    std::string m_bin;
    std::string m_log;
    std::string m_mode;
};

// Puts a folder first on PATH for the lifetime of the object.
class PathFirst {
public:
    explicit PathFirst(const std::string& directory) {
        const char* old = std::getenv("PATH");
        m_old = old ? old : "";
        ::setenv("PATH", (directory + (m_old.empty() ? "" : ":" + m_old)).c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", m_old.c_str(), 1); }
    PathFirst(const PathFirst&) = delete;
    PathFirst& operator=(const PathFirst&) = delete;

private:
    std::string m_old;
};

// A fold tagger for the cross-validators' fold loops: takes a model only
// when it is one FakeTrainer wrote ("fake model"), records every model it is
// asked to take, and tags nothing unless the test says how.
class FakeModelTagger : public FoldTagger {
public:
    explicit FakeModelTagger(std::string pos_mapping) : m_pos_mapping(std::move(pos_mapping)) {}
    TaggingFeatureSettings feature_settings() const override { return {"word_length", "word", m_pos_mapping}; }
    const Lexicon* lexicon() const override { return nullptr; }
    bool reread(const std::string& model) override {
        rereads.push_back(model);
        return read_file(model) == "fake model\n";
    }
    void tag_text_file(const std::string&, std::ostream&) override {}
    void tag_conll_file(const std::string&, std::ostream&) override {}

    std::vector<std::string> rereads;

private:
    std::string m_pos_mapping;
};

}  // namespace quillan::test
