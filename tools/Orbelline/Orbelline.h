// Draws one section of a word list as a letter trie for Graphviz: the lines
// after the first line that contains the selector, up to the next empty line,
// are stored in a letter trie (reversed with "-r", so that word endings
// branch), and the trie's edges are written as an undirected Graphviz graph
// whose edge weights are the pass counts times 0.05; of a node's n children
// the int(n * 0.5) + 1 most travelled are drawn.
#pragma once

#include <iostream>
#include <string>

struct OrbellineParams {
    std::string input_filename;   // the word list ("-i")
    std::string output_filename;  // the Graphviz file to write ("-o")
    std::string selector;         // text that marks the line before the section ("-s")
    double weight_factor = 0.05;  // "-f"; the drawing uses 0.05 whatever it says
    double fraction_edges = 1.0;  // "-F"; the drawing uses 0.5 whatever it says
    bool reverse = false;         // "-r": store every line reversed
};

class Orbelline {
public:
    Orbelline();
    virtual ~Orbelline();

    // Reads the section, builds the trie and writes the graph
    // `graph "<name>" { <edge lines> }`, the name being the output file's name
    // without directory and suffix. Lines are trimmed; a line that is not
    // UTF-8 is left out with a warning. Trace lines ("input filename: ",
    // "output filename: ", "selector: ", "in section: true", "store line: ")
    // go to standard output. An input that cannot be read, or an output that
    // cannot be written or is the input, is reported to `messages`; false then.
    bool calculate_trie(OrbellineParams params, std::ostream& messages = std::cerr);
};
