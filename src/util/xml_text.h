// Text in and out of XML: escaping for character data and attribute values,
// and the text of an element's own text nodes.
#pragma once

#include <glibmm/ustring.h>

#include <string>

namespace xmlpp {
class Element;
}

namespace quillan {

// `s` made safe as XML character data and attribute value: '<', '>', '"' and
// '\'' become references; an '&' that begins a well-formed reference (one of
// the five predefined entities, or &#N; / &#xH; naming a legal XML character)
// is kept, every other '&' becomes "&amp;".
Glib::ustring xml_escape(const Glib::ustring& s);


// The contents of the element's direct text-node children, in document order.
std::string get_text_node_contents(xmlpp::Element* pelement);

}  // namespace quillan
