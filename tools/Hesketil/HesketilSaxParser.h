// The SAX handler that reads the text of an LDT treebank file: for every
// "word" element it writes the value of its first "form" attribute and one
// blank; at the end of every "sentence" element it writes "." and a line end.
// Character data never reaches the output. So the sentence Gallia est omnis
// becomes "Gallia est omnis .\n".
//
// The handler keeps no state but the output stream and the elements open in
// the document being read (forgotten when a document starts), so one
// handler serves any number of files in a row (the treebank evaluation drives
// it over a whole treebank). It parses with the safe settings whatever a caller switches on.
#pragma once

#include <ostream>

#include "util/safe_xml.h"
#include "util/treebank_xml.h"

class HesketilSaxParser : public quillan::SafeSaxParser {
public:
    HesketilSaxParser();
    ~HesketilSaxParser() override;

    // The stream that receives the text of the following parses; it stays the
    // caller's, who flushes or closes it. Nothing is written while none is set.
    void set_output_stream(std::ostream* out);

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    // Errors end the parse through the library's exception; the caller reports it.
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    // Writes what the treebank reader sees to the output stream.
    class TextWriter : public quillan::TreebankHandler {
    public:
        explicit TextWriter(HesketilSaxParser& parser) : m_parser(parser) {}
        void treebank_word(const quillan::TreebankWordAttributes& word, const quillan::TreebankPlace& place) override;
        void treebank_sentence_end(const quillan::TreebankPlace& place) override;

    private:
        HesketilSaxParser& m_parser;
    };

    std::ostream* m_pout = nullptr;
    // The elements open in the document being read (util/treebank_xml.h).
    quillan::TreebankXmlReader m_treebank;
    TextWriter m_text_writer;
};
