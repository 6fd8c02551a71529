// The spacing rules the TEI text extractors share around token elements: the
// line feed that pretty-printing puts directly after the end of a word ("w")
// element is layout, not text, and so is one after the end of a punctuation
// ("c") element up to the next start tag, whatever end tags come between; a
// punctuation element with no text of its own stands for one blank.
#pragma once

#include <string>

namespace quillan {

class TokenSpacing {
public:
    void start_element(const std::string& name) {
        reset();
        m_empty_element = true;
        m_last_start_tag = name;
    }
    // True when the element that ends is an empty punctuation element: the
    // caller writes one blank for it.
    bool end_element(const std::string& name) {
        m_after_word = name == "w";
        if (name != "c")
            return false;
        m_after_punctuation = true;
        return m_last_start_tag == "c" && m_empty_element;
    }
    void characters() { m_empty_element = false; }
    // Whether a line feed that opens the next text is layout to drop.
    bool drops_leading_line_feed() const { return m_after_word || m_after_punctuation; }
    // A new document starts after no token.
    void reset() {
        m_after_word = false;
        m_after_punctuation = false;
    }

private:
    bool m_after_word = false;
    bool m_after_punctuation = false;
    // From a start tag until the next character data.
    bool m_empty_element = false;
    std::string m_last_start_tag;
};

}  // namespace quillan
