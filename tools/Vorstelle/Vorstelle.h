// Text for an outside n-gram counter: the tokens of an annotated corpus as
// sentence text (one sentence a line, tokens separated by blanks) and a
// vocabulary (every distinct token once, in ascending byte order, one a line).
//
// Three roads, chosen by the settings:
// - CoNLL (-c without -i): the third tab-separated field of each line (empty
//   fields do not count; white space around a line is dropped); an empty
//   line ends the sentence. A line with fewer than three fields is skipped
//   with a warning naming file and line.
// - word forms (-i): the "w" and "c" tokens of the TEI files of a file or
//   folder tree (WordOutputTeiSaxParser); every token is followed by a blank.
// - lemmas (-i with -l): the TEI files read with the training-corpus reader
//   against a Latin lexicon (-L), each token its lemma, or its word form
//   when the lemma is empty.
// With neither -i nor -c both files are written empty.
//
// Folders are walked depth first, entries in byte order of their names,
// without following symbolic links; names in the exclusion list (-x) are
// passed over at any depth; files whose names end in ".tei" or ".xml" are
// read. A path below the input that cannot be examined ("cannot access"), a
// folder that cannot be opened and a file that cannot be read or is not
// well-formed XML are reported, the file's text is left out whole, and the
// walk goes on. Progress lines go to standard output, messages to the
// stream the work methods are given.
#pragma once

#include <iostream>
#include <ostream>
#include <set>
#include <string>

namespace quillan {

class CrfTrainingTeiSaxParser;
class WordOutputTeiSaxParser;

const std::string OPTION_LEMMA = "lemma";
const std::string OPTION_VOCABULARITY_OUTPUT_FILENAME = "vocabulary_output_filename";

struct VorstelleParams {
    std::string input_filename;              // -i: a TEI file or a folder of TEI files
    std::string output_filename;             // -o: the sentence text
    std::string lexicon_filename;            // -L: the Latin lexicon of the lemma road
    std::string vocabulary_output_filename;  // -V: the vocabulary
    std::string conll_input_filename;        // -c: the CoNLL file
    std::string exclusion_list_filename;     // -x: names the walk passes over
    bool lemma = false;                      // -l: lemmas instead of word forms
};

class Vorstelle {
public:
    virtual ~Vorstelle();

    // Runs the road the settings choose and writes both files. Inputs the
    // road needs (the -i path, the CoNLL file, the lexicon, the exclusion
    // list) are checked and outputs claimed (never an input, never both the
    // same file) and opened before anything is written; a failure there is
    // reported and nothing is written. Gives whether everything was read and
    // written.
    bool create_model_data(const VorstelleParams& params, std::ostream& messages = std::cerr);

    // The lemma road over `path`: writes the sentences of every TEI file.
    // False when a path or file could not be read.
    bool create_model_data_file(std::string path, std::ostream& out, CrfTrainingTeiSaxParser& parser, bool lemma,
                                std::set<std::string>& vocabulary, const std::set<std::string>& exclusion,
                                std::ostream& messages = std::cerr);
    // The word-form road over `path`, writing through the parser.
    bool create_model_data_file_words(const std::string& path, WordOutputTeiSaxParser& parser,
                                      const std::set<std::string>& exclusion, std::ostream& messages = std::cerr);
};

}  // namespace quillan
