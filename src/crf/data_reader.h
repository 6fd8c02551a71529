// Reader of CRF training text (format: src/crf/README.md). One line per item:
// "label TAB attr[:weight] TAB ...". A sequence ends at an empty line, after an item
// that carries the attribute "__EOS__", and at the end of the input.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "crf/crfsuite.h"

namespace quillan::crf {

// The attribute that closes a sequence in files without empty lines between them.
inline constexpr std::string_view kEndOfSequenceAttribute = "__EOS__";

// A weight: the whole text is a finite decimal number (optional sign, digits, point,
// exponent). Anything else, "nan" and "inf" included, is no weight.
bool parse_weight(std::string_view text, double& value);

// One attribute field: the name (unescaped) and its weight when the field ends in an
// unescaped ':' followed by a weight, otherwise the whole field with weight 1.
void parse_attribute(std::string_view field, CRFSuite::Attribute& out);

// One non-empty line: its label (unescaped) and its attributes. Empty attribute fields
// (such as the TAB the writers put after the last attribute) are skipped.
void parse_item_line(std::string_view line, std::string& label, CRFSuite::Item& item);

// A line the reader refuses: one that is not UTF-8 or holds a NUL byte. what()
// says "line N: ..."; callers add the file name.
class DataError : public std::runtime_error {
public:
    DataError(size_t line, const std::string& reason);
    size_t line() const { return m_line; }
    const std::string& reason() const { return m_reason; }

private:
    size_t m_line;
    std::string m_reason;
};

// The offset of the first byte of `text` that is not part of a UTF-8
// character, or is a NUL byte; npos when there is none. Overlong forms,
// surrogates and code points beyond U+10FFFF are not UTF-8.
size_t invalid_text_offset(std::string_view text);

struct ReadSummary {
    size_t lines = 0;
    size_t sequences = 0;
    size_t items = 0;
};

class DataReader {
public:
    // Called once per sequence, never with an empty one; labels[i] belongs to items[i].
    using SequenceHandler =
        std::function<void(const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items)>;

    // Reads `in` to its end. A CR before a line feed is dropped; a line of
    // blanks (spaces and tabs) counts as an empty line. Throws DataError for a
    // line that is not UTF-8 or holds a NUL byte; the sequence it stands in is
    // not handed on. The caller checks `in.bad()` for a read error.
    static ReadSummary read(std::istream& in, const SequenceHandler& handler);
};

}  // namespace quillan::crf
