// Part-of-speech, lemma and morphology accuracy of the demo configuration,
// leaving one treebank work out at a time.
//
//   accuracy_bench [--works W,W,...] [--keep] [--dump FOLDER] [--config FILE]
//                  [--categories LIST]
//
// For each work (by default Caesar's De bello Gallico, Cicero's In Catilinam
// and Vergil's Aeneid: prose of two kinds and verse) the Latin resources are
// made from the other works exactly as data/demo was made
// (scripts/prepare-demo-data --hold-out), then the letter n-gram files
// (Tallowick) and the CRF model (scripts/train-demo-model) as `make demo`
// makes them. The engine, configured by the demo's configuration file
// (scripts/demo-config), tags the held-out work twice, one request per
// sentence, and the evaluation library aligns each sentence's TEI with the
// gold words and compares lemma and part of speech:
//   - running text: the work as a user sends it, written as its edition
//     writes it (enclitics attached to their hosts, "neque" one word); a gold
//     word counts as right only where the engine made a token of the same
//     form with the right lemma or part of speech: a word the engine's tokens
//     do not give (a host with its enclitic left on, "sensistin") is wrong;
//   - gold tokens: the treebank's own tokens, each written as a word
//     ("litteris que"), gold words the alignment leaves unpaired left out.
// --config measures another configuration in place of
// data/demo/quillan_la.cfg (other features, selectors or crf_training
// settings), --categories other morphological models (the list
// train-demo-model takes, e.g. "case,gender,number,joint_tagging").
//
// Figures per work and on average over the works: part-of-speech accuracy of
// the words (punctuation counted apart), for the words the lexicon knows and
// for unknown ones, and lemma accuracy likewise, with the share of unknown
// words (on running text: of the words as the engine's tokens give them);
// the largest part-of-speech confusions and lemma errors, and a table of
// every work's figures. Targets (average) on running text: part of speech
// >= 92 %, lemma >= 90 %, unknown words < 10 %; on gold tokens: part of
// speech >= 92 %, lemma >= 88 %. Morphology (running text, a third pass
// with conll_format on): per category and for all eight at once, the share
// of words whose value in the CoNLL feature column is the treebank's (an
// empty value matching an empty one), for all words and for unknown ones,
// and the share of each category's errors that fall on unknown words;
// targets (average): all eight >= 85 %, case >= 90 %, number >= 93 %, mood
// and tense >= 95 %. Needs the treebank (QUILLAN_CORPORA_DIR),
// python3 and the programs Tallowick, Kandrith and crfsuite of this build;
// each work's files stay in <build>/bench/accuracy-work/<work> with --keep.
// With --dump, every compared word goes into FOLDER/<work>.tsv (gold tokens)
// and FOLDER/<work>.running.tsv (running text): form, known or unknown, gold
// and tagged part of speech, gold and tagged lemma (the tagged form too on
// running text), the material for looking into the errors; and into
// FOLDER/<work>.morphology.tsv the morphology pass's words, a sentence a
// block: form, known or unknown, gold and tagged part of speech, the gold
// "msd" and the tagged feature column ("(no token)" for a gold word without
// a token of its form).
#include <libxml++/libxml++.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "engine/Quillan.h"
#include "engine/QuillanParams.h"
#include "evaluation/ConfusionMatrix.h"
#include "evaluation/EvaluationResult.h"
#include "evaluation/LevenshteinAligner.h"
#include "evaluation/corpus_readers.h"
#include "evaluation/token_comparison.h"
#include "lexicon/LexicalEntry.h"
#include "text/Separators.h"
#include "treebank.h"
#include "util/common_utils.h"
#include "util/safe_xml.h"

namespace {

using namespace quillan;
namespace fs = std::filesystem;

const std::string kSourceDir = QUILLAN_SOURCE_DIR;
const std::string kProgramDir = QUILLAN_PROGRAM_DIR;
const std::string kWorkDir = QUILLAN_WORK_DIR;
const std::string kDemoData = kSourceDir + "/data/demo";
// The configuration measured: data/demo's, or another with --config.
std::string g_configuration = kDemoData + "/quillan_la.cfg";
// The morphological models trained (train-demo-model --categories): its own
// choice unless --categories names others.
std::string g_categories;

const char* const kDefaultWorks[] = {"phi0448.phi001.perseus-lat1", "phi0474.phi013.perseus-lat1",
                                     "phi0690.phi003.perseus-lat1"};

struct Ratio {
    long right = 0;
    long all = 0;
    void add(bool ok) {
        ++all;
        right += ok ? 1 : 0;
    }
    double percent() const { return all == 0 ? 0.0 : 100.0 * static_cast<double>(right) / static_cast<double>(all); }
};

struct Scores {
    // Running text: a gold word not given by a token of the same form counts
    // as wrong; gold tokens: a gold word the alignment leaves unpaired is
    // left out.
    bool running = false;
    Ratio pos_known, pos_unknown, pos_punctuation;
    Ratio lemma_known, lemma_unknown;
    long gold_tokens = 0, unaligned = 0;
    std::map<std::pair<std::string, std::string>, long> pos_confusions;    // (gold, tagged)
    std::map<std::pair<std::string, std::string>, long> lemma_errors;      // (gold, tagged)
    EvaluationResult library{};  // evaluate_vectors' own counts, punctuation in the part of speech
    double tagging_seconds = 0;  // thread CPU time of the engine's tag calls
    long tagged_tokens = 0;
    std::ostream* dump = nullptr;  // one line per compared word (--dump)
    std::string work;

    Ratio pos_words() const { return {pos_known.right + pos_unknown.right, pos_known.all + pos_unknown.all}; }
    Ratio lemma_words() const {
        return {lemma_known.right + lemma_unknown.right, lemma_known.all + lemma_unknown.all};
    }
    Ratio unknown_share() const { return {pos_unknown.all, pos_known.all + pos_unknown.all}; }
};

// Runs a shell command line (its words already quoted), its output into `log`.
bool run(const std::string& what, const std::string& command, const std::string& log) {
    const ExecResult result = exec_with_status(command + " > " + shell_quote(log) + " 2>&1");
    if (result.started && result.exit_status == 0)
        return true;
    std::cerr << "accuracy_bench: " << what << " failed (status " << result.exit_status << "); the end of " << log
              << ":\n";
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (std::size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i)
        std::cerr << "  " << lines[i] << '\n';
    return false;
}

std::string in_folder(const std::string& folder, const std::string& command) {
    return "cd " + shell_quote(folder) + " && " + command;
}

// The resources of one fold, made the way data/demo and `make demo` make theirs.
bool make_resources(const std::string& work, const std::string& fold) {
    fs::remove_all(fold);
    fs::create_directories(fold + "/home");
    fs::create_directories(fold + "/logs");
    fs::create_directories(fold + "/etc");
    fs::create_directories(fold + "/tmp");
    setenv("HOME", (fold + "/home").c_str(), 1);
    // The outside lemmatizer's work folder goes with the fold.
    setenv("TMPDIR", (fold + "/tmp").c_str(), 1);
    setenv("QUILLAN_LOG_DIR", (fold + "/logs").c_str(), 1);
    setenv("QUILLAN_CONFIG_DIR", (fold + "/etc").c_str(), 1);

    const std::string py = "python3 ";
    if (!run("scripts/prepare-demo-data",
             py + shell_quote(kSourceDir + "/scripts/prepare-demo-data") + " --treebank " +
                 shell_quote(bench::treebank_dir()) + " --out " + shell_quote(fold) + " --hold-out " +
                 shell_quote(work) + " --word-forms " +
                 shell_quote(bench::corpora_dir() + "/latin-wordforms/wordforms.tsv") + " --analyses " +
                 shell_quote(kWorkDir + "/analyses.gz"),
             fold + "/prepare.out"))
        return false;
    fs::copy_file(kDemoData + "/la_pos_hierarchy.xml", fold + "/la_pos_hierarchy.xml");
    fs::copy_file(g_configuration, fold + "/quillan_la.cfg");
    if (!run("scripts/demo-config",
             py + shell_quote(kSourceDir + "/scripts/demo-config") + " " + shell_quote(fold + "/quillan_la.cfg") +
                 " " + shell_quote(fold + "/home/.quillan_la.cfg") + " --base-directory " + shell_quote(fold) +
                 " --model " + shell_quote(fold + "/la.crf") + " --bin " + shell_quote(kProgramDir) + " --force",
             fold + "/config.out"))
        return false;
    if (!run("Tallowick", in_folder(fold, shell_quote(kProgramDir + "/Tallowick") + " -x markov/la_markov.xml"),
             fold + "/tallowick.out"))
        return false;
    const auto started = std::chrono::steady_clock::now();
    if (!run("scripts/train-demo-model",
             py + shell_quote(kSourceDir + "/scripts/train-demo-model") + " --bin " + shell_quote(kProgramDir) +
                 " --work " + shell_quote(fold + "/training") +
                 (g_categories.empty() ? "" : " --categories " + shell_quote(g_categories)) + " " + shell_quote(fold) +
                 " " +
                 shell_quote(fold + "/la.crf"),
             fold + "/train.out"))
        return false;
    bench::inform("  training the model", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  "s", "wall clock: training files and crfsuite", 1);
    return true;
}

// The tokens of a TEI document (or element) that hold more than white space.
std::vector<LexicalEntry*> tokens_of(xmlpp::Element* element) {
    std::vector<LexicalEntry*> all;
    parse_xml(element, all, true);
    std::vector<LexicalEntry*> tokens;
    for (LexicalEntry* entry : all) {
        if (utrim(Glib::ustring(entry->get_word_form())).empty())
            delete entry;
        else
            tokens.push_back(entry);
    }
    return tokens;
}

void delete_all(std::vector<LexicalEntry*>& entries) {
    for (LexicalEntry* entry : entries)
        delete entry;
    entries.clear();
}

using bench::QuietStdout;

bool known(const Quillan& engine, const std::string& form) {
    std::vector<BaseLexicalEntry*> entries;
    engine.getLexicalEntriesFromLexicon(form, entries);
    return !entries.empty();
}

// Compares one sentence: every gold token the alignment pairs with a tagged
// one; on running text every gold word, those without a tagged token of
// their form as wrong.
void score_sentence(const Quillan& engine, std::vector<LexicalEntry*>& gold, std::vector<LexicalEntry*>& tagged,
                    Scores& scores) {
    const std::string separators = SEPARATORS.raw();
    scores.gold_tokens += static_cast<long>(gold.size());
    AlignmentMap pairs;
    LevenshteinAlignerResult alignment;
    LevenshteinAligner().levenshtein_aligner_sequence(gold, tagged, pairs, alignment);
    for (LexicalEntry* g : gold) {
        auto partner = pairs.find(g);
        const LexicalEntry* t = partner == pairs.end() ? nullptr : partner->second;
        const bool same_form = t != nullptr && t->get_word_form() == g->get_word_form();
        if (!(scores.running ? same_form : t != nullptr)) {
            ++scores.unaligned;
            if (!scores.running)
                continue;
        }
        bool lemma_right = false, pos_right = false, punctuation = false;
        if (t != nullptr)
            compare(g, t, false, false, separators, lemma_right, pos_right, punctuation);
        else
            compare(g, g, false, false, separators, lemma_right, pos_right, punctuation);
        if (scores.running && !same_form)
            lemma_right = pos_right = false;
        // What the engine gave the word, for the error tables.
        const bool given = scores.running ? same_form : t != nullptr;
        const std::string tagged_pos = given ? t->get_pos() : "(no token)";
        const std::string tagged_lemma = given ? t->get_lemma() : "(no token)";
        // The form the engine looked up: on running text its own token's.
        const bool is_known = known(engine, (scores.running && t != nullptr ? t : g)->get_word_form());
        if (!g->get_pos().empty()) {
            if (punctuation)
                scores.pos_punctuation.add(pos_right);
            else
                (is_known ? scores.pos_known : scores.pos_unknown).add(pos_right);
            if (!pos_right && !punctuation)
                ++scores.pos_confusions[{g->get_pos(), tagged_pos}];
        }
        if (!punctuation && !g->get_lemma().empty()) {
            (is_known ? scores.lemma_known : scores.lemma_unknown).add(lemma_right);
            if (!lemma_right)
                ++scores.lemma_errors[{g->get_lemma(), tagged_lemma}];
        }
        if (scores.dump != nullptr) {
            *scores.dump << g->get_word_form() << '\t' << (is_known ? "known" : "unknown") << '\t' << g->get_pos()
                         << '\t' << (t != nullptr ? t->get_pos() : "") << '\t' << g->get_lemma() << '\t'
                         << (t != nullptr ? t->get_lemma() : "");
            if (scores.running)
                *scores.dump << '\t' << (t != nullptr ? t->get_word_form() : "");
            *scores.dump << '\n';
        }
    }
}

// Tags the lines of `text_file`, one request per line, and scores each
// against the "s" element of `gold_file` in its place; `library` also gets
// the evaluation library's own totals.
bool tag_and_score(Quillan& engine, const std::string& text_file, const std::string& gold_file, Scores& scores,
                   bool library) {
    xmlpp::DomParser gold_parser;
    parse_safe_xml_file(gold_parser, gold_file);
    const xmlpp::NodeSet sentences = gold_parser.get_document()->get_root_node()->find("//s");
    std::ifstream text(text_file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    if (lines.size() != sentences.size()) {
        std::cerr << "accuracy_bench: " << text_file << ": " << lines.size() << " lines of text but "
                  << sentences.size() << " gold sentences\n";
        return false;
    }

    std::map<std::string, ConfusionMatrix*> pos_matrices, participle_matrices;
    ConfusionMatrix lemma_matrix;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int sentence_index = -1;
        const double before = bench::thread_cpu_seconds();
        const std::string tei = engine.tag(lines[i], false, true, sentence_index);
        scores.tagging_seconds += bench::thread_cpu_seconds() - before;

        xmlpp::DomParser tagged_parser;
        parse_safe_xml_memory(tagged_parser, tei, "the tagged sentence");
        std::vector<LexicalEntry*> tagged = tokens_of(tagged_parser.get_document()->get_root_node());
        std::vector<LexicalEntry*> gold = tokens_of(dynamic_cast<xmlpp::Element*>(sentences[i]));
        scores.tagged_tokens += static_cast<long>(tagged.size());
        score_sentence(engine, gold, tagged, scores);
        // The library's own totals over the same pairs (it normalises the
        // entries' tags in place, so after our comparison).
        if (library)
            evaluate_vectors(gold, tagged, scores.library, lemma_matrix, pos_matrices, participle_matrices, nullptr,
                             nullptr, nullptr, false, false, false, *engine.get_lexicon(), false, {},
                             SEPARATORS.raw());
        delete_all(gold);
        delete_all(tagged);
    }
    for (auto* maps : {&pos_matrices, &participle_matrices})
        for (auto& [name, matrix] : *maps)
            delete matrix;
    return true;
}

bool evaluate(const std::string& work, const std::string& fold, Scores& scores, Scores& running) {
    // The letter-sequence index names its n-gram files relative to the folder.
    if (chdir(fold.c_str()) != 0) {
        std::cerr << "accuracy_bench: cannot enter " << fold << '\n';
        return false;
    }
    QuietStdout quiet;
    QuillanParams params;
    Quillan::read_config("la", params);
    Quillan engine;
    if (!engine.init(params)) {
        std::cerr << "accuracy_bench: the engine did not start: " << engine.get_init_error() << '\n';
        return false;
    }
    const std::string held_out = fold + "/heldout/" + work;
    running.running = true;
    return tag_and_score(engine, held_out + ".txt", held_out + ".gold.xml", scores, true) &&
           tag_and_score(engine, held_out + ".running.txt", held_out + ".running.gold.xml", running, false);
}

template <typename Map>
void print_largest(const std::string& title, const Map& counts, std::size_t how_many) {
    std::vector<std::pair<long, std::pair<std::string, std::string>>> sorted;
    for (const auto& [key, count] : counts)
        sorted.push_back({count, key});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::cout << "  " << title << ":";
    for (std::size_t i = 0; i < std::min(how_many, sorted.size()); ++i)
        std::cout << (i == 0 ? " " : ", ") << sorted[i].second.first << " -> " << sorted[i].second.second << " "
                  << sorted[i].first;
    std::cout << '\n';
}

// The figures of every work in one table, % right (words, punctuation apart).
void print_table(const std::string& title, const std::vector<Scores>& results) {
    std::printf("summary, %s, %% right%*s%-24s  %-24s  %s\n", title.c_str(), 4, "", "part of speech", "lemma",
                "unknown");
    std::printf("  %-28s%8s%8s%8s  %8s%8s%8s  %8s\n", "work", "words", "known", "unknown", "words", "known", "unknown",
                "words");
    for (const Scores& s : results) {
        std::printf("  %-28s%8.1f%8.1f%8.1f  %8.1f%8.1f%8.1f  %8.1f\n", s.work.c_str(), s.pos_words().percent(),
                    s.pos_known.percent(), s.pos_unknown.percent(), s.lemma_words().percent(), s.lemma_known.percent(),
                    s.lemma_unknown.percent(), s.unknown_share().percent());
    }
    std::fflush(stdout);
}

void print_scores(const Scores& s) {
    bench::inform("  gold tokens", static_cast<double>(s.gold_tokens), "", "words and punctuation");
    bench::inform("  words the lexicon does not know", s.unknown_share().percent(), "%",
                  s.running ? "of the words, as the engine's tokens give them" : "of the words", 1);
    bench::inform("  part of speech, words", s.pos_words().percent(), "%", "right", 1);
    bench::inform("  part of speech, known words", s.pos_known.percent(), "%", "right", 1);
    bench::inform("  part of speech, unknown words", s.pos_unknown.percent(), "%", "right", 1);
    bench::inform("  part of speech, punctuation", s.pos_punctuation.percent(), "%", "right", 1);
    bench::inform("  lemma, words", s.lemma_words().percent(), "%", "right", 1);
    bench::inform("  lemma, known words", s.lemma_known.percent(), "%", "right", 1);
    bench::inform("  lemma, unknown words", s.lemma_unknown.percent(), "%", "right", 1);
    if (s.running) {
        bench::inform("  gold words without a token of their form", static_cast<double>(s.unaligned), "",
                      "counted as wrong");
    } else {
        bench::inform("  library totals: part of speech", 100.0 * s.library.accuracy_pos, "%",
                      "evaluate_vectors, punctuation included", 1);
        bench::inform("  library totals: lemma", 100.0 * s.library.accuracy_lemma, "%", "evaluate_vectors", 1);
        bench::inform("  gold tokens the alignment left unpaired", static_cast<double>(s.unaligned), "",
                      "of the gold tokens");
    }
    bench::inform("  tagging speed", s.tagging_seconds > 0 ? s.tagged_tokens / s.tagging_seconds : 0, "tokens/s",
                  "thread CPU time, a request per sentence");
    print_largest("largest part-of-speech confusions (gold -> tagged)", s.pos_confusions, 8);
    print_largest("largest lemma errors (gold -> tagged)", s.lemma_errors, 8);
}

// The average of every work's figures; on running text the targets of the
// Latin as users send it, on gold tokens those of the treebank's tokens.
void print_average(const std::vector<Scores>& results) {
    double pos = 0, lemma = 0, pos_known = 0, pos_unknown = 0, lemma_known = 0, lemma_unknown = 0, unknown = 0;
    Scores all;
    for (const Scores& s : results) {
        pos += s.pos_words().percent();
        lemma += s.lemma_words().percent();
        pos_known += s.pos_known.percent();
        pos_unknown += s.pos_unknown.percent();
        lemma_known += s.lemma_known.percent();
        lemma_unknown += s.lemma_unknown.percent();
        unknown += s.unknown_share().percent();
        for (const auto& [key, count] : s.pos_confusions)
            all.pos_confusions[key] += count;
        for (const auto& [key, count] : s.lemma_errors)
            all.lemma_errors[key] += count;
    }
    const double n = static_cast<double>(results.size());
    const bool running = results.front().running;
    std::cout << "average of " << results.size() << " works, " << (running ? "running text" : "gold tokens") << ":\n";
    bench::report("  part of speech, words", pos / n, "%", bench::at_least(92), "right, punctuation apart", 1);
    bench::inform("  part of speech, known words", pos_known / n, "%", "right", 1);
    bench::inform("  part of speech, unknown words", pos_unknown / n, "%", "right", 1);
    bench::report("  lemma, words", lemma / n, "%", bench::at_least(running ? 90 : 88), "right, punctuation apart", 1);
    bench::inform("  lemma, known words", lemma_known / n, "%", "right", 1);
    bench::inform("  lemma, unknown words", lemma_unknown / n, "%", "right", 1);
    if (running)
        bench::report("  words the lexicon does not know", unknown / n, "%", bench::at_most(10),
                      "of the words, as the engine's tokens give them", 1);
    else
        bench::inform("  words the lexicon does not know", unknown / n, "%", "of the words", 1);
    print_largest("largest part-of-speech confusions (gold -> tagged)", all.pos_confusions, 10);
    print_largest("largest lemma errors (gold -> tagged)", all.lemma_errors, 10);
}

// --- Morphology -------------------------------------------------------------
//
// The running text once more, through an engine with conll_format on: the
// CoNLL feature column of each token against the gold word's "msd" (the
// treebank's morphology in the lexicon's words, as prepare-demo-data writes
// it), per category and for all eight at once; an empty value matches an
// empty one, and a gold word without a token of its form is wrong in every
// category. Punctuation is left out, as for the part of speech.

const char* const kMorphologyCategories[] = {"case", "gender", "number", "person", "degree", "mood", "voice", "tense"};
constexpr std::size_t kCategoryCount = std::size(kMorphologyCategories);

struct MorphologyScores {
    Ratio known[kCategoryCount + 1], unknown[kCategoryCount + 1];  // the last: all eight
    std::map<std::pair<std::string, std::string>, long> case_errors;  // (gold, tagged)

    Ratio words(std::size_t i) const { return {known[i].right + unknown[i].right, known[i].all + unknown[i].all}; }
};

// "case=GENITIVE|number=PLURAL" as one value per category ("" where absent).
std::vector<std::string> category_values(const std::string& column) {
    std::vector<std::string> values(kCategoryCount);
    std::vector<std::string> items;
    tokenize_arg(column, "|", items);
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        for (std::size_t i = 0; i < kCategoryCount; ++i)
            if (item.compare(0, equals, kMorphologyCategories[i]) == 0)
                values[i] = item.substr(equals + 1);
    }
    return values;
}

// The tokens of the engine's CoNLL rows (form, lemma, part of speech), with
// each token's feature column.
std::vector<LexicalEntry*> conll_tokens(const std::string& rows, std::map<const LexicalEntry*, std::string>& columns) {
    std::vector<LexicalEntry*> tokens;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() < 8)
            continue;
        auto entry = std::make_unique<LexicalEntry>(fields[3], fields[1], fields[5]);
        columns[entry.get()] = fields[7] == "_" ? "" : fields[7];
        tokens.push_back(entry.release());
    }
    return tokens;
}

// The gold words of one "s" element, with their "msd" and part of speech.
std::vector<LexicalEntry*> gold_words(xmlpp::Element* sentence, std::map<const LexicalEntry*, std::string>& columns) {
    std::vector<LexicalEntry*> words;
    for (xmlpp::Node* node : sentence->find("w")) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        if (element == nullptr)
            continue;
        auto entry = std::make_unique<LexicalEntry>(element->get_attribute_value("lemma").raw(),
                                                    get_text_node_contents(element), element->get_attribute_value("type").raw());
        columns[entry.get()] = element->get_attribute_value("msd").raw();
        words.push_back(entry.release());
    }
    return words;
}

bool score_morphology(const std::string& work, const std::string& fold, MorphologyScores& scores,
                      std::ostream* dump) {
    QuietStdout quiet;
    QuillanParams params;
    Quillan::read_config("la", params);
    params.conll_format = true;
    Quillan engine;
    if (!engine.init(params)) {
        std::cerr << "accuracy_bench: the engine did not start: " << engine.get_init_error() << '\n';
        return false;
    }
    const std::string held_out = fold + "/heldout/" + work;
    xmlpp::DomParser gold_parser;
    parse_safe_xml_file(gold_parser, held_out + ".running.gold.xml");
    const xmlpp::NodeSet sentences = gold_parser.get_document()->get_root_node()->find("//s");
    std::ifstream text(held_out + ".running.txt");
    std::size_t i = 0;
    for (std::string line; std::getline(text, line) && i < sentences.size(); ++i) {
        int sentence_index = -1;
        std::map<const LexicalEntry*, std::string> columns;
        std::vector<LexicalEntry*> tagged = conll_tokens(engine.tag(line, false, true, sentence_index), columns);
        std::vector<LexicalEntry*> gold = gold_words(dynamic_cast<xmlpp::Element*>(sentences[i]), columns);
        AlignmentMap pairs;
        LevenshteinAlignerResult alignment;
        LevenshteinAligner().levenshtein_aligner_sequence(gold, tagged, pairs, alignment);
        for (LexicalEntry* g : gold) {
            if (g->get_pos().empty() || g->get_pos()[0] == '$')
                continue;
            auto partner = pairs.find(g);
            const LexicalEntry* t = partner == pairs.end() ? nullptr : partner->second;
            const bool same_form = t != nullptr && t->get_word_form() == g->get_word_form();
            const std::vector<std::string> want = category_values(columns[g]);
            const std::vector<std::string> got = category_values(same_form ? columns[t] : "");
            const bool is_known = known(engine, (t != nullptr ? t : g)->get_word_form());
            Ratio* ratios = is_known ? scores.known : scores.unknown;
            bool all = same_form;
            for (std::size_t c = 0; c < kCategoryCount; ++c) {
                const bool right = same_form && want[c] == got[c];
                ratios[c].add(right);
                all = all && right;
            }
            ratios[kCategoryCount].add(all);
            if (same_form && want[0] != got[0])
                ++scores.case_errors[{want[0].empty() ? "-" : want[0], got[0].empty() ? "-" : got[0]}];
            if (dump != nullptr)
                *dump << g->get_word_form() << '\t' << (is_known ? "known" : "unknown") << '\t' << g->get_pos() << '\t'
                      << (same_form ? t->get_pos() : "") << '\t' << columns[g] << '\t'
                      << (same_form ? columns[t] : "(no token)") << '\n';
        }
        if (dump != nullptr)
            *dump << '\n';
        delete_all(gold);
        delete_all(tagged);
    }
    return i == sentences.size();
}

std::string morphology_figure(std::size_t category) {
    return category == kCategoryCount ? std::string("all eight") : std::string(kMorphologyCategories[category]);
}

void print_morphology(const MorphologyScores& s) {
    std::cout << " morphology, running text (the CoNLL feature column):\n";
    for (std::size_t c = 0; c <= kCategoryCount; ++c) {
        const std::string name = "  " + morphology_figure(c);
        bench::inform(name + ", words", s.words(c).percent(), "%", "right", 1);
        bench::inform(name + ", unknown words", s.unknown[c].percent(), "%", "right", 1);
    }
    print_largest("largest case errors (gold -> tagged)", s.case_errors, 8);
}

// The average over the works, with the targets of the morphology.
void print_morphology_average(const std::vector<MorphologyScores>& results) {
    const double n = static_cast<double>(results.size());
    std::cout << "morphology, average of " << results.size() << " works, running text:\n";
    MorphologyScores all;
    for (const MorphologyScores& s : results)
        for (const auto& [key, count] : s.case_errors)
            all.case_errors[key] += count;
    for (std::size_t c = 0; c <= kCategoryCount; ++c) {
        double words = 0, unknown = 0, share = 0;
        for (const MorphologyScores& s : results) {
            words += s.words(c).percent();
            unknown += s.unknown[c].percent();
            const long wrong = s.words(c).all - s.words(c).right;
            share += wrong == 0 ? 0.0 : 100.0 * static_cast<double>(s.unknown[c].all - s.unknown[c].right) / wrong;
        }
        const std::string name = "  " + morphology_figure(c);
        const std::string category = morphology_figure(c);
        double target = 0;
        if (category == "all eight")
            target = 85;
        else if (category == "case")
            target = 90;
        else if (category == "number")
            target = 93;
        else if (category == "tense" || category == "mood")
            target = 95;
        if (target > 0)
            bench::report(name + ", words", words / n, "%", bench::at_least(target), "right, punctuation apart", 1);
        else
            bench::inform(name + ", words", words / n, "%", "right, punctuation apart", 1);
        bench::inform(name + ", unknown words", unknown / n, "%", "right", 1);
        bench::inform(name + ", errors on unknown words", share / n, "%", "of the category's errors", 1);
    }
    print_largest("largest case errors (gold -> tagged)", all.case_errors, 10);
}

// A morphology table of every work, % right.
void print_morphology_table(const std::vector<MorphologyScores>& results, const std::vector<std::string>& works) {
    std::printf("summary, morphology, running text, %% right (words; unknown words in brackets)\n  %-28s", "work");
    for (std::size_t c = 0; c <= kCategoryCount; ++c)
        std::printf("%14s", morphology_figure(c).c_str());
    std::printf("\n");
    for (std::size_t w = 0; w < results.size(); ++w) {
        std::printf("  %-28s", works[w].c_str());
        for (std::size_t c = 0; c <= kCategoryCount; ++c)
            std::printf("%7.1f (%4.1f)", results[w].words(c).percent(), results[w].unknown[c].percent());
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> works(std::begin(kDefaultWorks), std::end(kDefaultWorks));
    bool keep = false;
    std::string dump_folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--works" && i + 1 < argc) {
            works.clear();
            tokenize_arg(argv[++i], ",", works);
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--config" && i + 1 < argc) {
            g_configuration = fs::absolute(argv[++i]).string();
        } else if (arg == "--categories" && i + 1 < argc) {
            g_categories = argv[++i];
        } else if (arg == "--dump" && i + 1 < argc) {
            dump_folder = fs::absolute(argv[++i]).string();
            fs::create_directories(dump_folder);
        } else {
            std::cerr << "usage: accuracy_bench [--works W,W,...] [--keep] [--dump FOLDER] [--config FILE] "
                         "[--categories LIST]\n";
            return 2;
        }
    }
    std::cout << "accuracy_bench: part of speech and lemma of the demo configuration, leave one work out\n";
    bench::print_machine();
    if (bench::treebank_dir().empty()) {
        std::cout << "accuracy_bench: the treebank is not in " << bench::corpora_dir() << "; nothing measured\n";
        return bench::finish("accuracy_bench");
    }
    for (const char* program : {"Tallowick", "Kandrith", "crfsuite"})
        if (access((kProgramDir + "/" + program).c_str(), X_OK) != 0) {
            std::cout << "accuracy_bench: " << kProgramDir << "/" << program << " is not built; nothing measured\n";
            return bench::finish("accuracy_bench");
        }

    std::vector<Scores> results, running_results;
    std::vector<MorphologyScores> morphology_results;
    std::vector<std::string> measured_works;
    for (const std::string& work : works) {
        std::cout << "work " << work << " held out:\n";
        const std::string fold = kWorkDir + "/" + work;
        Scores scores, running;
        std::ofstream dump, running_dump, morphology_dump;
        if (!dump_folder.empty()) {
            morphology_dump.open(dump_folder + "/" + work + ".morphology.tsv");
            dump.open(dump_folder + "/" + work + ".tsv");
            scores.dump = &dump;
            running_dump.open(dump_folder + "/" + work + ".running.tsv");
            running.dump = &running_dump;
        }
        MorphologyScores morphology;
        if (!make_resources(work, fold) || !evaluate(work, fold, scores, running) ||
            !score_morphology(work, fold, morphology, dump_folder.empty() ? nullptr : &morphology_dump)) {
            std::cout << "  not measured (see above)\n";
            continue;
        }
        std::cout << " running text (the edition's words, enclitics attached):\n";
        print_scores(running);
        std::cout << " gold tokens (the treebank's tokens as words):\n";
        print_scores(scores);
        print_morphology(morphology);
        morphology_results.push_back(morphology);
        measured_works.push_back(work);
        for (Scores* s : {&scores, &running}) {
            s->dump = nullptr;
            s->work = work;
        }
        results.push_back(std::move(scores));
        running_results.push_back(std::move(running));
        if (!keep) {
            chdir(kWorkDir.c_str());
            fs::remove_all(fold);
        }
    }

    if (!results.empty()) {
        print_average(running_results);
        print_average(results);
        print_table("running text", running_results);
        print_table("gold tokens", results);
        print_morphology_average(morphology_results);
        print_morphology_table(morphology_results, measured_works);
    }
    if (results.size() != works.size())
        std::cout << "accuracy_bench: " << works.size() - results.size() << " of " << works.size()
                  << " works not measured\n";
    return bench::finish("accuracy_bench");
}
