// Fuzz target: xml_escape, parse_arguments and the splitting helpers over
// arbitrary bytes, checking the properties their callers rely on.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "util/common_utils.h"

using namespace quillan;

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Escaped text holds none of the four characters, and every '&' left in it
    // begins a reference that escaping keeps: escaping twice changes nothing.
    const Glib::ustring escaped = xml_escape(Glib::ustring(input));
    check(escaped.raw().find_first_of("<>\"'") == std::string::npos);
    check(xml_escape(escaped).raw() == escaped.raw());

    std::map<std::string, std::string> parameters;
    parse_arguments(input, parameters);
    for (const auto& p : parameters) {
        check(!p.first.empty() && !p.second.empty());
        check(p.first.find_first_of("&=") == std::string::npos);
        check(p.second.find_first_of("&=") == std::string::npos);
    }

    // The first byte chooses the separators.
    const std::string sep = input.substr(0, size > 0 ? 1 + (static_cast<unsigned char>(input[0]) % 3) : 0);
    const std::string text = input.substr(sep.size());
    std::vector<std::string> pieces;
    tokenize_arg(text, sep, pieces);
    std::string joined, without_separators;
    for (const auto& piece : pieces) {
        check(!piece.empty());
        if (!sep.empty())
            check(piece.find_first_of(sep) == std::string::npos);
        joined += piece;
    }
    for (char c : text)
        if (sep.find(c) == std::string::npos || sep.empty())
            without_separators += c;
    check(joined == without_separators);

    // Pieces with the empty ones, joined again with the separator, give the text.
    std::vector<Glib::ustring> segments;
    tokenize_ustring(Glib::ustring(text), Glib::ustring(sep), segments, true);
    std::string rejoined;
    for (size_t i = 0; i < segments.size(); ++i)
        rejoined += (i ? sep : "") + segments[i].raw();
    if (!sep.empty())
        check(rejoined == text);

    // On malformed text a reversal may pair bytes anew, so only well-formed
    // text must come back.
    if (Glib::ustring(input).validate())
        check(revert(revert(Glib::ustring(input))).raw() == input);
    if (size < 64)
        check(levenshtein_distance(Glib::ustring(input), Glib::ustring(input), true) == 0);
    return 0;
}
