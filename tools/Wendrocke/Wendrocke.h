// Copies of PL corpus XML files without their token markup (see
// WendrockeSaxParser): one file into one file, or the entries of a directory
// into a directory.
#pragma once

#include <iostream>
#include <string>

namespace quillan {

struct WendrockeParams {
    // A PL XML file, or a directory of them.
    std::string input_filename;
    // The file to write, or for a directory the directory to write into.
    std::string output_filename;
    // Set by "-v"; nothing reads it.
    int verbose = 0;
};

class Wendrocke {
public:
    Wendrocke();
    virtual ~Wendrocke();

    // Copies the input named by the settings; true when every copy was
    // written completely. A directory is read in byte order of its entry
    // names; names ending in ".txt" and names without "." are passed over,
    // every other file is copied into the output directory under its name
    // without the last suffix plus ".xml", and "path: " with its path is
    // printed first. An entry that cannot be read or parsed, a subdirectory,
    // an output that cannot be written, would overwrite an input (an output
    // directory equal to the input directory) or was already written from
    // another entry is reported to `messages` by name, and the run goes on.
    // A symbolic link given as the input counts as a file.
    bool extract_xml(const WendrockeParams& params, std::ostream& messages = std::cerr);
};

}  // namespace quillan
