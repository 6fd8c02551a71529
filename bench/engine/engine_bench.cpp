// Speed of the tagging engine on real Latin, plain text to TEI, and the cost
// of starting it with a large lexicon.
//
//   engine_bench [--repeat N] [--lines N] [--no-profile] [--no-morphology]
//                [--features LIST --selectors LIST]
//
// Set-up (cached in <build>/bench/engine-work, rebuilt when its inputs change):
// the shared treebank (../shared/corpora/ldt-2.1) gives a Latin lexicon of its
// forms (the engine's 31-field line format, one line per distinct reading) and
// annotated sentences. Training lines are written by the engine's own feature
// classes (CrfFeatureSet) the way the training-set creator writes them, and
// the crfsuite program trains the main model on nine sentences in ten and,
// for the second run, the per-category models (case, gender, number, person,
// mood, tense, voice, degree and the joint case-gender-number model).
//
// The feature and selector lists are those of the shipped Latin configuration
// (data/demo/quillan_la.cfg, with its letter-sequence model when they name
// "markov", and with its lemma language model when it names one);
// --features and --selectors try others. The shipped lists are
//
//   features  = "markov,capitalization,ngram,suffix,word_length,lexicon_container,pos_multiple"
//   selectors = "pos_word,pos"
//
// that is: the letter-sequence class of the token, capitalisation of the
// token and its neighbours (+-2), the ending the lexicon's suffix trie
// finds, the word length, whether the lexicon knows the token and which parts
// of speech it gives it, and n-grams (n <= 3, +-2) of two views of the
// context: the lexicon's part of speech where it is unique ("pos") and the
// word itself unless the lexicon gives it one open-class part of speech
// ("pos_word"). Measured when they were chosen (tokens per second here;
// part-of-speech accuracy of the words of three held-out works in
// bench/accuracy):
//
//   these lists                                       110,000/s   88.2 %
//   without "markov"                                  ~105,000/s  84.2 % (unknown words 58 % against 73 %)
//   "markov" with word n-grams (n <= 5, +-5), "number"
//   and suffix n-grams (selectors "word,pos,suffix")   39,000/s   88.8 %
//
// Figures (CPU time of this thread; the machine is shared, so wall-clock
// figures are noisy):
// - tokens per second, the whole treebank as running text through
//   Quillan::tag to TEI, without and with the per-category models: the 8
//   category models and the joint model, and the set make demo ships (the 8
//   category models alone) (targets >= 100,000 without, >= 50,000 with);
// - the input roads side by side, on the same requests of 10 sentences in one
//   run: plain text (Quillan::tag), XML (tag_xml, the text as the body of a
//   TEI document), JSON (tag_json, the sentences as token lists, lemmatizer
//   on, none configured) and CoNLL (tag_conll, one row per token); the XML
//   and JSON roads are to reach half the plain-text road's tokens per second
//   or more (target >= 0.5 x plain text), the CoNLL road is information;
// - the part-of-speech accuracy on the held-out sentences (information);
// - the share of tokenising, lexicon look-up, items, label scores and
//   Viterbi, lemma and part-of-speech choice and writing in one request, from
//   instruction counts (callgrind, when valgrind is installed), and with the
//   shipped set of morphological models the instructions per token and the
//   share of the category models' labels and of the consistency check;
// - init with a generated 1,000,000-line Latin lexicon: seconds and resident
//   memory per lexicon line (targets < 2 s, < 500 bytes), in a fresh process;
// - init with the shipped Latin lexicon (data/demo/la_lexicon.txt): seconds
//   (target < 2 s) and resident growth, in a fresh process.
#include <json/json.h>
#include <libxml++/libxml++.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#endif

#include "../lexicon/latin_lexicon_generator.h"
#include "bench_report.h"
#include "engine/Quillan.h"
#include "treebank.h"
#include "engine/engine_lexicon.h"
#include "features/CrfFeatureSet.h"
#include "features/crf_utils.h"
#include "letterseq/model_index.h"
#include "lexicon/LexicalEntry.h"
#include "shipped_config.h"
#include "training_tokens.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/safe_xml.h"

namespace {

using namespace quillan;

// The letter-sequence model index, when the features name "markov": the
// shipped one, whose class files are named relative to data/demo (the
// benchmark works in that folder).
std::string g_markov_index;
// The lemma language model of the shipped configuration (model and
// vocabulary), empty when it names none.
std::string g_lemma_model;
std::string g_lemma_vocabulary;

bool names_markov(const std::string& features) { return bench::names_feature(features, "markov"); }

double thread_seconds() { return bench::thread_cpu_seconds(); }

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- The treebank as annotated tokens -----------------------------------

struct Token {
    std::string form;
    std::string lemma;
    std::string pos;
    // Latin lexicon fields 10-22 as the line format holds them.
    std::string gram_case, degree, gender, mood, number, person, tense, voice;
};
using Sentence = std::vector<Token>;

std::string field_value(char c, const std::map<char, const char*>& values) {
    auto it = values.find(c);
    return it == values.end() ? "" : it->second;
}

// The engine's Latin tags and morphology from a treebank postag.
Token token_of(const std::string& form, std::string lemma, const std::string& postag) {
    Token t;
    t.form = form;
    while (!lemma.empty() && lemma.back() >= '0' && lemma.back() <= '9')
        lemma.pop_back();  // homograph numbers: "sum1"
    t.lemma = lemma.empty() ? form : lemma;
    const std::string tag = postag + std::string(9, '-');
    switch (tag[0]) {
    case 'n': t.pos = "NN"; break;
    case 'v': t.pos = tag[4] == 'p' ? "VPP" : "V"; break;
    case 'a': t.pos = "ADJ"; break;
    case 'd': t.pos = "ADV"; break;
    case 'c': t.pos = "CON"; break;
    case 'r': t.pos = "AP"; break;
    case 'p': t.pos = "PRO"; break;
    case 'm': t.pos = "NUM"; break;
    case 'i': case 'e': t.pos = "ITJ"; break;
    case 'u': t.pos = form == "," ? "$," : (form == "." || form == ";" || form == ":" || form == "?" || form == "!") ? "$." : "$("; break;
    default: t.pos = "FM";
    }
    if (tag[0] == 'u')
        t.lemma = form;
    t.person = field_value(tag[1], {{'1', "FIRST_PERSON"}, {'2', "SECOND_PERSON"}, {'3', "THIRD_PERSON"}});
    t.number = field_value(tag[2], {{'s', "SINGULAR"}, {'p', "PLURAL"}});
    t.tense = field_value(tag[3], {{'p', "PRESENT"}, {'i', "IMPERFECT"}, {'r', "PERFECT"}, {'l', "PLUPERFECT"},
                                   {'t', "FUTURE_PERFECT"}, {'f', "FUTURE"}});
    t.mood = field_value(tag[4], {{'i', "INDICATIVE"}, {'s', "SUBJUNCTIVE"}, {'n', "INFINITIVE"}, {'m', "IMPERATIVE"},
                                  {'p', "PARTICIPLE"}, {'d', "GERUND"}, {'g', "GERUNDIVE"}});
    t.voice = field_value(tag[5], {{'a', "ACTIVE"}, {'p', "PASSIVE"}, {'d', "DEPONENT"}});
    t.gender = field_value(tag[6], {{'m', "MASCULINE"}, {'f', "FEMININE"}, {'n', "NEUTER"}});
    t.gram_case = field_value(tag[7], {{'n', "NOMINATIVE"}, {'g', "GENITIVE"}, {'d', "DATIVE"}, {'a', "ACCUSATIVE"},
                                       {'b', "ABLATIVE"}, {'v', "VOCATIVE"}, {'l', "LOCATIVE"}});
    t.degree = field_value(tag[8], {{'p', "POSITIVE"}, {'c', "COMPARATIVE"}, {'s', "SUPERLATIVE"}});
    // The lexicon reader makes gerunds and gerundives verbs.
    if (t.mood == "GERUND" || t.mood == "GERUNDIVE")
        t.pos = "V";
    return t;
}

// The treebank's sentences with the engine's tags (words holding a blank,
// which no text token can be, left out).
std::vector<Sentence> tagged_sentences(const std::vector<bench::TreebankSentence>& treebank) {
    std::vector<Sentence> sentences;
    for (const bench::TreebankSentence& words : treebank) {
        Sentence sentence;
        for (const bench::TreebankWord& word : words) {
            if (!word.form.empty() && word.form.find(' ') == std::string::npos)
                sentence.push_back(token_of(word.form, word.lemma, word.postag));
        }
        if (!sentence.empty())
            sentences.push_back(std::move(sentence));
    }
    return sentences;
}

std::string latin_line(const Token& t) {
    std::string f[31];
    f[1] = t.lemma;
    f[2] = t.pos;
    f[4] = t.lemma;
    f[5] = "LDT";
    f[6] = t.pos;
    f[8] = t.form;
    f[9] = t.gram_case;
    f[10] = t.degree;
    f[13] = t.gender;
    f[14] = t.mood;
    f[15] = t.number;
    f[16] = t.person;
    f[17] = t.pos;
    f[19] = t.tense;
    f[21] = t.voice;
    return convert_list_to_string(std::begin(f), std::end(f), "\t#") + "\n";
}

// The sentences as plain text reads: words separated by blanks, punctuation
// attached to the word before it (a closing one) or after it (an opening
// one), a sentence a line. (The shared running_text puts a blank between all
// tokens, which no real text does and which would add a blank token for
// every punctuation mark.)
bool attaches_left(const std::string& form) {
    return form == "," || form == "." || form == ";" || form == ":" || form == "?" || form == "!" || form == ")";
}

std::string running_text(const std::vector<Sentence>& sentences) {
    std::string text;
    for (const Sentence& sentence : sentences) {
        for (std::size_t i = 0; i < sentence.size(); ++i) {
            const std::string& form = sentence[i].form;
            if (i > 0 && !attaches_left(form) && sentence[i - 1].form != "(")
                text += ' ';
            text += form;
        }
        text += '\n';
    }
    return text;
}

// --- Training lines through the engine's feature classes ------------------

const char* const kCategories[] = {"mood",  "number", "person", "gender", "tense",
                                   "voice", "comparison_degree", "case"};

std::string category_value(const Token& t, const std::string& category) {
    const std::string* value = category == "mood"     ? &t.mood
                               : category == "number" ? &t.number
                               : category == "person" ? &t.person
                               : category == "gender" ? &t.gender
                               : category == "tense"  ? &t.tense
                               : category == "voice"  ? &t.voice
                               : category == "case"   ? &t.gram_case
                                                      : &t.degree;
    return value->empty() ? "NONE" : *value;
}

// Writes "<dir>/train.txt" and, per category, "<dir>/train_<category>.txt".
void write_training_files(const std::string& lexicon_path, const std::vector<const Sentence*>& sentences,
                          const std::string& features, const std::string& selectors, const std::string& dir) {
    // Lexicon, suffix trie and letter-sequence model as the engine loads them.
    EngineLexicon resources(lexicon_path, "la");
    CrfFeatureResources feature_resources;
    feature_resources.lexicon = &resources.lexicon;
    feature_resources.suffix_trie = &resources.suffix_trie;
    std::unique_ptr<LetterSequenceModel> markov;
    if (names_markov(features) && !g_markov_index.empty()) {
        markov = std::make_unique<LetterSequenceModel>(g_markov_index);
        feature_resources.markov_header = &markov->header;
        feature_resources.markov_classes = &markov->classes;
        feature_resources.markov = &markov->classifier;
    }
    CrfFeatureSet feature_set(feature_resources);
    feature_set.select(features, selectors);
    std::ofstream main_file(dir + "/train.txt");
    std::map<std::string, std::unique_ptr<std::ofstream>> category_files;
    for (const char* category : kCategories)
        category_files[category] = std::make_unique<std::ofstream>(dir + "/train_" + category + ".txt");
    category_files["joint_tagging"] = std::make_unique<std::ofstream>(dir + "/train_joint_tagging.txt");

    for (const Sentence* sentence : sentences) {
        support::TrainingSentenceTokens<Token> training(*sentence, resources.lexicon, resources.suffix_trie);
        std::vector<LexicalEntry*>& tokens = training.tokens;
        feature_set.set_training_sentence(&tokens);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            std::ostringstream attributes;
            feature_set.write_training_attributes(attributes, static_cast<int>(i), &tokens);
            if (i == 0)
                attributes << "\t__BOS__";
            if (i + 1 == tokens.size())
                attributes << "\t__EOS__";
            const Token& t = (*sentence)[i];
            main_file << escape(Glib::ustring(t.pos)).raw() << attributes.str() << "\n";
            for (const char* category : kCategories)
                *category_files[category] << category_value(t, category) << "\tpos=" << t.pos << attributes.str()
                                           << "\n";
            *category_files["joint_tagging"] << category_value(t, "case") << "_" << category_value(t, "gender")
                                             << "_" << category_value(t, "number") << "\tpos=" << t.pos
                                             << attributes.str() << "\n";
        }
        main_file << "\n";
        for (auto& file : category_files)
            *file.second << "\n";
    }
}

bool train(const std::string& crfsuite, const std::string& training, const std::string& model) {
    const std::string command = shell_quote(crfsuite) + " learn -p threads=3 -m " + shell_quote(model) + " " +
                                shell_quote(training) + " > " + shell_quote(model + ".log") + " 2>&1";
    const ExecResult result = exec_with_status(command);
    if (!result.ok())
        std::fprintf(stderr, "engine_bench: training %s failed (see %s.log)\n", model.c_str(), model.c_str());
    return result.ok();
}

struct Setup {
    std::string work;
    std::string lexicon;
    std::string model;             // main model alone
    std::string morphology_model;  // main model with the per-category models beside it
    std::string shipped_model;     // main model with the 8 category models and no joint model, as make demo ships
    std::vector<Sentence> sentences;
    std::vector<const Sentence*> held_out;
    std::string text;
    std::string features;
    std::string selectors;
    bool morphology = true;
};

// Builds the lexicon, training files and models in `work`, reusing models
// whose training file has not changed.
bool prepare(Setup& s, const std::string& corpus, const std::string& crfsuite) {
    std::filesystem::create_directories(s.work + "/pos");
    std::filesystem::create_directories(s.work + "/morph");
    s.sentences = tagged_sentences(bench::read_treebank(corpus));
    std::set<std::string> lines{latin_line(token_of(",", ",", "u--------")),
                                latin_line(token_of(".", ".", "u--------"))};
    std::vector<const Sentence*> training;
    for (std::size_t i = 0; i < s.sentences.size(); ++i) {
        for (const Token& t : s.sentences[i])
            lines.insert(latin_line(t));
        (i % 10 == 9 ? s.held_out : training).push_back(&s.sentences[i]);
    }
    s.lexicon = s.work + "/lexicon.txt";
    {
        std::ofstream out(s.lexicon);
        for (const std::string& line : lines)
            out << line;
    }
    s.text = running_text(s.sentences);

    const std::string data = s.work + "/data";
    std::filesystem::create_directories(data);
    write_training_files(s.lexicon, training, s.features, s.selectors, data);

    s.model = s.work + "/pos/la.crf";
    s.morphology_model = s.work + "/morph/la.crf";
    std::vector<std::pair<std::string, std::string>> jobs{{data + "/train.txt", s.model},
                                                          {data + "/train.txt", s.morphology_model}};
    if (s.morphology) {
        for (const char* category : kCategories)
            jobs.emplace_back(data + "/train_" + category + ".txt", s.work + "/morph/la_" + category + ".crf");
        jobs.emplace_back(data + "/train_joint_tagging.txt", s.work + "/morph/la_joint_tagging.crf");
    }
    for (const auto& job : jobs) {
        const std::string stamp = job.second + ".trained-from";
        const std::string key = std::to_string(std::hash<std::string>()(read_file_contents(job.first)));
        if (std::filesystem::exists(job.second) && read_file_contents(stamp) == key)
            continue;
        std::printf("training %s ...\n", job.second.c_str());
        std::fflush(stdout);
        const double start = wall_seconds();
        if (!train(crfsuite, job.first, job.second))
            return false;
        std::printf("  %.1f s\n", wall_seconds() - start);
        std::ofstream(stamp) << key;
    }
    if (s.morphology) {
        // The shipped set: the same models, without the joint one.
        const std::string shipped = s.work + "/shipped";
        std::filesystem::remove_all(shipped);
        std::filesystem::create_directories(shipped);
        s.shipped_model = shipped + "/la.crf";
        std::filesystem::create_symlink(s.morphology_model, s.shipped_model);
        for (const char* category : kCategories) {
            const std::string name = std::string("/la_") + category + ".crf";
            std::filesystem::create_symlink(s.work + "/morph" + name, shipped + name);
        }
    }
    return true;
}

// An engine over the settings, or null after saying why it did not start.
std::unique_ptr<Quillan> start_engine(const QuillanParams& params) {
    auto engine = std::make_unique<Quillan>();
    if (engine->init(params))
        return engine;
    std::fprintf(stderr, "engine_bench: %s\n", engine->get_init_error().c_str());
    return nullptr;
}

QuillanParams params_for(const Setup& s, const std::string& model) {
    QuillanParams p;
    p.language = "la";
    p.lexicon_filename = s.lexicon;
    p.crf_model = model;
    p.features = s.features;
    p.selectors = s.selectors;
    if (names_markov(s.features))
        p.xml_training_filename = g_markov_index;
    p.ngram_model_filename = g_lemma_model;
    p.ngram_model_lexicon_filename = g_lemma_vocabulary;
    return p;
}

std::size_t counted_tokens(const std::string& tei) { return bench::tei_token_count(tei); }

// Tags the text `repeat` times and gives the best tokens per second.
double throughput(Quillan& engine, const std::string& text, int repeat, std::size_t& tokens) {
    double best = 0;
    for (int i = 0; i < repeat; ++i) {
        int index = 0;
        const double start = thread_seconds();
        const std::string tei = engine.tag(text, false, true, index);
        const double seconds = thread_seconds() - start;
        tokens = counted_tokens(tei);
        best = std::max(best, static_cast<double>(tokens) / seconds);
    }
    return best;
}

// The treebank as requests of `sentences_per_request` sentences, as a server
// receives them; tokens per second over all of them (best of `repeat`).
double request_throughput(Quillan& engine, const std::vector<Sentence>& sentences, std::size_t sentences_per_request,
                          int repeat, std::size_t& requests) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < sentences.size(); i += sentences_per_request) {
        std::vector<Sentence> part(sentences.begin() + static_cast<std::ptrdiff_t>(i),
                                   sentences.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(sentences.size(), i + sentences_per_request)));
        texts.push_back(running_text(part));
    }
    requests = texts.size();
    double best = 0;
    for (int r = 0; r < repeat; ++r) {
        std::size_t tokens = 0;
        double seconds = 0;
        for (const std::string& text : texts) {
            int index = 0;
            const double start = thread_seconds();
            const std::string tei = engine.tag(text, false, true, index);
            seconds += thread_seconds() - start;
            tokens += counted_tokens(tei);
        }
        best = std::max(best, static_cast<double>(tokens) / seconds);
    }
    return best;
}

// The same requests written for each input road.
struct RoadRequests {
    std::vector<std::string> text;
    std::vector<std::string> xml;
    std::vector<std::string> json;
    std::vector<std::string> conll;
    std::vector<std::size_t> tokens;  // treebank tokens per request (the JSON and CoNLL roads' count)
};

RoadRequests road_requests(const std::vector<Sentence>& sentences, std::size_t sentences_per_request) {
    RoadRequests r;
    for (std::size_t i = 0; i < sentences.size(); i += sentences_per_request) {
        const std::vector<Sentence> part(
            sentences.begin() + static_cast<std::ptrdiff_t>(i),
            sentences.begin() + static_cast<std::ptrdiff_t>(std::min(sentences.size(), i + sentences_per_request)));
        const std::string text = running_text(part);
        r.text.push_back(text);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI><text><body><p>";
        append_parsed_text_escaped(xml, text);
        r.xml.push_back(xml + "</p></body></text></TEI>\n");
        Json::Value root(Json::objectValue);
        root["lang"] = "la";
        Json::Value& list = root["sentences"] = Json::Value(Json::arrayValue);
        std::string conll;
        std::size_t tokens = 0;
        for (const Sentence& sentence : part) {
            Json::Value& elements = list.append(Json::Value(Json::objectValue))["elements"] = Json::Value(Json::arrayValue);
            int number = 0;
            for (const Token& t : sentence) {
                Json::Value element(Json::objectValue);
                element["id"] = static_cast<int>(++tokens);
                element["word_form"] = t.form;
                element["lemma"] = Json::Value(Json::arrayValue);
                element["pos"] = Json::Value(Json::arrayValue);
                elements.append(element);
                conll += std::to_string(++number) + "\t" + t.form + "\t" + t.lemma + "\t_\t" + t.pos + "\t_\t_\n";
            }
            conll += "\n";
        }
        r.json.push_back(Json::StyledWriter().write(root));
        r.conll.push_back(conll);
        r.tokens.push_back(tokens);
    }
    return r;
}

// Tokens per second of each road over all requests (best of `repeat`; in
// each round every road tags all requests in turn, so that none gains from
// a request the road before it has just tagged).
struct RoadRates {
    double text = 0, xml = 0, json = 0, conll = 0;
};

RoadRates road_throughput(Quillan& text_engine, Quillan& conll_engine, const RoadRequests& r, int repeat) {
    // One road over all requests: tokens per second.
    auto measure = [&r](const std::function<std::size_t(std::size_t)>& tag_request) {
        std::size_t tokens = 0;
        double seconds = 0;
        for (std::size_t i = 0; i < r.text.size(); ++i) {
            const double start = thread_seconds();
            tokens += tag_request(i);
            seconds += thread_seconds() - start;
        }
        return static_cast<double>(tokens) / seconds;
    };
    RoadRates best;
    for (int round = 0; round < repeat; ++round) {
        best.text = std::max(best.text, measure([&](std::size_t i) {
            int index = -1;
            return counted_tokens(text_engine.tag(r.text[i], false, true, index));
        }));
        best.xml = std::max(best.xml, measure([&](std::size_t i) {
            return counted_tokens(text_engine.tag_xml(r.xml[i], false));
        }));
        best.json = std::max(best.json, measure([&](std::size_t i) {
            return text_engine.tag_json(r.json[i], true, false).rfind("Error", 0) == 0 ? 0 : r.tokens[i];
        }));
        best.conll = std::max(best.conll, measure([&](std::size_t i) {
            return conll_engine.tag_conll(r.conll[i], false).empty() ? 0 : r.tokens[i];
        }));
    }
    return best;
}

// Part-of-speech accuracy on the held-out sentences, fed as their own tokens.
double accuracy(Quillan& engine, const std::vector<const Sentence*>& sentences) {
    std::vector<Glib::ustring> stream;
    std::vector<std::string> gold;
    for (const Sentence* sentence : sentences) {
        stream.emplace_back("<s>");
        for (const Token& t : *sentence) {
            stream.emplace_back(t.form);
            gold.push_back(t.pos == "VPP" ? "VPP" : t.pos);
        }
        stream.emplace_back("</s>");
    }
    int index = 0;
    const std::string conll = engine.tag_sentences(stream, false, false, index);
    std::istringstream rows(conll);
    std::string row;
    std::size_t i = 0;
    std::size_t right = 0;
    while (std::getline(rows, row)) {
        if (row.empty())
            continue;
        std::vector<std::string> columns;
        tokenize_arg(row, "\t", columns);
        // Columns with empty gold fields drop out: the part of speech is the
        // fourth non-empty column (number, form, lemma, pos).
        if (columns.size() >= 4 && i < gold.size())
            right += columns[3] == gold[i] || (gold[i] == "NUM" && columns[3] == "NUM");
        ++i;
    }
    return i == 0 ? 0 : static_cast<double>(right) / static_cast<double>(i);
}

// Inclusive instruction counts of the functions whose names hold the keys.
std::map<std::string, double> callgrind_counts(const std::string& out_file,
                                               const std::vector<std::pair<std::string, std::string>>& keys) {
    std::map<std::string, double> counts;
    const ExecResult annotated =
        exec_with_status("callgrind_annotate --inclusive=yes --threshold=100 " + shell_quote(out_file) + " 2>/dev/null");
    std::istringstream lines(annotated.output);
    std::string line;
    while (std::getline(lines, line)) {
        for (const auto& key : keys) {
            if (line.find(key.second) == std::string::npos)
                continue;
            std::string number;
            for (char c : line) {
                if (c >= '0' && c <= '9')
                    number += c;
                else if (c != ',' && c != ' ' && !number.empty())
                    break;
                else if (c != ',' && c != ' ')
                    break;
            }
            if (!number.empty())
                counts[key.first] = std::max(counts[key.first], std::atof(number.c_str()));
        }
    }
    return counts;
}

int profile_run(const std::string& work, const std::string& model, const std::string& features,
                const std::string& selectors) {
    Setup s;
    s.work = work;
    s.features = features;
    s.selectors = selectors;
    s.lexicon = work + "/lexicon.txt";
    const std::string text = read_file_contents(work + "/profile-text.txt");
    Quillan engine;
    if (!engine.init(params_for(s, model)))
        return 1;
    // The first request fills the engine's reusable buffers; the second is
    // the one measured, as a server's requests after its first are.
    int index = 0;
    engine.tag(text, false, true, index);
    CALLGRIND_ZERO_STATS;
    engine.tag(text, false, true, index);
    return 0;
}

int init_run(const std::string& lexicon, const std::string& model, const std::string& features,
             const std::string& selectors) {
    QuillanParams p;
    p.language = "la";
    p.lexicon_filename = lexicon;
    p.crf_model = model;
    p.features = features;
    p.selectors = selectors;
    if (names_markov(features))
        p.xml_training_filename = g_markov_index;
    const long rss_before = bench::status_kib("VmRSS:");
    const double wall_start = wall_seconds();
    const double cpu_start = thread_seconds();
    Quillan engine;
    const bool ok = engine.init(p);
    const double cpu = thread_seconds() - cpu_start;
    const double wall = wall_seconds() - wall_start;
    const long rss_after = bench::status_kib("VmRSS:");
    std::printf("%.3f %.3f %ld %zu %d\n", wall, cpu, rss_after - rss_before, engine.get_lexicon()->size(), ok ? 1 : 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    std::size_t lexicon_lines = 1000000;
    bool profile = true;
    bool morphology = true;
    std::string features;
    std::string selectors;
    if (!bench::shipped_lists(features, selectors, g_markov_index)) {
        std::fprintf(stderr, "engine_bench: cannot read the lists of data/demo/quillan_la.cfg\n");
        return 1;
    }
    bench::shipped_lemma_model(g_lemma_model, g_lemma_vocabulary);
    const std::string shipped_features = features;
    const std::string shipped_selectors = selectors;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string bin = std::filesystem::path(self).parent_path().string();
    std::string work = bin + "/engine-work";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--repeat") {
            repeat = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--lines") {
            lexicon_lines = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--no-profile") {
            profile = false;
        } else if (arg == "--no-morphology") {
            morphology = false;
        } else if (arg == "--features") {
            features = next();
        } else if (arg == "--selectors") {
            selectors = next();
        } else if (arg == "--work") {
            work = next();
        } else if (arg == "--profile-run") {
            const std::string dir = next();
            const std::string model = next();
            std::filesystem::current_path(bench::demo_dir());
            return profile_run(dir, model, features, selectors);
        } else if (arg == "--init-run") {
            const std::string lexicon = next();
            const std::string model = next();
            std::filesystem::current_path(bench::demo_dir());
            return init_run(lexicon, model, features, selectors);
        } else {
            std::fprintf(stderr,
                         "usage: engine_bench [--repeat N] [--lines N] [--no-profile] [--no-morphology] [--features "
                         "LIST --selectors LIST] [--work DIR]\n");
            return 1;
        }
    }
    if (features != shipped_features || selectors != shipped_selectors)
        work += "-" + std::to_string(std::hash<std::string>()(features + "|" + selectors));
    // The letter-sequence index names its class files relative to its folder's parent.
    std::filesystem::current_path(bench::demo_dir());

    const std::string corpus = bench::treebank_dir();
    if (corpus.empty()) {
        std::fprintf(stderr, "engine_bench: the treebank (ldt-2.1) is not in %s\n", bench::corpora_dir().c_str());
        return 1;
    }
    Setup s;
    s.work = work;
    s.features = features;
    s.selectors = selectors;
    s.morphology = morphology;
    std::printf("features: %s\nselectors: %s\n", features.c_str(), selectors.c_str());
    if (!prepare(s, corpus, CRFSUITE_PROGRAM))
        return 1;
    std::size_t lexicon_size = 0;
    {
        std::ifstream in(s.lexicon);
        std::string line;
        while (std::getline(in, line))
            ++lexicon_size;
    }
    std::printf("treebank: %zu sentences (%zu held out), lexicon of %zu lines, text of %zu bytes\n",
                s.sentences.size(), s.held_out.size(), lexicon_size, s.text.size());
    bench::print_machine();
    const std::string cpu_how = "thread CPU time, best of " + std::to_string(repeat);

    {
        const std::unique_ptr<Quillan> engine = start_engine(params_for(s, s.model));
        if (!engine)
            return 1;
        std::size_t requests = 0;
        const double paragraphs = request_throughput(*engine, s.sentences, 10, repeat, requests);
        bench::report("plain text to TEI, main model only, " + std::to_string(requests) + " requests of 10 sentences",
                      paragraphs, "tokens/s", bench::at_least(100000), cpu_how);
        std::size_t tokens = 0;
        const double rate = throughput(*engine, s.text, repeat, tokens);
        bench::report("plain text to TEI, main model only, the whole treebank as one request of " +
                          bench::format_number(static_cast<double>(tokens)) + " tokens",
                      rate, "tokens/s", bench::at_least(100000), cpu_how);
    }
    {
        const std::unique_ptr<Quillan> engine = start_engine(params_for(s, s.model));
        QuillanParams p = params_for(s, s.model);
        p.conll_format = true;
        const std::unique_ptr<Quillan> conll_engine = start_engine(p);
        if (!engine || !conll_engine)
            return 1;
        const RoadRequests requests = road_requests(s.sentences, 10);
        const RoadRates rates = road_throughput(*engine, *conll_engine, requests, repeat);
        const std::string how = cpu_how + ", " + std::to_string(requests.text.size()) + " requests of 10 sentences";
        bench::inform("input roads: plain text to TEI", rates.text, "tokens/s", how);
        bench::report("input roads: XML (TEI body) to XML", rates.xml, "tokens/s", bench::at_least(rates.text / 2),
                      how + "; " + bench::format_number(rates.xml / rates.text, 2) + " x plain text");
        bench::report("input roads: JSON token lists to JSON", rates.json, "tokens/s",
                      bench::at_least(rates.text / 2),
                      how + "; " + bench::format_number(rates.json / rates.text, 2) + " x plain text");
        bench::inform("input roads: CoNLL rows to CoNLL", rates.conll, "tokens/s",
                      how + "; " + bench::format_number(rates.conll / rates.text, 2) + " x plain text");
    }
    {
        QuillanParams p = params_for(s, s.model);
        p.conll_format = true;
        Quillan engine;
        engine.init(p);
        bench::inform("part-of-speech accuracy on the held-out tenth", 100 * accuracy(engine, s.held_out), "%",
                      "tokens of the treebank's sentences", 2);
    }
    if (morphology) {
        const std::unique_ptr<Quillan> engine = start_engine(params_for(s, s.morphology_model));
        if (!engine)
            return 1;
        std::size_t requests = 0;
        const double rate = request_throughput(*engine, s.sentences, 10, repeat, requests);
        bench::report("plain text to TEI with the 8 category models and the joint model, requests of 10 sentences",
                      rate, "tokens/s", bench::at_least(50000), cpu_how);
    }
    if (morphology) {
        const std::unique_ptr<Quillan> engine = start_engine(params_for(s, s.shipped_model));
        if (!engine)
            return 1;
        std::size_t requests = 0;
        const double rate = request_throughput(*engine, s.sentences, 10, repeat, requests);
        bench::report("plain text to TEI with the shipped set (the 8 category models, no joint model), requests of "
                      "10 sentences",
                      rate, "tokens/s", bench::at_least(50000), cpu_how);
    }

    if (profile) {
        if (exec_with_status("command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null").ok()) {
            // A quarter of the text keeps the run under valgrind short.
            const std::string profile_text = s.text.substr(0, s.text.find('\n', s.text.size() / 4) + 1);
            std::ofstream(work + "/profile-text.txt") << profile_text;
            std::size_t profile_tokens = 0;
            if (const std::unique_ptr<Quillan> engine = start_engine(params_for(s, s.model))) {
                int index = 0;
                profile_tokens = counted_tokens(engine->tag(profile_text, false, true, index));
            }
            const std::vector<std::pair<std::string, std::string>> keys{
                {"request", "quillan::Quillan::tag(std::"},
                {"tokenize", "quillan::TokenScanner::next("},
                {"sentences", "quillan::SentenceMarker::mark("},
                {"lexicon", "quillan::Quillan::lexicon_pass("},
                {"marks", "quillan::Quillan::mark_containers("},
                {"items", "quillan::Quillan::create_crf_sequence_for_sentences("},
                {"viterbi", "CRFSuite::TaggerStream::push("},
                {"choice", "quillan::Quillan::get_lemma_pos("},
                {"results", "quillan::Quillan::build_results("},
                {"writing", "quillan::Quillan::write_chunk("},
                {"morphology labels", "quillan::Quillan::push_morphology_items("},
                {"morphology records", "quillan::Quillan::finish_iteration("}};
            // One request of the profile text under callgrind, the engine
            // started with `model`: inclusive instruction counts by key.
            auto profile_counts = [&](const std::string& model, const std::string& out_file) {
                const ExecResult run = exec_with_status(
                    "valgrind --tool=callgrind --callgrind-out-file=" + shell_quote(out_file) + " " +
                    shell_quote(self) + " --features " + shell_quote(features) + " --selectors " +
                    shell_quote(selectors) + " --profile-run " + shell_quote(work) + " " + shell_quote(model) +
                    " >/dev/null 2>&1");
                return run.ok() ? callgrind_counts(out_file, keys) : std::map<std::string, double>{};
            };
            std::map<std::string, double> counts = profile_counts(s.model, work + "/callgrind.out");
            const double total = counts["request"];
            if (total > 0) {
                if (profile_tokens > 0)
                    bench::inform("instructions per token of a request (main model only)",
                                  total / static_cast<double>(profile_tokens), "instructions",
                                  "instruction counts, callgrind, " +
                                      bench::format_number(static_cast<double>(profile_tokens)) + " tokens");
                auto share = [&](double value) { return 100.0 * value / total; };
                const double known = counts["tokenize"] + counts["sentences"] + counts["lexicon"] + counts["marks"] +
                                     counts["items"] + counts["viterbi"] + counts["results"] + counts["writing"];
                const std::string how = "instruction counts, callgrind";
                bench::inform("share of one request: tokenising and sentences",
                              share(counts["tokenize"] + counts["sentences"]), "%", how, 1);
                bench::inform("share of one request: lexicon look-up", share(counts["lexicon"]), "%", how, 1);
                bench::inform("share of one request: items (rules, numbers, features)",
                              share(counts["marks"] + counts["items"]), "%", how, 1);
                bench::inform("share of one request: label scores and Viterbi", share(counts["viterbi"]), "%", how,
                              1);
                bench::inform("share of one request: lemma and part-of-speech choice", share(counts["choice"]), "%",
                              how, 1);
                bench::inform("share of one request: result records besides the choice",
                              share(counts["results"] - counts["choice"]), "%", how, 1);
                bench::inform("share of one request: writing", share(counts["writing"]), "%", how, 1);
                bench::inform("share of one request: containers and release", share(total - known), "%", how, 1);
            } else {
                std::printf("share of one request: the callgrind run failed\n");
            }
            if (morphology) {
                std::map<std::string, double> shipped = profile_counts(s.shipped_model, work + "/callgrind-shipped.out");
                const double shipped_total = shipped["request"];
                if (shipped_total > 0 && profile_tokens > 0) {
                    const std::string how = "instruction counts, callgrind, " +
                                            bench::format_number(static_cast<double>(profile_tokens)) + " tokens";
                    bench::inform("instructions per token of a request (the shipped set of morphological models)",
                                  shipped_total / static_cast<double>(profile_tokens), "instructions", how);
                    bench::inform("share of that request: the category models' labels (scores and Viterbi)",
                                  100.0 * shipped["morphology labels"] / shipped_total, "%", how, 1);
                    bench::inform("share of that request: the labels into the records and the consistency check",
                                  100.0 * shipped["morphology records"] / shipped_total, "%", how, 1);
                } else {
                    std::printf("share of a request with the shipped set: the callgrind run failed\n");
                }
            }
        } else {
            std::printf("share of one request: valgrind is not installed\n");
        }
    }

    // init with a large lexicon, in a fresh process.
    const std::string big = work + "/lexicon-" + std::to_string(lexicon_lines) + ".txt";
    if (!std::filesystem::exists(big))
        bench::generate(big, lexicon_lines, nullptr);
    const ExecResult init = exec_with_status(shell_quote(self) + " --features " + shell_quote(features) +
                                             " --selectors " + shell_quote(selectors) + " --init-run " +
                                             shell_quote(big) + " " + shell_quote(s.model) + " 2>/dev/null | tail -1");
    double wall = 0, cpu = 0;
    long rss_kib = 0;
    std::size_t entries = 0;
    int ok = 0;
    if (std::sscanf(init.output.c_str(), "%lf %lf %ld %zu %d", &wall, &cpu, &rss_kib, &entries, &ok) == 5 && ok) {
        const double bytes_per_line = static_cast<double>(rss_kib) * 1024 / static_cast<double>(lexicon_lines);
        const std::string lines_text = bench::format_number(static_cast<double>(lexicon_lines));
        bench::report("init with a " + lines_text + "-line Latin lexicon", cpu, "s", bench::at_most(2.0),
                      "CPU time of a fresh process; wall " + bench::format_number(wall, 2) + " s", 2);
        bench::report("resident memory per lexicon line after init", bytes_per_line, "bytes", bench::at_most(500),
                      "resident growth over init, " + bench::format_number(static_cast<double>(rss_kib) / 1024) +
                          " MiB, " + bench::format_number(static_cast<double>(entries)) + " entries");
    } else {
        std::printf("init with a %zu-line Latin lexicon: the run failed (%s)\n", lexicon_lines, init.output.c_str());
    }

    // init with the lexicon the demo ships, in a fresh process.
    const ExecResult shipped = exec_with_status(
        shell_quote(self) + " --features " + shell_quote(features) + " --selectors " + shell_quote(selectors) +
        " --init-run " + shell_quote(bench::demo_dir() + "/la_lexicon.txt") + " " + shell_quote(s.model) +
        " 2>/dev/null | tail -1");
    if (std::sscanf(shipped.output.c_str(), "%lf %lf %ld %zu %d", &wall, &cpu, &rss_kib, &entries, &ok) == 5 && ok) {
        bench::report("init with the shipped Latin lexicon (data/demo/la_lexicon.txt)", cpu, "s", bench::at_most(2.0),
                      "CPU time of a fresh process; wall " + bench::format_number(wall, 2) + " s, resident growth " +
                          bench::format_number(static_cast<double>(rss_kib) / 1024) + " MiB, " +
                          bench::format_number(static_cast<double>(entries)) + " entries",
                      2);
    } else {
        std::printf("init with the shipped Latin lexicon: the run failed (%s)\n", shipped.output.c_str());
    }
    return bench::finish("engine_bench");
}
