// The text of one element that the XML roads tag, written as the tokenizer
// reads plain text: character data as it reads (decoded), the elements nested
// in it as inline tags, and marks for what must come back unchanged.
//
// The tokenizer takes every '<' for the start of a tag and writes words
// through xml_escape. Decoded text therefore needs one thing done: its '<'
// becomes the mark "<quillan_lt/>", which the engine turns into the word
// "&lt;" after tokenizing. Everything else reads right as it is: a word never
// holds ';' (a separator), so xml_escape escapes every '&' of a word, and
// "AT&amp;amp;T" in a document comes back as "AT&amp;amp;T".
//
// Pieces that are copied, not tagged (an excluded element, a comment, an
// entity reference the road cannot read) stand in the text as
// "<quillan_kept n="K"/>" and are put back into the result in place of their
// mark. The roads never hand over an input tag of that exact spelling (the SAX
// filter writes every element as a start and an end tag, the file scanner
// keeps a literal mark as a kept piece), so no mark can be forged.
#pragma once

#include <string>
#include <vector>

namespace quillan {

class XmlRegion {
public:
    // The mark of a '<' of the text.
    static const char* const kLessThanMark;

    // Appends decoded character data.
    void add_text(const std::string& text);
    // Appends a start or end tag as it is to be written (escaped attribute values).
    void add_markup(const std::string& tag);
    // Appends a piece that is copied to the result as it stands, untagged.
    void add_kept(const std::string& piece);

    const std::string& text() const { return m_text; }
    void clear();

    // The tagging result of text() with every kept piece in place of its mark.
    // With `conll` the result's rows become escaped text (the row of a kept
    // piece becomes the piece).
    std::string restore(const std::string& result, bool conll) const;

private:
    std::string m_text;
    std::vector<std::string> m_kept;
};

}  // namespace quillan
