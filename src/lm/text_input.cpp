#include "lm/text_input.h"

#include <boost/iostreams/device/file.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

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

}  // namespace quillan::lm
