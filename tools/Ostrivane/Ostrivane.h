// Ostrivane's work: how well the tagging engine reproduces the lemmas and
// parts of speech of a gold treebank in LDT XML.
//
// The treebank tree (every *.xml file at any depth) is mirrored twice below
// the temporary directory: as plain text in "text_files" (one line per
// sentence, made by HesketilSaxParser) and as the engine's TEI in
// "tagged_files" (made by Quillan::tag_file), each file under its relative
// path with its suffix replaced by ".txt" and ".tei". Then each gold file is
// read with its tagged counterpart, the tagged parts of speech are brought to
// the treebank's tag set (normalise_tagged_pos), and the evaluation library
// aligns and compares the two, file by file, so memory follows the largest
// file and not the corpus. The counts add up over the whole treebank.
//
// Standard output receives the lists and sizes, then the report:
//
//   evaluation: correct lemmas: N        (the nine lines of EvaluationResult)
//   ...
//   <empty line>
//   confusion matrix: precision: P       (the lemma matrix)
//   recall: R
//   f_value: F
//   <empty line>
//   pos participle:
//   <output_f_measure of the participle-aware part-of-speech matrices>
//   pos:
//   <output_f_measure of the part-of-speech matrices>
//
// The mismatches go to <base>_lemma_errors.txt, <base>_pos_errors.txt and
// <base>_alignment.txt, base being the output file name without its suffix.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "OstrivaneParams.h"

class HesketilSaxParser;

namespace quillan {

class Quillan;

class Ostrivane {
public:
    Ostrivane();
    virtual ~Ostrivane();

    // The whole evaluation. False, after a message on `messages`, when it
    // could not be done: the work directories cannot be made, the engine's
    // configuration does not parse or the engine did not load, a treebank file
    // does not parse (the run stops there, naming it), a tagged file cannot be
    // read, or an output file cannot be written. Files of the tree that are
    // not "*.xml" are passed over with a message.
    bool evaluate(const OstrivaneParams& params, std::ostream& messages = std::cerr);

    // Mirrors the treebank tree `input_directory` as plain text into
    // `output_directory` (see mirror_tree); the relative paths of the treebank
    // files mirrored are appended to `mirrored`.
    bool create_text_files(HesketilSaxParser& parser, const std::string& input_directory,
                           const std::string& output_directory, std::ostream& messages = std::cerr,
                           std::vector<std::string>* mirrored = nullptr);

    // Tags the text files of `input_directory` into TEI files in
    // `output_directory` under the same relative paths: every "*.txt" file of
    // the tree, or, when `only` is given, exactly the text files made from
    // those treebank files (relative paths as create_text_files gives them),
    // so that text files of earlier runs are not tagged again.
    bool create_tagged_files(Quillan& tagger, const std::string& input_directory,
                             const std::string& output_directory, std::ostream& messages = std::cerr,
                             const std::vector<std::string>* only = nullptr);
};

}  // namespace quillan
