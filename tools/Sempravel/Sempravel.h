// How strongly pairs of Latin content words attract each other in a corpus.
//
// Reads a Latin lexicon (word form -> part of speech), a list of corpus file
// names to leave out and a directory of TEI-style corpus files; counts with
// SempravelSaxParser; writes two text files:
//
//   <base>_1.txt  one line per word, in byte order:  word ":" count
//   <base>_2.txt  one line per pair, in byte order of (first, second):
//                 first "," second ":" c12 "," r1 "," r2 "," pmi "," dpmi "," ll
//
// with c1, c2 the counts of the two words (0 when absent), c12 that of the
// pair and N the number of sentences:
//   r1 = c12 / c1, r2 = c12 / c2, pmi = ln((N / c2) * (c12 / c1)),
//   dpmi = pmi * (c12 / (c12 + 1)) * (min(c1, c2) / min(c1, c2 + 1)),
//   E = (c1 / N) * c2, ll = 2 * (c12 * log2(c12 / E) - (c12 - E)),
//   negated when c12 < E and ll > 0.
// c12 is written as an integer, the rest as the stream writes a double (six
// significant digits); a zero divisor gives inf or nan.
#pragma once

#include <iostream>
#include <string>

#include "util/options.h"

namespace quillan {

const std::string OPTION_EXCLUDE_FILENAME = "exclude_filename";
const std::string OPTION_NUM_FILES = "num_files";
const std::string OPTION_MIN_OCCURRENCE_WORDS = "min_occurrence";
const std::string OPTION_MIN_OCCURRENCE_WORD_PAIRS = "min_occurrence_pairs";

struct SempravelParams {
    std::string input_directory;   // "-i"
    std::string output_filename;   // base name of the two output files ("-o", "-V")
    std::string lexicon_filename;  // Latin lexicon ("-L")
    std::string exclude_filename;  // corpus file names to leave out, one a line ("-x")
    int min_occurrence_words = -1;  // smallest word count written; -1: all ("-m")
    int min_occurrence_pairs = -1;  // smallest pair count written; -1: all ("-M")
    int num_files = -1;             // stop after this many corpus files; -1: all ("-c")
};

class Sempravel {
public:
    Sempravel();
    virtual ~Sempravel();

    // The whole run; true when every corpus file was read and both files written.
    //
    // Lexicon lines: blank lines and lines beginning with "//" are skipped, a
    // line with too few fields is skipped with a warning naming file and line.
    // Exclude lines are trimmed; a directory entry whose name equals one is
    // passed over. The other entries are read in byte order of their names;
    // each counts towards -c. A subdirectory, or a file that cannot be read or
    // parsed, is reported to `messages` and the run goes on. An output that is
    // one of the inputs, or cannot be written, ends the run before any corpus
    // file is read. Progress goes to standard output: the two thresholds, the
    // number of files after every tenth, "words: ", "word pairs: ",
    // "num sentences: ".
    bool extract_cooccurrences(const SempravelParams& params, std::ostream& messages = std::cerr);
};

}  // namespace quillan
