#include "Brisolde.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Fenwhistle/Fenwhistle.h"
#include "Kandrith/Kandrith.h"
#include "crossval/engine_fold_tagger.h"
#include "crossval/fold_plan.h"
#include "crossval/fold_training.h"
#include "crossval/owned_entries.h"
#include "evaluation/evaluation_utils.h"
#include "text/Separators.h"
#include "training/CrfTrainingTeiSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace quillan {

namespace {

// The counts of one fold: what the run's counts grew by while it ran.
EvaluationResult counted_since(const EvaluationResult& now, const EvaluationResult& before) {
    EvaluationResult fold;
    fold.correct_lemma = now.correct_lemma - before.correct_lemma;
    fold.incorrect_lemma = now.incorrect_lemma - before.incorrect_lemma;
    fold.correct_pos = now.correct_pos - before.correct_pos;
    fold.incorrect_pos = now.incorrect_pos - before.incorrect_pos;
    fold.correct_lemma_punctuation = now.correct_lemma_punctuation - before.correct_lemma_punctuation;
    fold.incorrect_lemma_punctuation = now.incorrect_lemma_punctuation - before.incorrect_lemma_punctuation;
    fold.calc_accuracy();
    return fold;
}

// Everything the folds add to the report.
struct RunRecords {
    EvaluationResult result;
    ConfusionMatrix lemma_matrix;
    std::map<std::string, ConfusionMatrix*> pos_matrices;
    std::map<std::string, ConfusionMatrix*> participle_matrices;
    std::ofstream pos_errors;
    std::ofstream lemma_errors;
    std::ofstream alignment;
    RunRecords() = default;
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;
    ~RunRecords() {
        delete_confusion_matrices(pos_matrices);
        delete_confusion_matrices(participle_matrices);
    }
};

// Compares one tagged document with its gold document. The gold TEI is read
// as the creator reads training documents (its words through their word-form
// ids in the lexicon), the tagged TEI as the tagger wrote it.
bool evaluate_document(const std::string& gold_file, const std::string& tagged_file,
                       const std::map<int, LexicalEntry*>& entries_by_id, const Lexicon& lexicon,
                       RunRecords& records, std::ostream& messages) {
    OwnedEntries gold;
    CrfTrainingTeiSaxParser reader(nullptr, &entries_by_id);
    reader.parse_file(gold_file);
    for (CrfTrainingTeiSaxParser::Sentence* sentence : *reader.get_entry_representations())
        gold.entries.insert(gold.entries.end(), sentence->begin(), sentence->end());
    reader.clear_lexical_entries();
    if (reader.fatal_error_in_last_parse()) {
        messages << gold_file << ": the gold document does not parse; it is not evaluated\n";
        return false;
    }
    OwnedEntries tagged;
    std::string error;
    if (!read_tei_file(tagged_file, tagged.entries, true, error)) {
        messages << error << '\n';
        return false;
    }
    static const std::map<int, int> no_alignment_map;
    static const std::string separators = SEPARATORS.raw();
    evaluate_vectors(gold.entries, tagged.entries, records.result, records.lemma_matrix, records.pos_matrices,
                     records.participle_matrices, &records.lemma_errors, &records.pos_errors, &records.alignment,
                     false, false, false, lexicon, false, no_alignment_map, separators);
    return true;
}

// Runs one command of the Java evaluator; false (after a message) when it
// could not be started or ended with a status other than 0.
bool run_java_evaluator(const std::string& command, std::string& output, std::ostream& messages) {
    const ExecResult result = exec_with_status(command);
    output = result.output;
    if (result.ok())
        return true;
    if (!result.started)
        messages << "the Java evaluator could not be started: " << std::strerror(result.error_number) << '\n';
    else
        messages << "the Java evaluator ended with status " << result.exit_status << ": " << command << '\n';
    return false;
}

// The documents of the corpus folder, in byte order of their names, each
// also made an input of `guard`. False when the folder cannot be read;
// `complete` turns false when a document is left out for its name.
bool read_corpus_documents(const std::string& directory, std::vector<std::string>& paths, OutputPathGuard& guard,
                           bool& complete, std::ostream& messages) {
    std::vector<std::string> names;
    if (!read_corpus_directory(directory, names, messages))
        return false;
    for (const std::string& name : names) {
        const std::string path = directory + "/" + name;
        if (is_directory(path)) {
            messages << path << ": a directory, not a document; left out\n";
            continue;
        }
        // The creator reads its list of training documents separated by commas.
        if (name.find(',') != std::string::npos) {
            messages << path << ": a comma in the name would split it in the list of training documents; left out\n";
            complete = false;
            continue;
        }
        paths.push_back(path);
        guard.add_input(path);
    }
    return true;
}

// An output of the run and its path.
using RunOutput = std::pair<std::ofstream*, std::string>;

// Claims and opens every output; false, after the reason, at the first that
// is refused or cannot be opened.
bool open_run_outputs(const std::vector<RunOutput>& outputs, OutputPathGuard& guard, std::ostream& messages) {
    for (const RunOutput& output : outputs) {
        const std::string refused = guard.claim(output.second);
        if (!refused.empty()) {
            messages << refused << '\n';
            return false;
        }
        if (!open_output_file(*output.first, output.second, messages))
            return false;
    }
    return true;
}

// Closes every output; false when any was not written completely.
bool close_run_outputs(const std::vector<RunOutput>& outputs, std::ostream& messages) {
    bool complete = true;
    for (const RunOutput& output : outputs)
        if (!close_output_file(*output.first, output.second, messages))
            complete = false;
    return complete;
}

// What the folds of a run work with.
struct FoldRun {
    const BrisoldeParams& params;
    FoldTagger& tagger;
    Kandrith& creator;
    KandrithParams& creator_params;
    const Lexicon& lexicon;
    const std::vector<std::string>& paths;  // the corpus documents
    OutputPathGuard& guard;
    RunRecords& records;
    std::ofstream& fold_file;
    RunFileNames file_names;
    std::ostream& messages;
};

// Writes the fold's heading and its place in the corpus, sets the creator to
// train on the documents outside the fold, and gives the fold's documents.
std::vector<std::string> plan_fold(FoldRun& run, int i) {
    const std::vector<std::string>& paths = run.paths;
    const std::size_t N = paths.size();
    run.fold_file << "Fold " << i << std::endl;
    const FoldRange range = fold_range(i, run.params.folds, N);
    std::cout << "start index: " << range.start << std::endl;
    std::cout << "end index: " << range.end << std::endl;
    std::cout << "size: " << N << std::endl;
    std::vector<std::string> training;
    std::cout << "size0: " << training.size() << std::endl;
    subsequence(paths, training, 0, static_cast<int>(range.start));
    std::cout << "size1: " << training.size() << std::endl;
    subsequence(paths, training, static_cast<int>(range.end), static_cast<int>(N));
    std::cout << "size2: " << training.size() << std::endl;
    run.creator_params.tei_training_set_filenames = convert_list_to_string(training.begin(), training.end(), ",");
    std::vector<std::string> test;
    subsequence(paths, test, static_cast<int>(range.start), static_cast<int>(range.end));
    return test;
}

// Writes the fold's training file and trains its model, which the tagger
// then tags with. "" when that was done; otherwise why not.
std::string train_fold(FoldRun& run, int i) {
    const std::string& T = run.params.temporary_directory;
    const std::string model = T + "/" + std::to_string(i) + ".model";
    const std::string training_file = T + "/" + std::to_string(i) + "_model.txt";
    const std::string refused = run.guard.claim(training_file);
    if (!refused.empty())
        return refused;
    return train_fold_model(run.creator, run.creator_params, run.tagger, training_file, model);
}

// Turns a document into plain text and tags that into TEI. False, after the
// reason, when either could not be done.
bool tag_document(FoldTagger& tagger, Fenwhistle& extractor, const std::string& path, const std::string& text_file,
                  const std::string& tagged_file, std::ostream& messages) {
    FenwhistleParams extractor_params;
    extractor_params.input_filename = path;
    extractor_params.output_filename = text_file;
    extractor_params.ignore_tags = "idno";
    if (!extractor.extract_text(extractor_params, messages))
        return false;
    std::ofstream tagged;
    if (!open_output_file(tagged, tagged_file, messages))
        return false;
    try {
        tagger.tag_text_file(text_file, tagged);
    } catch (const std::exception& e) {
        messages << text_file << ": cannot be tagged: " << e.what() << '\n';
        return false;
    }
    return close_output_file(tagged, tagged_file, messages);
}

// Lists a document of the fold, tags it with the fold's model and compares
// the tagging with the document. False, after the reason and that it was not
// evaluated, when any of that could not be done.
bool evaluate_fold_document(FoldRun& run, Fenwhistle& extractor, const std::string& path) {
    const std::string& T = run.params.temporary_directory;
    run.fold_file << path << std::endl;
    const std::string base = run.file_names.base_of(path);
    const std::string text_file = T + "/" + base + ".txt";
    const std::string tagged_file = T + "/" + base + "_eval.tei";
    std::string problem = run.guard.claim(text_file, path);
    if (problem.empty())
        problem = run.guard.claim(tagged_file, path);
    if (!problem.empty())
        run.messages << problem << '\n';
    else if (tag_document(run.tagger, extractor, path, text_file, tagged_file, run.messages) &&
             evaluate_document(path, tagged_file, *run.creator.get_map_id_lex_repr(), run.lexicon, run.records,
                               run.messages))
        return true;
    run.messages << path << ": not evaluated\n";
    return false;
}

// Tags and scores the fold's documents and says how the fold did. False when
// a document was not evaluated.
bool score_fold(FoldRun& run, int i, const std::vector<std::string>& test) {
    bool complete = true;
    const EvaluationResult before = run.records.result;
    std::size_t evaluated = 0;
    Fenwhistle extractor;
    for (const std::string& path : test) {
        if (evaluate_fold_document(run, extractor, path))
            ++evaluated;
        else
            complete = false;
    }
    const EvaluationResult fold = counted_since(run.records.result, before);
    std::cout << "Fold " << i << ": " << evaluated << " of " << test.size()
              << " documents evaluated, part-of-speech accuracy: " << fold.accuracy_pos
              << ", lemma accuracy: " << fold.accuracy_lemma << std::endl;
    return complete;
}

// One fold: its documents, its model and their scores. False when the fold
// failed or a document of it was not evaluated.
bool run_fold(FoldRun& run, int i) {
    const std::vector<std::string> test = plan_fold(run, i);
    // A model no document of the fold is tagged with is not worth training.
    if (test.empty()) {
        std::cout << "Fold " << i << ": no document held out; nothing trained" << std::endl;
        return true;
    }
    const std::string problem = train_fold(run, i);
    if (!problem.empty()) {
        run.messages << "Fold " << i << " failed: " << problem << "; it scores nothing\n";
        return false;
    }
    return score_fold(run, i, test);
}

// Runs the outside Java evaluator over the run's files when a class path is
// given; false when it was given and a command of it failed.
bool run_outside_evaluator(const BrisoldeParams& params, std::ostream& messages) {
    if (params.java_classpath.empty())
        return true;
    const std::string java = "java -classpath " + shell_quote(params.java_classpath) + " org.pellarund.Pellarund";
    std::string output;
    if (!run_java_evaluator(java + " -a " + shell_quote(params.alignment_directory) + " -g " +
                                shell_quote(params.input_directory) + " -t " + shell_quote(params.temporary_directory),
                            output, messages))
        return false;
    if (!run_java_evaluator(java + " -e -a " + shell_quote(params.alignment_directory), output, messages))
        return false;
    std::cout << "result: " << output << std::endl;
    return true;
}

// The report: the counts, the lemma matrix and the part-of-speech matrices.
void write_report(RunRecords& records, std::ostream& report) {
    records.lemma_matrix.calculate_evaluation_measures();
    report << "evaluation: " << records.result << std::endl;
    report << "confusion matrix: " << records.lemma_matrix << std::endl;
    report << "pos participle:" << std::endl;
    output_f_measure(records.participle_matrices, report);
    report << "pos:" << std::endl;
    output_f_measure(records.pos_matrices, report);
}

}  // namespace

Brisolde::Brisolde() = default;

Brisolde::~Brisolde() = default;

void Brisolde::subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from,
                           int to) {
    quillan::subsequence(source, target, from, to);
}

void Brisolde::convert_list_to_string2(std::string& s, const std::vector<std::string>& list) {
    quillan::convert_list_to_string2(s, list);
}

bool Brisolde::validate(const BrisoldeParams& params, std::ostream& messages) {
    install_error_handler();
    EngineFoldTagger tagger;
    if (!tagger.load(params.language, messages))
        return false;
    return run_folds(params, tagger, messages);
}

bool Brisolde::run_folds(const BrisoldeParams& params, FoldTagger& tagger, std::ostream& messages) {
    bool complete = true;
    std::vector<std::string> paths;
    OutputPathGuard guard;
    if (!read_corpus_documents(params.input_directory, paths, guard, complete, messages))
        return false;

    KandrithParams creator_params;
    Kandrith creator;
    if (!start_fold_creator(params, tagger, creator_params, creator, messages))
        return false;

    // Every output of the run is opened before the first fold, so that a
    // path that cannot be written is known before hours of training.
    RunRecords records;
    std::ofstream fold_file;
    std::ofstream report;
    const std::vector<RunOutput> run_outputs = {
        {&fold_file, params.temporary_directory + "/folds.txt"},
        {&records.pos_errors, params.error_prefix + "_pos.err"},
        {&records.lemma_errors, params.error_prefix + "_lemma.err"},
        {&records.alignment, params.error_prefix + "_alignment.txt"},
        {&report, params.output_filename},
    };
    if (!open_run_outputs(run_outputs, guard, messages))
        return false;

    FoldRun run{params, tagger, creator, creator_params, *creator.get_lexicon(), paths, guard, records, fold_file, {},
                messages};
    for (int i = 0; i < params.folds; ++i)
        if (!run_fold(run, i))
            complete = false;

    std::cout << "error_prefix: " << params.error_prefix << std::endl;
    if (!run_outside_evaluator(params, messages))
        complete = false;
    write_report(records, report);
    if (!close_run_outputs(run_outputs, messages))
        complete = false;
    return complete;
}

}  // namespace quillan
