// Speed of the two programs that turn annotated corpora into training text,
// on the whole Latin Dependency Treebank:
//
// - Caldroven over a CRF training file of the treebank, written here as the
//   training-set creator writes it: the engine's whole feature set over the
//   treebank's tokens (with a lexicon, suffix trie and attachment scores made
//   from its annotations), the gold part of speech as the label,
//   "__BOS__"/"__EOS__", an empty line after each sentence;
// - Vorstelle over the treebank as annotated TEI files (word forms, and
//   lemmas against a Latin lexicon of its words) and as one CoNLL file.
//
// Each program runs in-process (its class) on files in a private temporary
// folder; a figure is the best of N runs in thread CPU time, which counts the
// kernel's reading and writing for the run and not other programs on the
// machine. Lines are input lines for Caldroven, sentence lines written for
// Vorstelle. Output is buffered, never flushed per line: the figures include
// writing it.
//
//   bench_training_data [--runs N] [--keep DIR]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "Caldroven/Caldroven.h"
#include "Vorstelle/Vorstelle.h"
#include "bench_report.h"
#include "crf/escape.h"
#include "feature_names.h"
#include "features/CrfFeatureSet.h"
#include "treebank.h"
#include "util/common_utils.h"

namespace {

namespace fs = std::filesystem;
namespace bench = quillan::bench;
using bench::at_least;
using bench::TreebankSentence;
using bench::TreebankWord;

using quillan::corpus::kAllFeatures;
using quillan::corpus::kAllSelectors;

// The label of a training line: the engine's part of speech for the
// treebank tag's first letter.
std::string part_of_speech(const TreebankWord& w) {
    static const std::map<char, std::string> tags = {{'n', "NN"}, {'v', "V"},  {'a', "ADJ"}, {'d', "ADV"},
                                                     {'c', "CON"}, {'r', "AP"}, {'p', "PRO"}, {'m', "NUM"},
                                                     {'i', "ITJ"}, {'e', "ITJ"}, {'u', "$."}};
    auto found = tags.find(w.postag.empty() ? '-' : w.postag[0]);
    return found == tags.end() ? "FM" : found->second;
}

std::string xml_text(const std::string& s) { return quillan::xml_escape(Glib::ustring(s)).raw(); }

// The CRF training file of every sentence; gives the number of lines.
std::size_t write_training_file(const std::vector<TreebankSentence>& sentences, bench::TaggedTreebank& treebank,
                                const std::string& path) {
    quillan::CrfFeatureResources resources;
    resources.lexicon = &treebank.lexicon();
    resources.suffix_trie = treebank.suffix_trie();
    resources.attachments = &treebank.attachments();
    quillan::CrfFeatureSet features(resources);
    features.select(kAllFeatures, kAllSelectors);
    std::ofstream out(path, std::ios::binary);
    std::size_t lines = 0;
    auto& training = treebank.training_sentences();
    for (std::size_t s = 0; s < training.size(); ++s) {
        std::vector<quillan::LexicalEntry*>& tokens = training[s];
        features.set_training_sentence(&tokens);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            out << quillan::crf::escape_field(part_of_speech(sentences[s][i]));
            if (i == 0)
                out << "\t__BOS__";
            features.write_training_attributes(out, static_cast<int>(i), &tokens);
            if (i + 1 == tokens.size())
                out << "\t__EOS__";
            out << "\t\n";
            ++lines;
        }
        out << "\n";
        ++lines;
    }
    return lines;
}

// Annotated TEI in files of 400 sentences (words point at ids of a lexicon
// written alongside), and one CoNLL file whose third column is the lemma.
void write_tei_and_conll(const std::vector<TreebankSentence>& sentences, const std::string& tei_folder,
                         const std::string& lexicon_path, const std::string& conll_path) {
    fs::create_directories(tei_folder);
    std::map<std::tuple<std::string, std::string>, int> ids;
    std::ofstream lexicon(lexicon_path, std::ios::binary);
    std::ofstream conll(conll_path, std::ios::binary);
    std::ofstream tei;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        if (s % 400 == 0) {
            if (tei.is_open())
                tei << "</p></body></text></TEI>\n";
            tei.close();
            tei.open(tei_folder + "/text" + std::to_string(s / 400) + ".xml", std::ios::binary);
            tei << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI><text><body><p>\n";
        }
        tei << "<s>";
        int position = 1;
        for (const TreebankWord& w : sentences[s]) {
            conll << position++ << '\t' << w.form << '\t' << (w.lemma.empty() ? w.form : w.lemma) << '\t'
                  << part_of_speech(w) << "\n";
            if (!w.postag.empty() && w.postag[0] == 'u') {
                tei << "<c>" << xml_text(w.form) << "</c>";
                continue;
            }
            auto key = std::make_tuple(w.form, w.lemma);
            auto found = ids.find(key);
            if (found == ids.end()) {
                found = ids.emplace(key, 1000 + static_cast<int>(ids.size())).first;
                // 22 '#'-separated fields: lemma (5), word-form id (8), word form (9), part of speech (18).
                std::string fields[22];
                fields[4] = w.lemma;
                fields[6] = part_of_speech(w);
                fields[7] = std::to_string(found->second);
                fields[8] = w.form;
                fields[17] = part_of_speech(w);
                for (int i = 0; i < 22; ++i)
                    lexicon << (i ? "#" : "") << fields[i];
                lexicon << "\n";
            }
            // The annotation travels in single quotes: a lemma that holds one
            // goes without a usable annotation.
            const std::string lemma = w.lemma.find_first_of("'\"\\") == std::string::npos ? w.lemma : "";
            tei << "<w lemma=\"[{'ls':[{'name':'" << xml_text(lemma) << "','wfs':[{'id':" << found->second
                << "}]}]}]\">" << xml_text(w.form) << "</w>";
        }
        tei << "</s>\n";
        conll << "\n";
    }
    tei << "</p></body></text></TEI>\n";
}

// Drops what the programs print while they run (progress lines).
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// The least thread CPU time of `runs` runs.
template <typename Run>
double best_of(int runs, Run run) {
    double best = 1e300;
    NullBuffer null;
    for (int i = 0; i < runs; ++i) {
        std::streambuf* saved = std::cout.rdbuf(&null);
        const double start = bench::thread_cpu_seconds();
        run();
        best = std::min(best, bench::thread_cpu_seconds() - start);
        std::cout.rdbuf(saved);
    }
    return best;
}

std::size_t count_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else {
            std::cerr << "usage: bench_training_data [--runs N] [--keep DIR]\n";
            return 2;
        }
    }
    const std::string dir = bench::treebank_dir();
    if (dir.empty()) {
        std::printf("bench_training_data: the treebank (ldt-2.1) is not in %s (QUILLAN_CORPORA_DIR); skipped\n",
                    bench::corpora_dir().c_str());
        return 0;
    }
    std::string work = keep;
    if (work.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        work = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillan-bench-training-XXXXXX";
        if (!mkdtemp(work.data())) {
            std::perror("mkdtemp");
            return 1;
        }
    } else {
        fs::create_directories(work);
    }

    const std::vector<TreebankSentence> sentences = bench::read_treebank(dir);
    bench::TaggedTreebank treebank(sentences);
    const std::string training = work + "/treebank.crf.txt";
    std::size_t training_lines = 0;
    const double write_seconds =
        best_of(1, [&] { training_lines = write_training_file(sentences, treebank, training); });
    write_tei_and_conll(sentences, work + "/tei", work + "/lexicon.txt", work + "/treebank.conll");

    bench::print_machine();
    std::printf("treebank: %zu sentences, %zu words; training file with the engine's features: %.1f MB, %zu lines "
                "(%.0f bytes a line); best of %d runs\n",
                sentences.size(), treebank.token_count(), static_cast<double>(fs::file_size(training)) / 1e6,
                training_lines, static_cast<double>(fs::file_size(training)) / static_cast<double>(training_lines),
                runs);
    const std::string how = "thread CPU time, best of " + std::to_string(runs);
    const double writer_pace = static_cast<double>(training_lines) / write_seconds;
    bench::inform("the feature set writing the training file", writer_pace, "lines/s", "thread CPU time, one run");

    // Caldroven: these lines carry some 700 attributes each (4 kB). The SVM
    // step should cost little beside making the training file: converting it
    // takes at most half as long as the feature set took to write it (some
    // 25,000 lines/s, printed above), so at least 50,000 lines/s; the file of
    // a 10-million-token corpus then converts in under four minutes.
    quillan::CaldrovenParams caldroven;
    caldroven.input_filename = training;
    caldroven.output_filename = work + "/svm.txt";
    caldroven.hash_output_filename = work + "/svm_attributes.txt";
    const double svm = best_of(runs, [&] { quillan::Caldroven().create_training_set(caldroven); });
    bench::report("Caldroven, the training file", static_cast<double>(training_lines) / svm, "lines/s",
                  at_least(50000), how);
    std::printf("  SVM data lines (ADV and AP tokens): %zu, attributes numbered: %zu\n",
                count_lines(caldroven.output_filename), count_lines(caldroven.hash_output_filename));

    // Vorstelle: a 10-million-word corpus (some 500,000 sentences) in under a
    // minute: at least 10,000 sentence lines/s on the TEI roads, whose cost is
    // the XML parse, and ten times that on the CoNLL road, plain text.
    auto vorstelle = [&](const std::string& what, quillan::VorstelleParams params, double target) {
        params.output_filename = work + "/lm.txt";
        params.vocabulary_output_filename = work + "/lm.vocab";
        const double seconds = best_of(runs, [&] { quillan::Vorstelle().create_model_data(params); });
        bench::report("Vorstelle, " + what, static_cast<double>(count_lines(params.output_filename)) / seconds,
                      "lines/s", at_least(target), how);
        std::printf("  %s tokens/s, vocabulary of %zu\n",
                    bench::format_number(static_cast<double>(treebank.token_count()) / seconds).c_str(),
                    count_lines(params.vocabulary_output_filename));
    };
    quillan::VorstelleParams words;
    words.input_filename = work + "/tei";
    vorstelle("word forms of TEI files", words, 10000);
    quillan::VorstelleParams lemmas = words;
    lemmas.lemma = true;
    lemmas.lexicon_filename = work + "/lexicon.txt";
    vorstelle("lemmas of TEI files and a lexicon", lemmas, 10000);
    quillan::VorstelleParams conll;
    conll.conll_input_filename = work + "/treebank.conll";
    vorstelle("CoNLL file", conll, 100000);

    if (keep.empty())
        fs::remove_all(work);
    return bench::finish("bench_training_data");
}
