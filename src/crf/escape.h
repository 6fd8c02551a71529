// The one escape pair of the CRF training-file format (src/crf/README.md): every writer
// of training files escapes labels and attribute names with `escape_field`, and the
// reader undoes it with `unescape_field`.
#pragma once

#include <string>
#include <string_view>

namespace quillan::crf {

// '\' becomes "\\", ':' becomes "\:", TAB "\t", LF "\n" and CR "\r"; every other byte
// is copied. The result holds no TAB, line break or bare ':', so a reader can split a
// line at TABs and can tell the text from a ":weight" suffix.
std::string escape_field(std::string_view text);
// The same, appended to `out` (no allocation beyond the growth of `out`).
void append_escaped_field(std::string& out, std::string_view text);
// Whether escape_field would change `text`.
bool field_needs_escape(std::string_view text);

// A label as a line of its own (the output of `crfsuite tag`): a backslash is
// written "\\", a line feed "\n" and a carriage return "\r", so that one label
// is one line and unescape_field gives it back; every other byte (':' and TAB
// included) is copied. The empty label is written "\e", since an empty line
// ends a sequence there; no other label gives "\e".
std::string escape_label_line(std::string_view label);

// The inverse of escape_field. A backslash before any other character, and a lone
// backslash at the end, are kept as they stand.
std::string unescape_field(std::string_view field);

}  // namespace quillan::crf
