// A streaming reader of a class's letter n-gram file (the format is described
// in letterseq/Morvanel.h): one pass of the SAX parser over the file gives
// the n-grams in document order, without building the document first.
//
// It reads only what it can vouch reads as the document reader
// (Morvanel::parse_XML over MarkovParser::read_XML) reads it, and gives up on
// anything else: a file it cannot read, one that is not well-formed or that
// the parser warns about, a DOCTYPE (a DTD can declare entities and
// attribute defaults), an attribute with a namespace prefix. The caller then
// reads the file with the document reader, which reports the errors as it
// always has. The parser runs with the safe settings (no entity
// substitution, no DTD loading, no network access; util/safe_xml.h).
#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace quillan {

// One n-gram as the file gives it.
struct NgramFileEntry {
    // 1 (unigrams), 2 (bigrams), 3 (trigrams) or 4 (tetragrams).
    int order = 1;
    // The first character of the subentry's (for unigrams the entry's) "char"; 0 when empty or absent.
    gunichar current = 0;
    // Bigrams: the first character of the entry's "char".
    gunichar previous = 0;
    // Trigrams and tetragrams: the entry's "string".
    std::string history;
    // "locc" read by convert_string_to_double ("" when absent).
    double locc = 0.0;
};

// Reads the n-grams of the file `path` into `entries` (cleared first) and the
// root element's name into `root_name`. False when the file is one to read
// with the document reader instead (see above); `entries` is then empty.
bool read_ngram_file_streaming(const std::string& path, std::string& root_name,
                               std::vector<NgramFileEntry>& entries);

}  // namespace quillan
