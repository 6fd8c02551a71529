// What the server asks of a tagging engine: the three roads a request can
// take. The server reaches the engine only through this interface, so that
// the request loop does not depend on how the engine is built and a test can
// put an engine of its own (one that records, one that throws) behind it.
#pragma once

#include <glibmm/ustring.h>

#include <iosfwd>
#include <string>

namespace quillan {

class TaggingRoads {
public:
    virtual ~TaggingRoads() = default;

    // Plain text in, the TEI document with its header written to `out` (as
    // it is made: a long text's reply need not be held whole). Without
    // `use_lemmatizer` the outside lemmatizer is not asked.
    virtual void tag_text(const std::string& text, bool debug_info, bool use_lemmatizer, std::ostream& out) = 0;
    // An XML document in, the same document with the text of its body tagged out.
    virtual std::string tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer) = 0;
    // A JSON token list in, the JSON document with lemma and part of speech out.
    virtual std::string tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns) = 0;
};

}  // namespace quillan
