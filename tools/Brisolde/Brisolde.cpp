#include "Brisolde.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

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
    const std::string& T = params.temporary_directory;
    bool complete = true;

    // The corpus, in byte order of the names.
    std::vector<std::string> names;
    if (!read_corpus_directory(params.input_directory, names, messages))
        return false;
    std::vector<std::string> paths;
    OutputPathGuard guard;
    for (const std::string& name : names) {
        const std::string path = params.input_directory + "/" + name;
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
    const std::size_t N = paths.size();

    KandrithParams creator_params;
    Kandrith creator;
    if (!start_fold_creator(params, tagger, creator_params, creator, messages))
        return false;
    const Lexicon& lexicon = *creator.get_lexicon();

    // Every output of the run is opened before the first fold, so that a
    // path that cannot be written is known before hours of training.
    RunRecords records;
    std::ofstream fold_file;
    std::ofstream report;
    const std::pair<std::ofstream*, std::string> run_outputs[] = {
        {&fold_file, T + "/folds.txt"},
        {&records.pos_errors, params.error_prefix + "_pos.err"},
        {&records.lemma_errors, params.error_prefix + "_lemma.err"},
        {&records.alignment, params.error_prefix + "_alignment.txt"},
        {&report, params.output_filename},
    };
    for (const auto& output : run_outputs) {
        const std::string refused = guard.claim(output.second);
        if (!refused.empty()) {
            messages << refused << '\n';
            return false;
        }
        if (!open_output_file(*output.first, output.second, messages))
            return false;
    }

    RunFileNames file_names;
    for (int i = 0; i < params.folds; ++i) {
        fold_file << "Fold " << i << std::endl;
        const FoldRange range = fold_range(i, params.folds, N);
        std::cout << "start index: " << range.start << std::endl;
        std::cout << "end index: " << range.end << std::endl;
        std::cout << "size: " << N << std::endl;
        std::vector<std::string> training;
        std::cout << "size0: " << training.size() << std::endl;
        subsequence(paths, training, 0, static_cast<int>(range.start));
        std::cout << "size1: " << training.size() << std::endl;
        subsequence(paths, training, static_cast<int>(range.end), static_cast<int>(N));
        std::cout << "size2: " << training.size() << std::endl;
        creator_params.tei_training_set_filenames = convert_list_to_string(training.begin(), training.end(), ",");
        std::vector<std::string> test;
        subsequence(paths, test, static_cast<int>(range.start), static_cast<int>(range.end));
        // A model no document of the fold is tagged with is not worth training.
        if (test.empty()) {
            std::cout << "Fold " << i << ": no document held out; nothing trained" << std::endl;
            continue;
        }

        const std::string model = T + "/" + std::to_string(i) + ".model";
        const std::string training_file = T + "/" + std::to_string(i) + "_model.txt";

        auto fold_failed = [&](const std::string& problem) {
            messages << "Fold " << i << " failed: " << problem << "; it scores nothing\n";
            complete = false;
        };
        const std::string refused = guard.claim(training_file);
        if (!refused.empty()) {
            fold_failed(refused);
            continue;
        }
        const std::string problem = train_fold_model(creator, creator_params, tagger, training_file, model);
        if (!problem.empty()) {
            fold_failed(problem);
            continue;
        }

        const EvaluationResult before = records.result;
        std::size_t evaluated = 0;
        Fenwhistle extractor;
        for (const std::string& path : test) {
            fold_file << path << std::endl;
            const std::string base = file_names.base_of(path);
            const std::string text_file = T + "/" + base + ".txt";
            const std::string tagged_file = T + "/" + base + "_eval.tei";
            auto document_failed = [&](const std::string& problem) {
                if (!problem.empty())
                    messages << problem << '\n';
                messages << path << ": not evaluated\n";
                complete = false;
            };
            std::string problem = guard.claim(text_file, path);
            if (problem.empty())
                problem = guard.claim(tagged_file, path);
            if (!problem.empty()) {
                document_failed(problem);
                continue;
            }
            FenwhistleParams extractor_params;
            extractor_params.input_filename = path;
            extractor_params.output_filename = text_file;
            extractor_params.ignore_tags = "idno";
            if (!extractor.extract_text(extractor_params, messages)) {
                document_failed("");
                continue;
            }
            std::ofstream tagged;
            if (!open_output_file(tagged, tagged_file, messages)) {
                document_failed("");
                continue;
            }
            try {
                tagger.tag_text_file(text_file, tagged);
            } catch (const std::exception& e) {
                document_failed(text_file + ": cannot be tagged: " + e.what());
                continue;
            }
            if (!close_output_file(tagged, tagged_file, messages) ||
                !evaluate_document(path, tagged_file, *creator.get_map_id_lex_repr(), lexicon, records, messages)) {
                document_failed("");
                continue;
            }
            ++evaluated;
        }
        const EvaluationResult fold = counted_since(records.result, before);
        std::cout << "Fold " << i << ": " << evaluated << " of " << test.size()
                  << " documents evaluated, part-of-speech accuracy: " << fold.accuracy_pos
                  << ", lemma accuracy: " << fold.accuracy_lemma << std::endl;
    }

    std::cout << "error_prefix: " << params.error_prefix << std::endl;
    if (!params.java_classpath.empty()) {
        const std::string java = "java -classpath " + shell_quote(params.java_classpath) + " org.pellarund.Pellarund";
        std::string output;
        if (!run_java_evaluator(java + " -a " + shell_quote(params.alignment_directory) + " -g " +
                                    shell_quote(params.input_directory) + " -t " + shell_quote(T),
                                output, messages))
            complete = false;
        else if (run_java_evaluator(java + " -e -a " + shell_quote(params.alignment_directory), output, messages))
            std::cout << "result: " << output << std::endl;
        else
            complete = false;
    }

    records.lemma_matrix.calculate_evaluation_measures();
    report << "evaluation: " << records.result << std::endl;
    report << "confusion matrix: " << records.lemma_matrix << std::endl;
    report << "pos participle:" << std::endl;
    output_f_measure(records.participle_matrices, report);
    report << "pos:" << std::endl;
    output_f_measure(records.pos_matrices, report);

    for (const auto& output : run_outputs)
        if (!close_output_file(*output.first, output.second, messages))
            complete = false;
    return complete;
}

}  // namespace quillan
