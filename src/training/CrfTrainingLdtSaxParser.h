// Reader of LDT treebank XML for the training-set creator: every "sentence"
// element becomes a vector of new LexicalEntry objects, one per "word" element
// (lemma from "lemma", word form from "form", part of speech the positional
// tag of "postag", unchanged; a missing attribute reads as empty), closed by a
// token "." of part of speech "$.".
//
//   <treebank>
//     <sentence id="1">
//       <word id="1" form="Gallia" lemma="Gallia1" postag="n-s---fn-" .../>
//     </sentence>
//   </treebank>
//
// The elements and attributes are read by the shared treebank reader
// (util/treebank_xml.h); names are compared exactly, everything else is
// ignored. A word outside any sentence and a sentence end without a start are
// ignored; a sentence nested in another keeps its words in the enclosing one.
// Documents are parsed without entity substitution, DTD loading or network
// access (SafeSaxParser). A document that is not well-formed makes parse_file
// throw the XML library's error after the sentences completed before the
// error have been listed; an unfinished sentence is dropped. Read files
// through parse_xml_file (util/safe_xml.h) to get that error as one line.
#pragma once

#include <log4cpp/Category.hh>

#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "util/safe_xml.h"
#include "util/treebank_xml.h"

namespace quillan {

class CrfTrainingLdtSaxParser : public SafeSaxParser {
public:
    using Sentence = std::vector<LexicalEntry*>;
    using SentenceList = std::vector<Sentence*>;

    // `pmain_cat` may be null: parse errors are then not logged.
    explicit CrfTrainingLdtSaxParser(log4cpp::Category* pmain_cat);
    // Frees the reader's own storage and an unfinished sentence; the listed
    // sentences belong to the caller.
    ~CrfTrainingLdtSaxParser() override;

    // Reads one document (empties the list first).
    void parse_file(const Glib::ustring& filename) override;
    void parse_memory(const Glib::ustring& contents) override;

    // The sentences of the last document, in document order. The caller takes
    // them (vectors and entries) before the next parse, which empties the list
    // without freeing anything.
    SentenceList* get_entry_representations() { return &m_sentences; }

    // Whether the library reported a fatal error while reading.
    bool fatal_error_occurred() const { return m_fatal_error_occurred; }

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    void start_parse();
    void discard_open_sentence();

    // What the treebank reader sees becomes the sentence list.
    class SentenceReader : public TreebankHandler {
    public:
        explicit SentenceReader(CrfTrainingLdtSaxParser& parser) : m_parser(parser) {}
        void treebank_sentence_start(const TreebankPlace& place) override;
        void treebank_word(const TreebankWordAttributes& word, const TreebankPlace& place) override;
        void treebank_sentence_end(const TreebankPlace& place) override;

    private:
        CrfTrainingLdtSaxParser& m_parser;
    };

    log4cpp::Category* m_pmain_cat;
    bool m_fatal_error_occurred = false;
    Sentence* m_current = nullptr;
    SentenceList m_sentences;
    TreebankXmlReader m_treebank;
    SentenceReader m_sentence_reader;
};

}  // namespace quillan
