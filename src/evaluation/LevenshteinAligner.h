// Brings a gold token sequence and a tagged one into line before they are
// compared token by token: tokenization differs (split clitics, punctuation,
// numbers, markup), so token i of one is not token i of the other. A unit-cost
// edit distance over the word forms and one optimal path through it
// (edit_alignment.h) pair the tokens; every diagonal step is one pair. Two
// further forms align the characters of two strings and two sequences of
// token strings.
#pragma once

#include <glibmm/ustring.h>

#include <map>
#include <vector>

#include "lexicon/LexicalEntry.h"

// The alignment of two sequences as text: one item per step of the path, each
// followed by "-"; "*" stands where a step has no item of that sequence.
struct LevenshteinAlignerResult {
    Glib::ustring alignment1;  // the first (gold) sequence
    Glib::ustring alignment2;  // the second (tagged) sequence
    int levenshtein_distance = 0;
};

namespace quillan {

// Gold entry -> the tagged entry paired with it; owns neither.
using AlignmentMap = std::map<LexicalEntry*, LexicalEntry*>;

class LevenshteinAligner {
public:
    virtual ~LevenshteinAligner() = default;

    // Aligns the sequences by word form (byte for byte) and inserts the pair of
    // every diagonal step, equal forms or not, into `map_alignments` (a gold
    // entry already there keeps its partner; pairs are inserted from the end of
    // the path backwards). Writes the column number to standard output before
    // every hundredth column of `l2`, as a progress trace.
    void levenshtein_aligner_sequence(std::vector<LexicalEntry*>& lgold, std::vector<LexicalEntry*>& l2,
                                      AlignmentMap& map_alignments,
                                      LevenshteinAlignerResult& levenshtein_aligner_result);

    // The same over the characters (code points) of two strings; then writes
    // "alignment 1: " and "alignment 2: " lines to standard output. A byte that
    // is not part of valid UTF-8 counts as a character of its own.
    void levenshtein_aligner(Glib::ustring s1, Glib::ustring s2, LevenshteinAlignerResult& result);

    // The same over two sequences of strings compared for equality, without
    // the progress trace; writes the two alignment lines and gives the distance.
    int levenshtein_aligner_string_sequence(std::vector<Glib::ustring> s1, std::vector<Glib::ustring> s2);
};

}  // namespace quillan
