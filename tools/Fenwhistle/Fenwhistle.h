// Plain text from TEI documents: one file into one text file, or every entry
// of a directory into a directory of text files. The cross-validation program
// uses it for the plain text of each held-out document.
#pragma once

#include <iostream>
#include <string>

namespace quillan {

struct FenwhistleParams {
    // A TEI file, or a directory of them.
    std::string input_filename;
    // The text file to write, or for a directory the directory to write into.
    std::string output_filename;
    // Comma-separated element names whose text is left out; empty: none.
    std::string ignore_tags;
    // Set by "-v"; nothing reads it.
    int verbose = 0;
};

class Fenwhistle {
public:
    Fenwhistle();
    virtual ~Fenwhistle();

    // Converts the input named by the settings and gives true when every file
    // was written completely; each output file is closed when it returns.
    //
    // A directory is read in byte order of its entry names (not "." and "..");
    // every entry but a subdirectory is parsed, into the output directory under
    // its name without the last suffix plus ".txt". An entry that cannot be
    // read or parsed, an output that cannot be written, an output that would
    // overwrite an input (an output directory equal to the input directory) or
    // one already written from another entry (a.xml and a.tei) is reported to
    // `messages` by name and left out, and the run goes on with the rest;
    // a subdirectory is reported and passed over. A symbolic link given as the
    // input counts as a file.
    //
    // Prints "ignore tags 2: " and the ignore set to standard output, and the
    // handler's trace.
    bool extract_text(const FenwhistleParams& params, std::ostream& messages = std::cerr);
};

}  // namespace quillan
