#include "lm/text_input.h"

#include <boost/iostreams/device/file.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace quillan::lm {

namespace {

bool has_gzip_magic(std::ifstream& in) {
    char magic[2] = {0, 0};
    in.read(magic, 2);
    const bool gzip = in.gcount() == 2 && static_cast<unsigned char>(magic[0]) == 0x1f &&
                      static_cast<unsigned char>(magic[1]) == 0x8b;
    in.clear();
    in.seekg(0);
    return gzip;
}

}  // namespace

std::unique_ptr<std::istream> open_text_input(const std::string& filename, std::string& error) {
    auto file = std::make_unique<std::ifstream>(filename, std::ios::binary);
    if (!*file) {
        error = "cannot open " + filename + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!has_gzip_magic(*file))
        return file;
    file.reset();
    auto in = std::make_unique<boost::iostreams::filtering_istream>();
    in->push(boost::iostreams::gzip_decompressor());
    in->push(boost::iostreams::file_source(filename, std::ios::binary));
    in->exceptions(std::ios::badbit);
    return in;
}

bool read_text_line(std::istream& in, std::string& line) {
    line.clear();
    // In pieces of a buffer, so that a line is never gathered beyond the limit.
    char buffer[4096];
    for (;;) {
        in.getline(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.eof()) {
            // The last line, without a line feed (or nothing at all).
            line.append(buffer, got);
            if (line.size() > kMaxLineLength)
                throw std::length_error("line longer than " + std::to_string(kMaxLineLength) + " bytes");
            return !line.empty() || got > 0;
        }
        if (!in.fail()) {
            // The line feed was read and counted, not stored.
            line.append(buffer, got - 1);
            if (line.size() > kMaxLineLength)
                throw std::length_error("line longer than " + std::to_string(kMaxLineLength) + " bytes");
            return true;
        }
        if (got + 1 != sizeof buffer)
            return false;  // a read error
        // The buffer filled before the line ended.
        line.append(buffer, got);
        if (line.size() > kMaxLineLength)
            throw std::length_error("line longer than " + std::to_string(kMaxLineLength) + " bytes");
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
}

}  // namespace quillan::lm
