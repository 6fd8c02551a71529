// Opens a model or vocabulary file for reading as text, decompressing it on
// the fly when it is gzip data (recognised by its magic bytes, not its name).
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

namespace quillan::lm {

// The opened stream, or null with `error` set when the file cannot be opened.
// Decompression errors surface as exceptions while reading.
std::unique_ptr<std::istream> open_text_input(const std::string& filename, std::string& error);

// Far beyond any line of a model or vocabulary file; a longer line (a corrupt
// file, a gzip file that expands to one huge line) is an error found before
// the line is held whole.
inline constexpr std::size_t kMaxLineLength = 1 << 20;

// Reads the next line of `in` into `line`, without its line feed. False at the
// end of the input. Throws std::length_error when the line is longer than
// kMaxLineLength bytes (the rest of it is left unread).
bool read_text_line(std::istream& in, std::string& line);

}  // namespace quillan::lm
