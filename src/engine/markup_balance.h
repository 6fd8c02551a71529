// Which markup tokens of a text can be copied into an XML document as markup.
//
// Text may hold things that look like tags but are not (editorial brackets
// such as "<et>" in a critical edition, "a < b > c", a stray "</p>"). Copied
// as they stand they would make the written document malformed; written as
// text they are harmless.
#pragma once

#include <string>
#include <vector>

namespace quillan {

// True when `token` is one well-formed XML start tag, end tag or empty-element
// tag on its own: an ASCII name (no namespace prefix but "xml:" on
// attributes), attributes quoted, each once, no '<' in a value and every '&'
// beginning a well-formed reference. Comments, processing instructions and
// declarations do not count.
bool is_well_formed_tag(const std::string& token);

// For each token (empty strings stand for non-markup tokens): true for a
// well-formed empty-element tag, and for a well-formed start tag and end tag
// of the same name that enclose only elements closed between them. A start
// tag without its end tag, and an end tag without its start tag, are false.
std::vector<bool> markup_in_balance(const std::vector<std::string>& tokens);

}  // namespace quillan
