// Plain text from the XML files of an LDT treebank directory: one text file
// per treebank file, one line per sentence (see HesketilSaxParser).
#pragma once

#include <iostream>
#include <string>

struct HesketilParams {
    std::string input_directory;   // the treebank directory
    std::string output_directory;  // where the text files go
};

class Hesketil {
public:
    Hesketil();
    virtual ~Hesketil();

    // Converts every entry of the input directory whose name ends in ".xml"
    // (case-sensitive), in byte order of the names, into the output directory
    // under its name up to the last "." plus ".txt"; one handler serves the
    // whole run. A file that cannot be read or parsed, an output that cannot
    // be written or that would overwrite an input, and a subdirectory named
    // like a treebank file are reported to `messages` by name, and the run
    // goes on. True when every file was converted.
    bool extract_text(const HesketilParams& params, std::ostream& messages = std::cerr);
};
