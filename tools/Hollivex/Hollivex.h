// The JSON token list of a text: the text is split into tokens and sentences
// as the tagging engine splits plain text (abbreviation trie, lexicon-aware
// sentence detection), and written in the request format of the engine's JSON
// road, so that the file can be tagged as it stands:
//
//   {
//      "lang" : "<language>",
//      "sentences" : [
//         { "elements" : [
//              { "id" : 1, "word_form" : "Gallia",
//                "lemma" : [ <lemmas of the lexicon entries> ],
//                "pos" : [ <their parts of speech> ] }, ... ] }, ... ]
//   }
//
// One sentence per sentence the detector marks; words and punctuation are
// elements, blanks, line breaks and inline tags are not. "id" counts the
// elements of the document from 1; "lemma" and "pos" hold the distinct values
// of the word form's lexicon entries in lexicon order (empty when unknown).
#pragma once

#include <iostream>
#include <string>

namespace quillan {

struct HollivexParams {
    std::string input_filename;                 // the text ("-i")
    std::string output_filename;                // the JSON file to write ("-o")
    std::string lexicon_filename;               // "-L"; empty: no lexicon
    std::string abbreviation_lexicon_filename;  // "-a"; empty: no abbreviations
    std::string language;                       // "-l"; "la" reads the Latin lexicon format
};

class Hollivex {
public:
    Hollivex();
    virtual ~Hollivex();

    // Reads the text, the abbreviations and the lexicon, and writes the JSON
    // token list to the output file. A lexicon line the reader rejects is
    // skipped with a warning; word forms ending in "'s" or "'" or holding a
    // blank stay out of the lexicon. Abbreviation lines are trimmed and cut at
    // their first tab; what is left counts when it ends in ".". An input that
    // cannot be read or is not UTF-8, or an output that cannot be written or
    // is one of the inputs, is reported to `messages`; false then.
    bool create_json(const HollivexParams& params, std::ostream& messages = std::cerr);
};

}  // namespace quillan
