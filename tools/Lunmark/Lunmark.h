// Annotated TEI training corpora in the two-column token format: one line per
// token with its word form, a blank and its part of speech, and one empty line
// after each sentence. The tokens are those the TEI training-corpus reader
// gives: words whose annotation names a word-form id of the Latin lexicon
// (with that entry's part of speech), and the punctuation "," "." and the
// brackets and quotes.
#pragma once

#include <log4cpp/Category.hh>

#include <iostream>
#include <set>
#include <string>

#include "training/CrfTrainingTeiSaxParser.h"

namespace quillan {

struct LunmarkParams {
    std::string input_directory;   // a TEI file or a directory tree of them ("-i")
    std::string output_filename;   // the file to write ("-o")
    std::string lexicon_filename;  // the Latin lexicon that resolves word tokens ("-L"); empty: none
};

class Lunmark {
public:
    Lunmark();
    virtual ~Lunmark();

    // The whole conversion; true when every corpus file was converted. An
    // input with no ".tei" or ".xml" file at all is refused, saying so,
    // before the output is opened.
    //
    // The lexicon is read line by line: blank lines and lines beginning with
    // "//" are skipped, a line with too few fields is skipped with a warning
    // naming file and line, and of two lines with one word-form id the first
    // counts. A lexicon that cannot be read ends the run before anything is
    // written; so does an output that is one of the inputs.
    bool convert_format(const LunmarkParams& params, std::ostream& messages = std::cerr);

    // Converts the file, or every ".tei" and ".xml" file of the directory tree,
    // at `path` into `out`, file after file in byte order of their paths
    // (symbolic links count as files: none is followed). Every file is traced
    // with "input filename: " on standard output, and those read also with
    // "input filename 2 : " and "input filename 3 : "; others (such as
    // ".txt" or ".TEI") are passed over after their trace. A file that cannot
    // be read or parsed is reported and contributes nothing; the run goes on.
    // True when every file was converted.
    bool create_model_data_file(std::string path, std::ostream& out, CrfTrainingTeiSaxParser& reader,
                                std::ostream& messages = std::cerr);

private:
    // The conversion of create_model_data_file over files already listed.
    bool convert_files(const std::set<std::string>& files, std::ostream& out, CrfTrainingTeiSaxParser& reader,
                       std::ostream& messages);

public:
    // Category "LUNMARK", file "logs/lunmark.log"; the reader logs parse errors here.
    static log4cpp::Category* m_main_cat;
};

}  // namespace quillan
