// One-line text of an XML library error, for messages that already name the file.
#pragma once

#include <string>

namespace quillan {

// The library's error text on one line: without its "Document not
// well-formed." line and without a leading "File <name>, ", so that what
// remains starts with the line ("line 4, column 1 (fatal): ...").
std::string xml_error_text(const std::string& what);

}  // namespace quillan
