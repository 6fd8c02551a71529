// The settings of the two cross-validation programs: Brisolde (k folds over a
// directory of TEI documents) and Tamvoris (ten CoNLL folds prepared in
// advance). Both read the same command line options, the same configuration
// keys and share this one record.
#pragma once

#include <string>

namespace quillan {

struct CrossValidationParams {
    std::string input_directory;         // -i: the corpus directory
    int folds = 10;                      // -n: the number of folds (Tamvoris always runs ten)
    std::string temporary_directory;     // -t: every intermediate file of the run
    std::string language;                // -l: configuration files and the creator's language
    // Configuration keys "quillan.<name>", kept exactly as written in the file.
    std::string rules_filename;          // the creator's pattern rules
    std::string lexicon_filename;        // the creator's lexicon file (the engine's lexicon is lent to it)
    std::string xml_markov_filename;     // the creator's letter-sequence model index
    std::string crf_model_filename;      // not read
    std::string pos_hierarchy_filename;  // not read
    std::string basedir;                 // not read
    std::string pos_mapping;             // not read (the engine's own mapping is taken)
    std::string abbreviations_filename;  // not read
    std::string error_prefix;            // -e: the error files (Brisolde)
    std::string output_filename;         // -o: the report (Brisolde)
    std::string alignment_directory;     // -A: argument of the outside Java evaluator
    std::string java_classpath;          // -C: its class path; empty: it is not run
    int loglevel = 600;                  // -v: not read
};

using BrisoldeParams = CrossValidationParams;
using TamvorisParams = CrossValidationParams;

}  // namespace quillan
