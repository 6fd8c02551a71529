// The evaluation programs over the shared Latin treebank, run as a user runs
// them.
//
//   accuracy_tools_bench [--part ostrivane|brisolde|stavelund]... [--works W,W,...]
//                        [--folds N] [--sentences-per-document N] [--threads N] [--keep]
//
// Ostrivane: for each work (by default Caesar, Cicero, Vergil) the Latin
// resources are made from the other works as data/demo is made
// (scripts/prepare-demo-data --hold-out, Tallowick, and the model as `make
// demo` trains it, scripts/train-demo-model), and Ostrivane evaluates the
// engine on the held-out work's treebank file: part-of-speech and lemma accuracy as
// Ostrivane counts them (and the part of speech without the punctuation marks
// the treebank calls "$," and the tagger "$."), wall time and peak memory.
// Then it runs over the
// largest treebank file alone and over all ten: its memory must follow the
// largest file, not the corpus.
//
// Brisolde: the treebank (data/demo/corpus, the demo's lexicon) rendered as
// TEI documents of a few dozen sentences, each word annotated with its
// word-form id; Brisolde cross-validates over them in N folds (default 10),
// every fold trained with `crfsuite learn` at its defaults. Per-fold and mean
// accuracy, total wall time. The demo lexicon holds every word of the
// treebank, so no word of a held-out document is unknown to the engine.
//
// Stavelund: trains on the TEI documents of folds 1 to N-1 and tags those of
// fold 0 as CoNLL, evaluated by tools/standins/conll-pos-accuracy: the
// coefficients it picks and the accuracy they reach.
//
// The trainer gets "-p threads=N" (default 3) through a wrapper first on PATH:
// the machine is shared. Needs the treebank (QUILLAN_CORPORA_DIR), python3 and
// this build's programs. Work files go to
// <build>/bench/accuracy-tools/accuracy-tools-work, removed at the end unless
// --keep is given.
#include <sys/stat.h>
#include <unistd.h>

#include <libxml++/libxml++.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "treebank.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"
#include "util/safe_xml.h"

namespace {

using namespace quillan;
namespace fs = std::filesystem;

const std::string kSourceDir = QUILLAN_SOURCE_DIR;
const std::string kProgramDir = QUILLAN_PROGRAM_DIR;
const std::string kWorkDir = QUILLAN_WORK_DIR;
const std::string kDemoData = kSourceDir + "/data/demo";

const char* const kDefaultWorks[] = {"phi0448.phi001.perseus-lat1", "phi0474.phi013.perseus-lat1",
                                     "phi0690.phi003.perseus-lat1"};

struct Settings {
    std::vector<std::string> parts;
    std::vector<std::string> works;
    int folds = 10;
    int sentences_per_document = 40;
    int threads = 3;
    bool keep = false;
};

// One program run: its exit status, wall time and peak resident memory.
struct Measured {
    int status = -1;
    double seconds = 0;
    double peak_mb = 0;
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `folder`, standard output and error into
// files of the folder, and measures it (wait4's resource usage of that child).
Measured run_measured(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const std::string& name) {
    const std::string out_file = folder + "/" + name + ".out";
    const std::string err_file = folder + "/" + name + ".err";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    const bench::MeasuredRun run = bench::run_measured(words, out_file, err_file, folder);
    Measured m;
    m.status = run.status;
    m.seconds = run.wall_seconds;
    m.peak_mb = static_cast<double>(run.max_rss_kib) / 1024.0;
    m.out = read_file_contents(out_file);
    m.err = read_file_contents(err_file);
    return m;
}

// Runs a shell command line (its words quoted), output into `log`.
bool run_shell(const std::string& what, const std::string& command, const std::string& log) {
    const ExecResult result = exec_with_status(command + " > " + shell_quote(log) + " 2>&1");
    if (result.ok())
        return true;
    std::cerr << "accuracy_tools_bench: " << what << " failed (status " << result.exit_status << "), see " << log
              << '\n';
    return false;
}

std::string in_folder(const std::string& folder, const std::string& command) {
    return "cd " + shell_quote(folder) + " && " + command;
}

// A private HOME, log and configuration folder for the programs of `folder`.
void private_environment(const std::string& folder) {
    for (const char* sub : {"/home", "/logs", "/etc"})
        fs::create_directories(folder + sub);
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("QUILLAN_LOG_DIR", (folder + "/logs").c_str(), 1);
    setenv("QUILLAN_CONFIG_DIR", (folder + "/etc").c_str(), 1);
}

// The engine's configuration in HOME: the demo's, with `folder` as base.
bool write_config(const std::string& folder) {
    return run_shell("scripts/demo-config",
                     "python3 " + shell_quote(kSourceDir + "/scripts/demo-config") + " " +
                         shell_quote(kDemoData + "/quillan_la.cfg") + " " + shell_quote(folder + "/home/.quillan_la.cfg") +
                         " --base-directory " + shell_quote(folder) + " --model " + shell_quote(folder + "/la.crf") +
                         " --bin " + shell_quote(kProgramDir) + " --force",
                     folder + "/config.out");
}

// The value after `label` at the start of a line of `text`; -1 when absent.
double value_after(const std::string& text, const std::string& label) {
    const std::string::size_type at = text.find(label);
    if (at == std::string::npos)
        return -1;
    return convert_string_to_double(text.substr(at + label.size()));
}

// ---------------------------------------------------------------------------
// Ostrivane
// ---------------------------------------------------------------------------

struct Counts {
    double correct_pos = 0, incorrect_pos = 0, correct_lemma = 0, incorrect_lemma = 0;
    double pos_percent() const { return 100.0 * correct_pos / (correct_pos + incorrect_pos); }
    double lemma_percent() const { return 100.0 * correct_lemma / (correct_lemma + incorrect_lemma); }
};

Counts counts_of(const std::string& report) {
    Counts c;
    c.correct_lemma = value_after(report, "evaluation: correct lemmas: ");
    c.incorrect_lemma = value_after(report, "\nincorrect lemmas: ");
    c.correct_pos = value_after(report, "\ncorrect pos: ");
    c.incorrect_pos = value_after(report, "\nincorrect pos: ");
    return c;
}

// Resources without `work`, as data/demo is made, and the model trained on them.
bool make_held_out_resources(const std::string& work, const std::string& folder, int threads) {
    fs::remove_all(folder);
    private_environment(folder);
    if (!run_shell("scripts/prepare-demo-data",
                   "python3 " + shell_quote(kSourceDir + "/scripts/prepare-demo-data") + " --treebank " +
                       shell_quote(bench::treebank_dir()) + " --out " + shell_quote(folder) + " --hold-out " +
                       shell_quote(work),
                   folder + "/prepare.out"))
        return false;
    fs::copy_file(kDemoData + "/la_pos_hierarchy.xml", folder + "/la_pos_hierarchy.xml");
    if (!write_config(folder))
        return false;
    if (!run_shell("Tallowick", in_folder(folder, shell_quote(kProgramDir + "/Tallowick") + " -x markov/la_markov.xml"),
                   folder + "/tallowick.out"))
        return false;
    fs::copy_file(kDemoData + "/quillan_la.cfg", folder + "/quillan_la.cfg");
    return run_shell("scripts/train-demo-model",
                     "python3 " + shell_quote(kSourceDir + "/scripts/train-demo-model") + " --bin " +
                         shell_quote(kProgramDir) + " --work " + shell_quote(folder + "/training") + " --threads " +
                         std::to_string(threads) + " " + shell_quote(folder) + " " + shell_quote(folder + "/la.crf"),
                     folder + "/train.out");
}

// The treebank reader gives every punctuation mark "$,", the tagger a full
// stop "$." and Ostrivane's tag table leaves that as it is: such pairs of its
// part-of-speech error file are a difference of tag sets, not of tagging.
long punctuation_tag_mismatches(const std::string& error_file) {
    std::ifstream in(error_file);
    long count = 0;
    std::string line, expected;
    // Rows: form TAB lemma TAB part of speech TAB ...
    auto pos_of = [](const std::string& row) {
        const std::string::size_type first = row.find('\t');
        const std::string::size_type second = first == std::string::npos ? first : row.find('\t', first + 1);
        if (second == std::string::npos)
            return std::string();
        return row.substr(second + 1, row.find('\t', second + 1) - second - 1);
    };
    while (std::getline(in, line)) {
        if (line == "expected: " && std::getline(in, line))
            expected = pos_of(line);
        else if (line == "was: " && std::getline(in, line) && expected == "$," && pos_of(line) == "$.")
            ++count;
    }
    return count;
}

Measured run_ostrivane(const std::string& folder, const std::string& gold, const std::string& name) {
    fs::remove_all(folder + "/" + name);
    fs::create_directories(folder + "/" + name);
    return run_measured(kProgramDir + "/Ostrivane",
                        {"-l", "la", "-d", gold, "-t", folder + "/" + name, "-o", folder + "/" + name + "/run.txt"},
                        folder, name);
}

void ostrivane_part(const Settings& s) {
    std::cout << "Ostrivane: each work held out from a model trained on the others\n";
    std::vector<Counts> results;
    std::string last_folder;
    for (const std::string& work : s.works) {
        const std::string folder = kWorkDir + "/ostrivane/" + work;
        std::cout << "work " << work << ":\n";
        if (!make_held_out_resources(work, folder, s.threads)) {
            std::cout << "  not measured (see above)\n";
            continue;
        }
        fs::create_directories(folder + "/gold");
        fs::copy_file(bench::treebank_dir() + "/" + work + ".tb.xml", folder + "/gold/" + work + ".tb.xml");
        const Measured m = run_ostrivane(folder, folder + "/gold", "evaluation");
        if (m.status != 0) {
            std::cout << "  Ostrivane ended with status " << m.status << ": " << m.err.substr(0, 400) << '\n';
            continue;
        }
        const Counts c = counts_of(m.out);
        const long mismatches = punctuation_tag_mismatches(folder + "/evaluation/run_pos_errors.txt");
        bench::inform("  gold tokens", value_after(m.out, "OANC size: "), "", "words, punctuation, sentence ends");
        bench::inform("  part of speech", c.pos_percent(), "%", "right, as Ostrivane counts (punctuation included)", 1);
        bench::inform("  of the errors: treebank \"$,\" against tagged \"$.\"", mismatches, "",
                      "punctuation the two tag sets name differently");
        bench::inform("  part of speech without those", 100.0 * c.correct_pos / (c.correct_pos + c.incorrect_pos - mismatches),
                      "%", "right", 1);
        bench::inform("  lemma", c.lemma_percent(), "%", "right, words", 1);
        bench::inform("  time", m.seconds, "s", "wall clock, engine start-up included", 2);
        bench::inform("  peak memory", m.peak_mb, "MB", "resident, Ostrivane process", 1);
        results.push_back(c);
        last_folder = folder;
    }
    if (!results.empty()) {
        double pos = 0, lemma = 0;
        for (const Counts& c : results) {
            pos += c.pos_percent();
            lemma += c.lemma_percent();
        }
        std::cout << "average of " << results.size() << " works:\n";
        bench::inform("  part of speech", pos / results.size(), "%", "right, as Ostrivane counts", 1);
        bench::inform("  lemma", lemma / results.size(), "%", "right, words", 1);
    }
    if (last_folder.empty())
        return;

    // Memory: the largest treebank file alone, then the whole treebank.
    std::string largest;
    std::uintmax_t largest_size = 0;
    fs::create_directories(last_folder + "/all");
    fs::create_directories(last_folder + "/largest");
    for (const auto& entry : fs::directory_iterator(bench::treebank_dir())) {
        if (entry.path().extension() != ".xml")
            continue;
        fs::copy_file(entry.path(), last_folder + "/all/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
        if (entry.file_size() > largest_size) {
            largest_size = entry.file_size();
            largest = entry.path().filename().string();
        }
    }
    fs::copy_file(bench::treebank_dir() + "/" + largest, last_folder + "/largest/" + largest,
                  fs::copy_options::overwrite_existing);
    const Measured one = run_ostrivane(last_folder, last_folder + "/largest", "largest-run");
    const Measured all = run_ostrivane(last_folder, last_folder + "/all", "all-run");
    if (one.status != 0 || all.status != 0) {
        std::cout << "  memory runs failed (status " << one.status << ", " << all.status << ")\n";
        return;
    }
    std::cout << "memory over the whole treebank against its largest file (" << largest << "):\n";
    bench::inform("  largest file alone: peak memory", one.peak_mb, "MB", "resident", 1);
    bench::inform("  largest file alone: gold tokens", value_after(one.out, "OANC size: "), "", "");
    bench::inform("  whole treebank: peak memory", all.peak_mb, "MB", "resident", 1);
    bench::inform("  whole treebank: gold tokens", value_after(all.out, "OANC size: "), "", "");
    bench::inform("  whole treebank: time", all.seconds, "s", "wall clock", 1);
    bench::report("  whole treebank / largest file, peak memory", all.peak_mb / one.peak_mb, "",
                  bench::at_most(1.15), "ratio: memory follows the largest file, not the corpus", 2);
}

// ---------------------------------------------------------------------------
// TEI rendering of the treebank for Brisolde and Stavelund
// ---------------------------------------------------------------------------

std::string attribute_json(const std::string& lemma, const std::string& id) {
    std::string name;
    for (char c : lemma)
        if (c != '\'' && c != '\\')
            name += c;
    return "X{'ls':[{'name':'" + name + "','wfs':[{'id':" + id + "}]}]}X";
}

// Writes the demo corpus (treebank layout, the demo's tags) as TEI documents
// of `per_document` sentences each, every word annotated with the word-form id
// of its reading in the demo lexicon, and the same documents as CoNLL rows
// (number, form, lemma, "_", part of speech, "_", "_") into `conll_out`.
// Gives the number of documents.
int render_tei(const std::string& demo, const std::string& out, int per_document, const std::string& conll_out) {
    std::map<std::string, std::string> ids;  // form TAB lemma TAB pos -> id
    std::ifstream lexicon(demo + "/la_lexicon.txt");
    for (std::string line; std::getline(lexicon, line);) {
        std::vector<std::string> f;
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type hash = line.find('#', start);
            f.push_back(line.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
            if (hash == std::string::npos)
                break;
            start = hash + 1;
        }
        if (f.size() >= 18)
            ids.emplace(f[8] + "\t" + f[4] + "\t" + f[17], f[7]);
    }
    fs::create_directories(out);
    fs::create_directories(conll_out);
    std::vector<std::string> works;
    for (const auto& entry : fs::directory_iterator(demo + "/corpus"))
        works.push_back(entry.path().string());
    std::sort(works.begin(), works.end());
    int documents = 0;
    for (const std::string& work : works) {
        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, work);
        const xmlpp::NodeSet sentences = parser.get_document()->get_root_node()->find("//sentence");
        const std::string base = fs::path(work).stem().string();
        for (std::size_t first = 0; first < sentences.size(); first += per_document) {
            std::string tei = "<TEI><teiHeader><idno>" + base + "</idno></teiHeader><text><body><p>\n";
            std::string conll;
            for (std::size_t i = first; i < std::min(sentences.size(), first + per_document); ++i) {
                tei += "<s>";
                bool first_token = true;
                int number = 0;
                for (xmlpp::Node* node : sentences[i]->find("word")) {
                    auto* word = dynamic_cast<xmlpp::Element*>(node);
                    const std::string form = word->get_attribute_value("form").raw();
                    const std::string lemma = word->get_attribute_value("lemma").raw();
                    const std::string pos = word->get_attribute_value("postag").raw();
                    const std::string text = xml_escape(Glib::ustring(form)).raw();
                    conll += std::to_string(++number) + "\t" + form + "\t" + (lemma.empty() ? "_" : lemma) +
                             "\t_\t" + pos + "\t_\t_\n";
                    tei += first_token ? "" : " ";
                    first_token = false;
                    if (!pos.empty() && pos[0] == '$') {
                        tei += "<c>" + text + "</c>";
                        continue;
                    }
                    auto id = ids.find(form + "\t" + lemma + "\t" + pos);
                    tei += "<w lemma=\"" + xml_escape(Glib::ustring(attribute_json(lemma, id == ids.end() ? "0" : id->second))).raw() +
                           "\">" + text + "</w>";
                }
                tei += "</s>\n";
                conll += "\n";
            }
            tei += "</p></body></text></TEI>\n";
            char name[32];
            std::snprintf(name, sizeof(name), "-%05zu.xml", first);
            std::ofstream(out + "/" + base + name) << tei;
            std::ofstream(conll_out + "/" + base + name + ".conll") << conll;
            ++documents;
        }
    }
    return documents;
}

// The demo resources (every treebank work) in `folder`, its configuration in HOME.
bool make_demo_resources(const std::string& folder) {
    fs::remove_all(folder);
    private_environment(folder);
    fs::copy(kDemoData, folder, fs::copy_options::recursive);
    if (!write_config(folder))
        return false;
    return run_shell("Tallowick", in_folder(folder, shell_quote(kProgramDir + "/Tallowick") + " -x markov/la_markov.xml"),
                     folder + "/tallowick.out");
}

// A `crfsuite` first on PATH that hands the trainer its thread count.
void trainer_wrapper(const std::string& folder, int threads) {
    fs::create_directories(folder + "/bin");
    const std::string script = folder + "/bin/crfsuite";
    std::ofstream(script) << "#!/bin/sh\n"
                             "if [ \"$1\" = learn ]; then shift; exec "
                          << shell_quote(kProgramDir + "/crfsuite") << " learn -p threads=" << threads
                          << " \"$@\"; fi\nexec " << shell_quote(kProgramDir + "/crfsuite") << " \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder + "/bin:" + (path ? path : "")).c_str(), 1);
}

void brisolde_part(const Settings& s) {
    std::cout << "Brisolde: " << s.folds << "-fold cross-validation over the treebank as TEI\n";
    const std::string folder = kWorkDir + "/brisolde";
    if (!make_demo_resources(folder)) {
        std::cout << "  not measured (see above)\n";
        return;
    }
    trainer_wrapper(folder, s.threads);
    const int documents = render_tei(folder, folder + "/tei", s.sentences_per_document, folder + "/conll");
    bench::inform("  documents", documents, "", std::to_string(s.sentences_per_document) + " sentences each");
    fs::create_directories(folder + "/run");
    const Measured m = run_measured(kProgramDir + "/Brisolde",
                                    {"-l", "la", "-i", folder + "/tei", "-t", folder + "/run", "-o",
                                     folder + "/report.txt", "-e", folder + "/run/errors", "-n",
                                     std::to_string(s.folds)},
                                    folder, "brisolde");
    if (m.status != 0)
        std::cout << "  Brisolde ended with status " << m.status << ": " << m.err.substr(0, 600) << '\n';
    double pos_sum = 0, lemma_sum = 0;
    int scored = 0;
    for (int i = 0; i < s.folds; ++i) {
        const std::string label = "Fold " + std::to_string(i) + ": ";
        const std::string::size_type at = m.out.find("\n" + label);
        if (at == std::string::npos)
            continue;
        const std::string line = m.out.substr(at + 1, m.out.find('\n', at + 1) - at - 1);
        const double pos = 100.0 * value_after(line, "part-of-speech accuracy: ");
        const double lemma = 100.0 * value_after(line, "lemma accuracy: ");
        std::printf("  fold %d: part of speech %.2f %%, lemma %.2f %%\n", i, pos, lemma);
        pos_sum += pos;
        lemma_sum += lemma;
        ++scored;
    }
    std::ifstream in(folder + "/report.txt");
    std::stringstream report;
    report << in.rdbuf();
    const Counts all = counts_of(report.str());
    bench::report("  folds trained, tagged and scored", scored, "", bench::at_least(s.folds), "of the folds");
    if (scored > 0) {
        bench::inform("  mean over the folds: part of speech", pos_sum / scored, "%", "right, punctuation included", 2);
        bench::inform("  mean over the folds: lemma", lemma_sum / scored, "%", "right, words", 2);
    }
    bench::inform("  whole report: part of speech", all.pos_percent(), "%", "right, punctuation included", 2);
    bench::inform("  whole report: lemma", all.lemma_percent(), "%", "right, words", 2);
    bench::inform("  total time", m.seconds, "s",
                  "wall clock, trainer with " + std::to_string(s.threads) + " threads", 0);
}

// The best value of each coefficient and the accuracy of the last gain, from
// the statistics file's lines "best hyperparameter N: V accuracy: A".
struct Picks {
    std::map<int, double> value;
    double accuracy = 0;
    int gains = 0;
};

Picks picks_of(const std::string& statistics) {
    Picks p;
    std::istringstream in(statistics);
    for (std::string line; std::getline(in, line);) {
        const std::string prefix = "best hyperparameter ";
        if (line.rfind(prefix, 0) != 0)
            continue;
        const int coefficient = parse_int_saturating(line.substr(prefix.size()));
        p.value[coefficient] = value_after(line, ": ");
        p.accuracy = value_after(line, " accuracy: ");
        ++p.gains;
    }
    return p;
}

void stavelund_part(const Settings& s) {
    std::cout << "Stavelund: c2 and c1 searched, trained on the documents of folds 1 to " << s.folds - 1
              << ", evaluated on fold 0\n";
    const std::string folder = kWorkDir + "/stavelund";
    if (!make_demo_resources(folder)) {
        std::cout << "  not measured (see above)\n";
        return;
    }
    trainer_wrapper(folder, s.threads);
    render_tei(folder, folder + "/tei", s.sentences_per_document, folder + "/conll");
    std::vector<std::string> documents;
    for (const auto& entry : fs::directory_iterator(folder + "/tei"))
        documents.push_back(entry.path().filename().string());
    std::sort(documents.begin(), documents.end());
    // Fold 0 as Brisolde cuts it: the first round(N / folds) documents.
    const std::size_t held_out = static_cast<std::size_t>(
        std::lround(static_cast<double>(documents.size()) / std::max(1, s.folds)));
    fs::create_directories(folder + "/train-tei");
    std::ofstream evaluation(folder + "/evaluation.conll");
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (i < held_out) {
            std::ifstream rows(folder + "/conll/" + documents[i] + ".conll");
            evaluation << rows.rdbuf();
        } else {
            fs::copy_file(folder + "/tei/" + documents[i], folder + "/train-tei/" + documents[i]);
        }
    }
    evaluation.close();
    if (!run_shell("Kandrith",
                   in_folder(folder, shell_quote(kProgramDir + "/Kandrith") +
                                         " -l la -L la_lexicon.txt -x markov/la_markov.xml -i train-tei -o train.txt"),
                   folder + "/kandrith.out"))
        return;
    fs::create_directories(folder + "/tmp");
    const Measured m = run_measured(kProgramDir + "/Stavelund",
                                    {"-t", folder + "/train.txt", "-i", folder + "/evaluation.conll", "-o",
                                     folder + "/tagged.conll", "-s", folder + "/statistics.txt", "-e",
                                     kSourceDir + "/tools/standins/conll-pos-accuracy", "-u", folder + "/tmp", "-l",
                                     "la"},
                                    folder, "stavelund");
    if (m.status != 0)
        std::cout << "  Stavelund ended with status " << m.status << ": " << m.err.substr(0, 600) << '\n';
    std::ifstream in(folder + "/statistics.txt");
    std::stringstream statistics;
    statistics << in.rdbuf();
    const Picks picks = picks_of(statistics.str());
    std::size_t trials = 0;
    for (std::string::size_type at = m.out.find("command: crfsuite learn"); at != std::string::npos;
         at = m.out.find("command: crfsuite learn", at + 1))
        ++trials;
    std::cout << "  statistics file:\n" << statistics.str();
    bench::inform("  documents held out", held_out, "", "of " + std::to_string(documents.size()));
    bench::inform("  trials", trials, "", "trainings run");
    bench::inform("  gains", picks.gains, "", "lines of the statistics file");
    if (picks.value.count(2))
        bench::inform("  c2 picked", picks.value.at(2), "", "", 1);
    else
        std::cout << "  c2 picked: none (no gain)\n";
    if (picks.value.count(1))
        bench::inform("  c1 picked", picks.value.at(1), "", "", 1);
    else
        std::cout << "  c1 picked: none (no gain over the c2 search)\n";
    bench::inform("  accuracy reached", 100.0 * picks.accuracy, "%", "part of speech, conll-pos-accuracy", 2);
    bench::report("  search completed", m.status == 0 && picks.gains > 0 ? 1 : 0, "", bench::at_least(1),
                  "1: every search ran to its end and credited a gain", 0);
    bench::inform("  total time", m.seconds, "s",
                  "wall clock, trainer with " + std::to_string(s.threads) + " threads", 0);
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    s.works.assign(std::begin(kDefaultWorks), std::end(kDefaultWorks));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--part" && i + 1 < argc)
            s.parts.push_back(argv[++i]);
        else if (arg == "--works" && i + 1 < argc) {
            s.works.clear();
            tokenize_arg(argv[++i], ",", s.works);
        } else if (arg == "--folds" && i + 1 < argc)
            s.folds = parse_int_saturating(argv[++i]);
        else if (arg == "--sentences-per-document" && i + 1 < argc)
            s.sentences_per_document = std::max(1, parse_int_saturating(argv[++i]));
        else if (arg == "--threads" && i + 1 < argc)
            s.threads = std::max(1, parse_int_saturating(argv[++i]));
        else if (arg == "--keep")
            s.keep = true;
        else {
            std::cerr << "usage: accuracy_tools_bench [--part ostrivane|brisolde|stavelund]... [--works W,W,...] "
                         "[--folds N] [--sentences-per-document N] [--threads N] [--keep]\n";
            return 2;
        }
    }
    if (s.parts.empty())
        s.parts = {"ostrivane", "brisolde", "stavelund"};
    std::cout << "accuracy_tools_bench: Ostrivane, Brisolde and Stavelund over the Latin treebank\n";
    bench::print_machine();
    if (bench::treebank_dir().empty()) {
        std::cout << "accuracy_tools_bench: the treebank is not in " << bench::corpora_dir() << "; nothing measured\n";
        return bench::finish("accuracy_tools_bench");
    }
    for (const char* program : {"Tallowick", "Kandrith", "crfsuite", "Ostrivane", "Brisolde", "Stavelund"})
        if (access((kProgramDir + "/" + program).c_str(), X_OK) != 0) {
            std::cout << "accuracy_tools_bench: " << kProgramDir << "/" << program << " is not built; nothing measured\n";
            return bench::finish("accuracy_tools_bench");
        }
    for (const std::string& part : s.parts) {
        if (part == "ostrivane")
            ostrivane_part(s);
        else if (part == "brisolde")
            brisolde_part(s);
        else if (part == "stavelund")
            stavelund_part(s);
    }
    if (!s.keep)
        fs::remove_all(kWorkDir);
    return bench::finish("accuracy_tools_bench");
}
