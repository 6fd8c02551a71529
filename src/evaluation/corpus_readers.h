// Readers that turn an annotated XML document into one flat token sequence, in
// document order, for comparison with tagger output or for training sets:
//
//   parse_xml       TEI: every "w" and "c" element at any depth, each before
//                   the elements nested in it (the tagger's own output and TEI
//                   gold data);
//   parse_ldt_xml   LDT treebank: every "word" of every "sentence", each
//                   "sentence" and "treebank" closed by an end token "." with
//                   the part of speech "$." ("body" is read through, without
//                   an end token);
//   parse_oanc_xml  OANC stand-off annotation: one token per child element of
//                   the given element, its word form cut from the primary text.
//
// Every token is a new LexicalEntry appended to the caller's vector, which is
// never cleared (several documents may be read into one sequence); the
// vector's owner deletes the entries. The readers walk a DOM the caller has
// parsed; the read_*_file functions parse a file themselves, with the safe
// parser settings (no entity substitution, no DTD, no network), and turn a file
// that cannot be read or parsed into an error message naming it and no tokens.
#pragma once

#include <glibmm/ustring.h>

#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "lexicon/corpus_reader.h"

namespace xmlpp {
class Element;
}

namespace quillan {

// With omit_spaces, a "c" whose word form is exactly one blank is left out
// together with everything nested in it.
void parse_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations, bool omit_spaces);

// Children of any other name than "treebank", "body", "sentence" and "word"
// are passed over without descending. `autocorrect` is handed to LexicalEntry::parse_ldt.
void parse_ldt_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations,
                   bool autocorrect);

// `text` is the primary text that the annotation's "from" and "to" offsets
// (code points) point into. No descent below the given element's children.
void parse_oanc_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations,
                    const Glib::ustring& text);

// File forms of the three readers: parse `filename` and read its root element.
// True on success. False when the file cannot be read or is not well-formed
// XML: `error` then holds a message beginning with the file name, and the
// vector is as it was before the call.
bool read_tei_file(const std::string& filename, std::vector<LexicalEntry*>& entries, bool omit_spaces,
                   std::string& error);
bool read_ldt_file(const std::string& filename, std::vector<LexicalEntry*>& entries, bool autocorrect,
                   std::string& error);
bool read_oanc_file(const std::string& filename, const Glib::ustring& text, std::vector<LexicalEntry*>& entries,
                    std::string& error);

// The primary text file of an OANC annotation file: the full name up to the
// last '-' of the file's own name, followed by ".txt" ("a-b/x-hepple.xml"
// gives "a-b/x.txt"); "" when the file's own name holds no '-' (a '-' in a
// folder name does not count).
std::string oanc_text_filename(const std::string& annotation_filename);

// The reader of OANC stand-off annotation in the shape of
// lexicon/corpus_reader.h. An annotation file NAME-hepple.xml reads its
// primary text from NAME.txt (oanc_text_filename); a file whose own name
// holds no '-' has none and gives nothing. The tokens of one file are cut into
// sentences on their own: each token is appended to the open sentence, and a
// token of part of speech "." ends it (the next token, if any, opens a new
// one); every sentence of the file, the first included, is listed, so a file
// without any "." gives one sentence.
class OancCorpusReader : public CorpusReader {
public:
    const char* kind() const override { return "OANC"; }
    void read(const std::string& filename, CorpusSentences& sentences) override;
    // The primary text file.
    std::vector<std::string> companion_files(const std::string& filename) const override;
};

}  // namespace quillan
