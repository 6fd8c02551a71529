// Opens a model or vocabulary file for reading as text, decompressing it on
// the fly when it is gzip data (recognised by its magic bytes, not its name).
#pragma once

#include <istream>
#include <memory>
#include <string>

namespace quillan::lm {

// The opened stream, or null with `error` set when the file cannot be opened.
// Decompression errors surface as exceptions while reading.
std::unique_ptr<std::istream> open_text_input(const std::string& filename, std::string& error);

}  // namespace quillan::lm
