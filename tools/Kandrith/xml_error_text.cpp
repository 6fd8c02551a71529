/*
 * Flattens a multi-line parser message by trimming, dropping and shortening its lines, then
 * joining the rest with blanks.
 */
#include "xml_error_text.h"

#include <sstream>

namespace quillan {

std::string xml_error_text(const std::string& what) {
    std::istringstream in(what);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line == "Document not well-formed.")
            continue;
        if (line.rfind("File ", 0) == 0) {
            const std::string::size_type at = line.find(", line ");
            if (at != std::string::npos)
                line.erase(0, at + 2);
        } else if (line.rfind("Line ", 0) == 0) {
            line[0] = 'l';
        }
        if (!text.empty())
            text += ' ';
        text += line;
    }
    return text.empty() ? "not well-formed" : text;
}

}  // namespace quillan
