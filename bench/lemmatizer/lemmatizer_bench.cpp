// Requests with the shipped Latin configuration, its lemmatizer on, as a
// server receives them from a user who sends one sentence at a time.
//
//   lemmatizer_bench [--works W,W,...] [--sentences N] [--compare N] [--first-tokens N]
//
// Set-up, in <build>/bench/lemmatizer-work (made again when data/demo
// changes): scripts/train-demo-model trains the model `make demo` trains and
// keeps each work's resources (a lexicon and a letter-sequence model without
// the words only that work has, and a configuration naming them);
// scripts/demo-config writes the shipped configuration with that model.
//
// For each work (Caesar's De bello Gallico by default) its sentences go as
// running text, one request a sentence (the first N with --sentences),
// through one fresh engine, so that the lemmatizer's cache fills as a
// server's does:
// - tokens per CPU second with the shipped configuration (target >= 5,000):
//   once with the shipped lexicon, which holds every form of the treebank
//   (the lemmatizer is asked only about forms the lexicon gives several
//   lemmas), and once with the work's own lexicon, which lacks the words
//   only that work has, as new text does (every unknown word goes to the
//   lemmatizer too). The CPU time is that of the engine's thread and of
//   every child process it started;
// - the same requests with the shell stand-in tools/standins/lemmatizer-standin
//   run as every outside lemmatizer is run (a word list in a work folder, a
//   command line, its standard output read), the slow path: requests whose
//   TEI differs from the configured lemmatizer's (the first N sentences of
//   each run, --compare, default 40; target 0).
//
// Then, in a fresh process of this program with the shipped configuration
// and lexicon, two requests of new running text of about the same size
// (alternate sentences of the whole treebank, --first-tokens, default 6,000
// tokens each): the first request of the process and the second, warm one.
// - CPU time per token of the first request against the warm one (engine
//   thread and child processes; target <= 2);
// - peak resident memory during each request beyond what the process held
//   before it, per token of the request (target <= 1,024 bytes).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "engine/Quillan.h"
#include "engine/QuillanParams.h"
#include "shipped_config.h"
#include "treebank.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace {

using namespace quillan;
namespace fs = std::filesystem;

const std::string kSourceDir = QUILLAN_SOURCE_DIR;
const std::string kProgramDir = QUILLAN_PROGRAM_DIR;
const std::string kSlowLemmatizer = kSourceDir + "/tools/standins/lemmatizer-standin";

// Runs a shell command line (its words already quoted), its output into `log`.
bool run(const std::string& what, const std::string& command, const std::string& log) {
    const ExecResult result = exec_with_status(command + " > " + shell_quote(log) + " 2>&1");
    if (result.ok())
        return true;
    std::fprintf(stderr, "lemmatizer_bench: %s failed (status %d; see %s)\n", what.c_str(), result.exit_status,
                 log.c_str());
    return false;
}

// What the demo's model is trained from: when any of it changes, the model
// is trained again.
std::string training_inputs_key() {
    const std::string demo = bench::demo_dir();
    std::vector<std::string> files{demo + "/quillan_la.cfg", demo + "/la_lexicon.txt",
                                   demo + "/markov/la_markov.xml", kSourceDir + "/scripts/train-demo-model"};
    for (const std::string& folder : {demo + "/corpus", demo + "/markov"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".xml" || entry.path().string().find(".words.txt") != std::string::npos)
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string all;
    for (const std::string& file : files)
        all += file + "\n" + read_file_contents(file);
    return std::to_string(std::hash<std::string>()(all));
}

// The model `make demo` trains, with every work's resources kept.
bool prepare(const std::string& work) {
    const std::string model = work + "/la.crf";
    const std::string stamp = model + ".trained-from";
    const std::string key = training_inputs_key();
    if (fs::exists(model) && fs::exists(work + "/training/works") && read_file_contents(stamp) == key)
        return true;
    fs::remove_all(work + "/training");
    fs::create_directories(work);
    std::printf("training the demo's model (scripts/train-demo-model) ...\n");
    std::fflush(stdout);
    if (!run("scripts/train-demo-model",
             "cd " + shell_quote(bench::demo_dir()) + " && python3 " +
                 shell_quote(kSourceDir + "/scripts/train-demo-model") + " --bin " + shell_quote(kProgramDir) +
                 " --work " + shell_quote(work + "/training") + " --keep . " + shell_quote(model),
             work + "/train.out"))
        return false;
    std::ofstream(stamp) << key;
    return true;
}

// The shipped configuration as scripts/demo-config writes it for this build.
bool write_shipped_configuration(const std::string& work, const std::string& home) {
    fs::create_directories(home);
    return run("scripts/demo-config",
               "python3 " + shell_quote(kSourceDir + "/scripts/demo-config") + " " +
                   shell_quote(bench::demo_dir() + "/quillan_la.cfg") + " " + shell_quote(home + "/.quillan_la.cfg") +
                   " --base-directory " + shell_quote(bench::demo_dir()) + " --model " +
                   shell_quote(work + "/la.crf") + " --bin " + shell_quote(kProgramDir) + " --force",
               work + "/config.out");
}

// A work's sentences as plain text reads them, one a line: words separated
// by blanks, punctuation attached to the word before it (a closing one) or
// after it (an opening one).
std::vector<std::string> sentence_texts(const std::string& file, std::size_t max_sentences) {
    std::vector<std::string> texts;
    for (const auto& sentence : corpus::read_treebank_file(file, max_sentences)) {
        std::string text;
        std::string previous;
        for (const auto& word : sentence) {
            if (word.form.empty() || word.form.find(' ') != std::string::npos)
                continue;
            const bool closing = word.form == "," || word.form == "." || word.form == ";" || word.form == ":" ||
                                 word.form == "?" || word.form == "!" || word.form == ")";
            if (!text.empty() && !closing && previous != "(")
                text += ' ';
            text += word.form;
            previous = word.form;
        }
        if (!text.empty())
            texts.push_back(text + "\n");
    }
    return texts;
}

// The settings a configuration file in `home` gives, as the engine reads them.
QuillanParams configured(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    QuillanParams params;
    Quillan::read_config("la", params);
    return params;
}

struct Pass {
    std::vector<std::string> results;  // the TEI of every request
    std::size_t tokens = 0;
    double engine_seconds = 0;
    double child_seconds = 0;
    bool ok = false;
};

// Tags every text as its own request through a fresh engine.
Pass tag_requests(const QuillanParams& params, const std::vector<std::string>& texts) {
    Pass pass;
    bench::QuietStdout quiet;
    Quillan engine;
    if (!engine.init(params)) {
        std::fprintf(stderr, "lemmatizer_bench: the engine did not start: %s\n", engine.get_init_error().c_str());
        return pass;
    }
    for (const std::string& text : texts) {
        int sentence_index = -1;
        const double engine_before = bench::thread_cpu_seconds();
        const double children_before = bench::children_cpu_seconds();
        std::string tei = engine.tag(text, false, true, sentence_index);
        pass.engine_seconds += bench::thread_cpu_seconds() - engine_before;
        pass.child_seconds += bench::children_cpu_seconds() - children_before;
        pass.tokens += bench::tei_token_count(tei);
        pass.results.push_back(std::move(tei));
    }
    pass.ok = true;
    return pass;
}

// Unknown words of the texts for an engine's lexicon, in per cent of the words.
double unknown_share(const QuillanParams& params, const std::vector<std::string>& texts) {
    bench::QuietStdout quiet;
    QuillanParams without_lemmatizer = params;
    without_lemmatizer.lemma_model.clear();
    Quillan engine;
    if (!engine.init(without_lemmatizer))
        return 0;
    std::size_t words = 0, unknown = 0;
    for (const std::string& text : texts) {
        std::vector<std::string> forms;
        tokenize_arg(text, " ,.;:?!()\n", forms);
        for (const std::string& form : forms) {
            std::vector<BaseLexicalEntry*> entries;
            engine.getLexicalEntriesFromLexicon(form, entries);
            ++words;
            unknown += entries.empty() ? 1 : 0;
        }
    }
    return words == 0 ? 0 : 100.0 * static_cast<double>(unknown) / static_cast<double>(words);
}

// One configuration over one work's sentences: speed, and the slow path's
// results for the first `compare` requests.
void measure(const std::string& label, const QuillanParams& params, const std::vector<std::string>& texts,
             std::size_t compare) {
    const Pass fast = tag_requests(params, texts);
    if (!fast.ok)
        return;
    const double seconds = fast.engine_seconds + fast.child_seconds;
    bench::inform("words the lexicon does not know, " + label, unknown_share(params, texts), "%",
                  "lexicon look-up of the text's words", 1);
    bench::report("requests of one sentence, lemmatizer on, " + label,
                  static_cast<double>(fast.tokens) / seconds, "tokens/CPU-s",
                  bench::at_least(5000),
                  bench::format_number(static_cast<double>(texts.size())) + " requests, " +
                      bench::format_number(static_cast<double>(fast.tokens)) +
                      " tokens; CPU time of the engine's thread " + bench::format_number(fast.engine_seconds, 2) +
                      " s and of its child processes " + bench::format_number(fast.child_seconds, 2) + " s");

    const std::vector<std::string> first(texts.begin(),
                                         texts.begin() + static_cast<std::ptrdiff_t>(std::min(compare, texts.size())));
    QuillanParams slow_params = params;
    slow_params.lemmatizer_path = kSlowLemmatizer;
    const Pass slow = tag_requests(slow_params, first);
    if (!slow.ok)
        return;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (slow.results[i] != fast.results[i]) {
            if (differing == 0)
                std::printf("first request that differs (%zu): %s\n", i, first[i].c_str());
            ++differing;
        }
    }
    bench::inform("the slow path, " + label,
                  static_cast<double>(slow.tokens) / (slow.engine_seconds + slow.child_seconds), "tokens/CPU-s",
                  "the first " + std::to_string(first.size()) + " requests; child processes " +
                      bench::format_number(slow.child_seconds, 2) + " s");
    bench::report("requests whose result differs from the slow path's, " + label,
                  static_cast<double>(differing), "requests", bench::at_most(0),
                  "TEI compared byte for byte, the first " + std::to_string(first.size()) + " requests");
}

// Resets the peak of resident memory (VmHWM) to what the process holds now.
void reset_peak_memory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The child's side of the first request: a fresh engine of the configuration
// in `home` tags the text of `first`, then the text of `warm`. Writes to
// `out`, one line per request, "<CPU seconds> <tokens> <peak growth KiB>
// <resident growth KiB>".
int first_request_run(const std::string& home, const std::string& first, const std::string& warm,
                      const std::string& out) {
    const QuillanParams params = configured(home);
    std::ofstream result(out, std::ios::trunc);
    bench::QuietStdout quiet;
    Quillan engine;
    if (!engine.init(params)) {
        std::fprintf(stderr, "lemmatizer_bench: the engine did not start: %s\n", engine.get_init_error().c_str());
        return 1;
    }
    for (const std::string& file : {first, warm}) {
        const std::string text = read_file_contents(file);
        reset_peak_memory();
        const long resident = bench::status_kib("VmRSS:");
        int sentence_index = -1;
        const double engine_before = bench::thread_cpu_seconds();
        const double children_before = bench::children_cpu_seconds();
        const std::string tei = engine.tag(text, false, true, sentence_index);
        const double seconds =
            bench::thread_cpu_seconds() - engine_before + bench::children_cpu_seconds() - children_before;
        const long peak = bench::status_kib("VmHWM:");
        result << seconds << " " << bench::tei_token_count(tei) << " " << (peak - resident) << " "
               << (bench::status_kib("VmRSS:") - resident) << "\n";
    }
    result.close();
    std::_Exit(result ? 0 : 1);
}

// Alternate sentences of the whole treebank as two texts of about `tokens`
// words each, one sentence a line.
std::pair<std::string, std::string> alternate_texts(const std::string& treebank, std::size_t tokens) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(treebank))
        if (entry.path().string().size() > 7 &&
            entry.path().string().compare(entry.path().string().size() - 7, 7, ".tb.xml") == 0)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<std::string>> works;
    for (const std::string& file : files)
        works.push_back(sentence_texts(file, 0));
    // Round robin over the works, so that both texts mix every author.
    std::string texts[2];
    std::size_t words[2] = {0, 0};
    std::size_t next = 0;
    for (std::size_t i = 0; words[0] < tokens || words[1] < tokens; ++i) {
        bool any = false;
        for (const auto& work : works) {
            if (i >= work.size())
                continue;
            any = true;
            const std::size_t which = next++ % 2;
            if (words[which] >= tokens)
                continue;
            texts[which] += work[i];
            words[which] += static_cast<std::size_t>(std::count(work[i].begin(), work[i].end(), ' ')) + 1;
        }
        if (!any)
            break;
    }
    return {texts[0], texts[1]};
}

// The first request of a fresh process against a warm one, and the memory of each.
void first_request(const std::string& self, const std::string& work, const std::string& home,
                   const std::string& treebank, std::size_t tokens) {
    const auto [first, warm] = alternate_texts(treebank, tokens);
    const std::string first_file = work + "/first-request.txt";
    const std::string warm_file = work + "/warm-request.txt";
    const std::string out = work + "/first-request.out";
    std::ofstream(first_file, std::ios::trunc) << first;
    std::ofstream(warm_file, std::ios::trunc) << warm;
    const bench::MeasuredRun run =
        bench::run_measured({self, "--first-request-run", home, first_file, warm_file, out}, "/dev/null", "",
                            bench::demo_dir());
    std::ifstream in(out);
    double seconds[2] = {0, 0};
    double count[2] = {0, 0};
    double peak_kib[2] = {0, 0};
    double kept_kib[2] = {0, 0};
    if (run.status != 0 ||
        !(in >> seconds[0] >> count[0] >> peak_kib[0] >> kept_kib[0] >> seconds[1] >> count[1] >> peak_kib[1] >>
          kept_kib[1]) ||
        count[0] == 0 || count[1] == 0) {
        std::printf("first request of a fresh process: the run failed (status %d)\n", run.status);
        return;
    }
    const double first_rate = count[0] / seconds[0];
    const double warm_rate = count[1] / seconds[1];
    const std::string how = "shipped configuration, new text; CPU time of the engine's thread and its children";
    bench::inform("first request of a fresh process", first_rate, "tokens/CPU-s",
                  how + "; " + bench::format_number(count[0]) + " tokens");
    bench::inform("second request, warm", warm_rate, "tokens/CPU-s", how + "; " + bench::format_number(count[1]) +
                                                                          " tokens");
    bench::report("CPU time per token, first request against a warm one", warm_rate / first_rate, "x",
                  bench::at_most(2), how, 2);
    const char* names[2] = {"first request", "warm request"};
    for (int i = 0; i < 2; ++i)
        bench::report(std::string("peak memory of the ") + names[i] + " beyond what the process held before it",
                      peak_kib[i] * 1024 / count[i], "bytes/token", bench::at_most(1024),
                      "VmHWM reset before the request; " + bench::format_number(peak_kib[i] / 1024, 1) + " MiB for " +
                          bench::format_number(count[i]) + " tokens, " + bench::format_number(kept_kib[i] / 1024, 1) +
                          " MiB of it still resident after the request");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--first-request-run") == 0)
        return first_request_run(argv[2], argv[3], argv[4], argv[5]);
    std::vector<std::string> works{"phi0448.phi001.perseus-lat1"};
    std::size_t max_sentences = 0;
    std::size_t compare = 40;
    std::size_t first_tokens = 6000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--works") {
            works.clear();
            tokenize_arg(next(), ",", works);
        } else if (arg == "--sentences") {
            max_sentences = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--compare") {
            compare = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--first-tokens") {
            first_tokens = std::strtoull(next().c_str(), nullptr, 10);
        } else {
            std::fprintf(stderr,
                         "usage: lemmatizer_bench [--works W,W,...] [--sentences N] [--compare N] [--first-tokens N]\n");
            return 1;
        }
    }
    const std::string treebank = bench::treebank_dir();
    if (treebank.empty()) {
        std::fprintf(stderr, "lemmatizer_bench: the treebank (ldt-2.1) is not in %s\n", bench::corpora_dir().c_str());
        return 1;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string work = fs::path(self).parent_path().string() + "/lemmatizer-work";
    fs::create_directories(work + "/tmp");
    fs::create_directories(work + "/logs");
    fs::create_directories(work + "/etc");
    setenv("TMPDIR", (work + "/tmp").c_str(), 1);
    setenv("QUILLAN_LOG_DIR", (work + "/logs").c_str(), 1);
    setenv("QUILLAN_CONFIG_DIR", (work + "/etc").c_str(), 1);
    if (!prepare(work))
        return 1;
    const std::string shipped_home = work + "/shipped-home";
    if (!write_shipped_configuration(work, shipped_home))
        return 1;
    // The letter-sequence index names its n-gram files relative to the demo's folder.
    fs::current_path(bench::demo_dir());
    bench::print_machine();

    for (const std::string& name : works) {
        const std::string file = treebank + "/" + name + ".tb.xml";
        const std::string home = work + "/training/works/" + name + "/home";
        if (!fs::exists(file) || !fs::exists(home)) {
            std::fprintf(stderr, "lemmatizer_bench: no work %s in the treebank\n", name.c_str());
            return 1;
        }
        const std::vector<std::string> texts = sentence_texts(file, max_sentences);
        std::printf("%s: %zu sentences\n", name.c_str(), texts.size());
        measure("shipped lexicon", configured(shipped_home), texts, compare);
        measure("lexicon without the work's own words", configured(home), texts, compare);
    }
    if (first_tokens > 0)
        first_request(self, work, shipped_home, treebank, first_tokens);
    return bench::finish("lemmatizer_bench");
}
