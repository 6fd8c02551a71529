/*
 * Measures the tagging engine against a gold treebank by turning the treebank into text, tagging
 * the text into TEI and comparing each TEI file with its gold file. The list of relative paths
 * that the text stage fills ties the stages together: it limits the tagging to the files of this
 * run and later names both sides of every comparison. Counts build up in one result and one set of
 * matrices over all files, and the scores are printed only if every pair could be read. A failing
 * step leaves a message and makes the run return false.
 */
#include "Ostrivane.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <utility>

#include "Hesketil/HesketilSaxParser.h"
#include "crossval/engine_fold_tagger.h"
#include "crossval/owned_entries.h"
#include "engine/Quillan.h"
#include "evaluation/evaluation_utils.h"
#include "text/Separators.h"
#include "treebank_mirror.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// Turns an exception from the engine into a message, because mirror_tree expects its converter to
// return a problem text, with an empty one meaning success.
std::string tag_text_file(Quillan& tagger, const std::string& path, std::ostream& out) {
    try {
        tagger.tag_file(path, out, true, {}, {});
    } catch (const std::exception& e) {
        return path + ": cannot be tagged: " + e.what();
    }
    return "";
}

// Makes the folders of `relative` (a path below `root`) that are missing.
bool make_parent_directories(const std::string& root, const std::string& relative, std::ostream& messages) {
    // For "a/b/c.xml" this makes root/a and then root/a/b; the search ends after the last slash,
    // so the file name is never made a folder. The root itself must already exist.
    for (std::string::size_type slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        const std::string directory = root + "/" + relative.substr(0, slash);
        if (!is_directory(directory) && mkdir(directory.c_str(), 0700) != 0) {
            messages << "directory creation failed! Exiting!\n"
                     << directory << ": directory cannot be made: " << std::strerror(errno) << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

Ostrivane::Ostrivane() = default;

Ostrivane::~Ostrivane() = default;

bool Ostrivane::create_text_files(HesketilSaxParser& parser, const std::string& input_directory,
                                  const std::string& output_directory, std::ostream& messages,
                                  std::vector<std::string>* mirrored) {
    return mirror_tree(
        input_directory, output_directory, ".xml", "txt",
        [&parser](const std::string& path, std::ostream& out) {
            parser.set_output_stream(&out);
            const std::string problem = parse_xml_file(parser, path);
            // The stream belongs to mirror_tree and ends with the current file, so the parser must
            // not keep pointing at it.
            parser.set_output_stream(nullptr);
            return problem;
        },
        messages, mirrored);
}

bool Ostrivane::create_tagged_files(Quillan& tagger, const std::string& input_directory,
                                    const std::string& output_directory, std::ostream& messages,
                                    const std::vector<std::string>* only) {
    auto tag = [&tagger](const std::string& path, std::ostream& out) { return tag_text_file(tagger, path, out); };
    // Without a list the whole text tree is walked, leftovers of earlier runs included. With one,
    // "a/b.xml" reads a/b.txt below the input and writes a/b.tei below the output.
    if (only == nullptr)
        return mirror_tree(input_directory, output_directory, ".txt", "tei", tag, messages);
    for (const std::string& relative : *only) {
        const std::string input = input_directory + "/" + mirror_file_name(relative, "txt");
        const std::string output = output_directory + "/" + mirror_file_name(relative, "tei");
        std::ofstream out;
        // The folders come first, since opening a file does not create the directories above it.
        if (!make_parent_directories(output_directory, relative, messages) ||
            !open_output_file(out, output, messages))
            return false;
        const std::string problem = tag_text_file(tagger, input, out);
        if (!problem.empty()) {
            messages << problem << '\n';
            return false;
        }
        if (!close_output_file(out, output, messages))
            return false;
    }
    return true;
}

bool Ostrivane::evaluate(const OstrivaneParams& params, std::ostream& messages) {
    HesketilSaxParser parser;
    parser.set_substitute_entities(true);  // the handler parses with the safe settings all the same

    const std::string text_directory = params.temporary_directory + "/text_files";
    const std::string tagged_directory = params.temporary_directory + "/tagged_files";
    const std::pair<std::string, const char*> work_directories[] = {
        {text_directory, "directory creation failed! Exiting!"},
        {tagged_directory, "tei directory creation failed! Exiting!"},
    };
    // Folders left by an earlier run are reused as they are. Since mkdir makes a single level, the
    // temporary directory has to exist beforehand.
    for (const auto& directory : work_directories) {
        if (!is_directory(directory.first) && mkdir(directory.first.c_str(), 0700) != 0) {
            messages << directory.second << '\n'
                     << directory.first << ": directory cannot be made: " << std::strerror(errno) << '\n';
            return false;
        }
    }

    QuillanParams tagger_params;
    if (!read_engine_config(params.language, tagger_params, messages))
        return false;
    auto tagger = std::make_unique<Quillan>();
    // A failed start shows in the return value, and get_init_error then holds the reason for the
    // message.
    if (!tagger->init(tagger_params)) {
        messages << "the tagging engine did not start: " << tagger->get_init_error() << '\n';
        return false;
    }

    std::vector<std::string> treebank_files;
    // With no treebank directory both stages are skipped, the file list stays empty and the
    // comparison loop below does not run.
    if (!params.ldt_directory.empty()) {
        if (!create_text_files(parser, params.ldt_directory, text_directory, messages, &treebank_files))
            return false;
        if (!create_tagged_files(*tagger, text_directory, tagged_directory, messages, &treebank_files))
            return false;
    }
    // In the byte order of the full path names.
    std::sort(treebank_files.begin(), treebank_files.end());
    // Built after the sort, so that index i means the same file in gold_files and treebank_files;
    // the loop below relies on this pairing.
    std::vector<std::string> gold_files;
    for (const std::string& relative : treebank_files)
        gold_files.push_back(params.ldt_directory + "/" + relative);
    std::cout << "all ldt filenames: " << convert_list_to_string(gold_files.begin(), gold_files.end(), ",")
              << std::endl;
    std::cout << "size: " << gold_files.size() << std::endl;

    const std::string base = error_file_base(params.output_filename);
    std::ofstream lemma_errors;
    std::ofstream pos_errors;
    std::ofstream alignment;
    // All three files are opened before the first comparison, so a path that cannot be written
    // ends the run before any comparing is done.
    if (!open_output_file(lemma_errors, base + "_lemma_errors.txt", messages) ||
        !open_output_file(pos_errors, base + "_pos_errors.txt", messages) ||
        !open_output_file(alignment, base + "_alignment.txt", messages))
        return false;

    EvaluationResult result;
    ConfusionMatrix lemma_matrix;
    // These maps hold plain pointers to matrices, which delete_confusion_matrices releases after
    // the loop. A return between here and there would leak them.
    std::map<std::string, ConfusionMatrix*> pos_matrices;
    std::map<std::string, ConfusionMatrix*> participle_matrices;
    const std::map<int, int> no_alignment_map;
    const std::string separators = SEPARATORS.raw();
    // Refers to the lexicon obtained from the tagger, so the tagger has to stay alive until the
    // last comparison.
    const Lexicon& lexicon = *tagger->get_lexicon();
    std::size_t gold_size = 0;
    std::size_t tagged_size = 0;
    bool complete = true;
    for (std::size_t i = 0; i < gold_files.size() && complete; ++i) {
        const std::string tagged_file = tagged_directory + "/" + mirror_file_name(treebank_files[i], "tei");
        // Declared inside the loop, so the entries of one file pair go out of scope before the
        // next pair is read.
        OwnedEntries gold;
        OwnedEntries tagged;
        std::string error;
        if (!read_tei_file(tagged_file, tagged.entries, true, error) ||
            !read_ldt_file(gold_files[i], gold.entries, params.autocorrect, error)) {
            messages << error << '\n';
            // Leaves the loop and not the function, so that the matrices are still released and
            // the error files closed.
            complete = false;
            break;
        }
        // Both sides must be normalised before evaluate_vectors sees them. Where the function
        // returns false, the entry keeps the tag it was read with.
        for (LexicalEntry* entry : tagged.entries) {
            std::string pos = entry->get_pos();
            if (normalise_tagged_pos(pos))
                entry->set_pos(pos);
        }
        for (LexicalEntry* entry : gold.entries) {
            std::string pos = entry->get_pos();
            if (normalise_gold_punctuation(entry->get_word_form(), pos))
                entry->set_pos(pos);
        }
        gold_size += gold.entries.size();
        tagged_size += tagged.entries.size();
        evaluate_vectors(gold.entries, tagged.entries, result, lemma_matrix, pos_matrices, participle_matrices,
                         &lemma_errors, &pos_errors, &alignment, true, true, false, lexicon, params.autocorrect,
                         no_alignment_map, separators);
    }
    // Printed even after a failed read; the sizes then cover the pairs compared before the
    // failure.
    std::cout << "OANC size: " << gold_size << std::endl;
    std::cout << "tagger size: " << tagged_size << std::endl;

    if (complete) {
        std::cout << "evaluation: " << result << std::endl;
        // Worked out once the last file has been counted and before the matrix is printed, as the
        // printout shows precision, recall and f_value.
        lemma_matrix.calculate_evaluation_measures();
        std::cout << "confusion matrix: " << lemma_matrix << std::endl;
        std::cout << "pos participle:" << std::endl;
        output_f_measure(participle_matrices, std::cout);
        std::cout << "pos:" << std::endl;
        output_f_measure(pos_matrices, std::cout);
        std::cout.flush();
    }
    delete_confusion_matrices(pos_matrices);
    delete_confusion_matrices(participle_matrices);
    // The single & evaluates all three calls, so each file is closed and each failure reported; &&
    // would skip the remaining files after the first failure.
    const bool closed = close_output_file(lemma_errors, base + "_lemma_errors.txt", messages) &
                        close_output_file(pos_errors, base + "_pos_errors.txt", messages) &
                        close_output_file(alignment, base + "_alignment.txt", messages);
    return complete && closed;
}

}  // namespace quillan
