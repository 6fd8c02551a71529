// Word lists cut from a dictionary, one list per part of speech: the training
// lists that the letter-sequence classifier's model index names.
//
// Word-list format: one file per part of speech in the output directory, named
// by the tag exactly; UTF-8 text, one word per line, each line ended by a line
// feed; no empty line, no line with a blank, no word twice in a file; lines in
// the order first met in the dictionary, for each entry its superlemma, then
// its lemma, then its word form.
#pragma once

#include <iostream>
#include <string>

const std::string OPTION_SOURCE_LIST = "source_list_filename";
const std::string OPTION_LEXICON_INPUT_FILENAMES = "lexicon_input_filenames";

struct RessanbrookParams {
    std::string input_filename;    // the dictionary ("-i")
    std::string output_directory;  // where the word lists go ("-o")
    std::string language;          // "latin" reads the Latin lexicon line format ("-l")
    std::string sources;           // comma-separated sources an entry must come from; empty: all ("-s")
    int verbose = 0;               // "-v"; nothing reads it
};

class Ressanbrook {
public:
    Ressanbrook();
    virtual ~Ressanbrook();

    // Reads the dictionary line by line (Latin lines, or for any other
    // language six tab-separated columns) and appends each entry's texts to
    // the list of its part of speech. With sources named, a Latin entry is
    // kept when one of its source sets (word forms, lemmas, parts of speech;
    // lexicon fields 23-25) names one of them, any other entry when its
    // originating word forms (column 4) do.
    //
    // Blank lines are skipped; a line the reader rejects is skipped with a
    // warning naming file and line. A part of speech that cannot name a file
    // inside the output directory (empty, ".", "..", holding "/" or NUL) is
    // reported once and its entries skipped. A list that cannot be written,
    // or would overwrite the dictionary, is reported and its entries skipped;
    // false then, and when the dictionary or the output directory is missing.
    // Prints "sources: " and the source set to standard output.
    bool extract_training_data(const RessanbrookParams& params, std::ostream& messages = std::cerr);
};
