// The tokens of an OANC stand-off annotation document.
#pragma once

#include <glibmm/ustring.h>
#include <libxml++/libxml++.h>

#include <vector>

#include "lexicon/LexicalEntry.h"

namespace quillan {

// Appends one new entry (owned by the caller) per child element of `root`,
// filled by BaseLexicalEntry::parse_oanc from the element and `text`, the
// primary text the annotation refers to.
void append_oanc_entries(xmlpp::Element* root, std::vector<LexicalEntry*>& entries, const Glib::ustring& text);

}  // namespace quillan
