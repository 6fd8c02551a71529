// The model file: reading and writing it (a model replaces the old one whole).
// Byte layout: src/crf/README.md. Everything is little-endian whatever the host.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "crf/model.h"
#include "util/file_replacement.h"

namespace quillan::crf {

namespace {

constexpr char kMagic[8] = {'Q', 'C', 'R', 'F', 'M', 'O', 'D', 'L'};
constexpr uint32_t kVersion = 1;
// Magic (8 bytes), six u32 fields at offsets 8 to 28 and the u64 checksum at 32 add up to 40.
// serialize, check_header and parse all use these offsets and must change together.
constexpr size_t kHeaderSize = 40;
constexpr size_t kChecksumOffset = 32;

// FNV-1a: xor first, then multiply, with the product wrapping modulo 2^64. The cast to unsigned
// char keeps bytes from 0x80 up from being sign-extended, which would make the sum depend on
// whether char is signed.
uint64_t fnv1a64(const char* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Lowest byte first by shifting, so the host's byte order plays no part: 0x01020304 is written as
// 04 03 02 01.
void put_u32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    out.append(b, 4);
}

void put_u64(std::string& out, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    out.append(b, 8);
}

// The bit pattern is copied, not converted to text, so a weight read back by get_f64 is exactly
// the one written.
void put_f64(std::string& out, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    put_u64(out, v);
}

// Starts at the highest byte and shifts it up as the lower ones join. Reading byte by byte also
// means p needs no alignment; the caller makes sure four bytes are there.
uint32_t get_u32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

uint64_t get_u64(const char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

double get_f64(const char* p) {
    uint64_t v = get_u64(p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Reads fields front to back and refuses, rather than overruns, a short image.
class Cursor {
public:
    // pos must not exceed size. Each read keeps m_pos <= m_size by asking has first, so the
    // subtraction in has cannot wrap.
    Cursor(const char* data, size_t size, size_t pos) : m_data(data), m_size(size), m_pos(pos) {}

    bool has(uint64_t count, uint64_t width) const {
        // Dividing the bytes left avoids the overflow that count * width could have with a huge
        // count. With 20 bytes left and a width of 8, a count of 2 passes and 3 does not.
        return count <= (m_size - m_pos) / width;
    }
    bool read_u32s(uint64_t count, std::vector<uint32_t>& out) {
        if (!has(count, 4))
            return false;
        out.resize(count);
        for (uint64_t i = 0; i < count; ++i, m_pos += 4)
            out[i] = get_u32(m_data + m_pos);
        return true;
    }
    bool read_f64s(uint64_t count, std::vector<double>& out) {
        if (!has(count, 8))
            return false;
        out.resize(count);
        for (uint64_t i = 0; i < count; ++i, m_pos += 8)
            out[i] = get_f64(m_data + m_pos);
        return true;
    }
    bool read_bytes(uint64_t count, std::string& out) {
        if (!has(count, 1))
            return false;
        out.assign(m_data + m_pos, count);
        m_pos += count;
        return true;
    }
    bool skip_padding() {
        // The position counts from the start of the image, as out.size() does in serialize, so
        // both find the same padding: 7 bytes at position 81, none at 88.
        size_t pad = (8 - m_pos % 8) % 8;
        if (!has(pad, 1))
            return false;
        // serialize pads with zeros, so any other byte here means the image is malformed.
        for (size_t i = 0; i < pad; ++i)
            if (m_data[m_pos + i] != 0)
                return false;
        m_pos += pad;
        return true;
    }
    bool at_end() const { return m_pos == m_size; }

private:
    const char* m_data;
    size_t m_size;
    size_t m_pos;
};

// Why a header cannot begin a model file of `file_size` bytes; "" when it can.
// The size its counts imply is checked here, before anything reads the rest:
// a truncated file, one with bytes appended, or a hole of gigabytes behind a
// header is refused without being summed or mapped.
std::string check_header(const char* header, uint64_t file_size) {
    // The size is tested before memcmp, so an image shorter than the magic is never read past its
    // end.
    if (file_size < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return "not a CRF model file";
    const uint32_t version = get_u32(header + 8);
    if (version != kVersion)
        return "CRF model file version " + std::to_string(version) + " is not supported (expected " +
               std::to_string(kVersion) + ")";
    // The counts are widened to 64 bits so that the products and sums below are not computed in
    // 32.
    const uint64_t L = get_u32(header + 12);
    const uint64_t A = get_u32(header + 16);
    const uint64_t F = get_u32(header + 20);
    const uint64_t label_text = get_u32(header + 24);
    const uint64_t attribute_text = get_u32(header + 28);
    // Everything before the weights, padded to 8 bytes; then 8 bytes for each
    // feature weight and each of the L * L transitions. No term can overflow:
    // every count is below 2^32.
    uint64_t before_weights = kHeaderSize + 4 * ((L + 1) + 2 * (A + 1) + F) + label_text + attribute_text;
    // With L = 2, A = 1, F = 2 and texts of 2 and 3 bytes, the sum is 40 + 4 * 9 + 5 = 81, padded
    // to 88. Six weights of 8 bytes follow, so the file must be exactly 136 bytes.
    before_weights += (8 - before_weights % 8) % 8;
    // The first test keeps the unsigned subtraction from wrapping. The remainder test catches 1 to
    // 7 stray bytes that the division would drop, and dividing avoids 8 * L * L, which could pass
    // 2^64.
    const bool fits = file_size >= before_weights && (file_size - before_weights) % 8 == 0 &&
                      (file_size - before_weights) / 8 == F + L * L;
    if (!fits)
        return "CRF model file is truncated or has bytes beyond its end (its size, " + std::to_string(file_size) +
               " bytes, does not match its header)";
    return "";
}

// Reads errno, so it must be called before anything else that may change it, close included.
std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

// The order of the fields is the format: parse reads them back in the same sequence, and
// check_header derives the file size from them.
std::string Model::serialize() const {
    const uint64_t L = num_labels();
    const uint64_t A = num_attributes();
    const uint64_t F = num_features();

    std::string out;
    // The 8 is an upper bound for the padding, so the string does not have to grow while it is
    // filled.
    out.reserve(kHeaderSize + 4 * (L + 2 * A + F + 3) + m_labels.text().size() + m_attributes.text().size() + 8 +
                8 * (F + L * L));
    out.append(kMagic, sizeof kMagic);
    put_u32(out, kVersion);
    put_u32(out, static_cast<uint32_t>(L));
    put_u32(out, static_cast<uint32_t>(A));
    put_u32(out, static_cast<uint32_t>(F));
    put_u32(out, static_cast<uint32_t>(m_labels.text().size()));
    put_u32(out, static_cast<uint32_t>(m_attributes.text().size()));
    put_u64(out, 0);  // checksum, filled in below

    for (uint32_t v : m_labels.offsets())
        put_u32(out, v);
    for (uint32_t v : m_attributes.offsets())
        put_u32(out, v);
    for (uint32_t v : m_feature_begin)
        put_u32(out, v);
    for (uint32_t v : m_feature_label)
        put_u32(out, v);
    out += m_labels.text();
    out += m_attributes.text();
    out.append((8 - out.size() % 8) % 8, '\0');
    for (double w : m_feature_weight)
        put_f64(out, w);
    for (double w : m_transitions)
        put_f64(out, w);

    // The sum covers everything after the header, padding included, so putting it into the header
    // afterwards does not alter what it was computed from. The replacement has the same 8 bytes,
    // so nothing shifts.
    std::string sum;
    put_u64(sum, fnv1a64(out.data() + kHeaderSize, out.size() - kHeaderSize));
    out.replace(kChecksumOffset, 8, sum);
    return out;
}

bool Model::parse(const char* data, size_t size, Model& out, std::string& error, bool verify_checksum) {
    // Passing this check guarantees at least kHeaderSize bytes, which the header reads and the
    // subtraction in the checksum test depend on.
    error = check_header(data, size);
    if (!error.empty())
        return false;
    const uint64_t L = get_u32(data + 12);
    const uint64_t A = get_u32(data + 16);
    const uint64_t F = get_u32(data + 20);
    const uint64_t label_text = get_u32(data + 24);
    const uint64_t attribute_text = get_u32(data + 28);
    if (verify_checksum && get_u64(data + kChecksumOffset) != fnv1a64(data + kHeaderSize, size - kHeaderSize)) {
        error = "CRF model file is damaged (checksum mismatch)";
        return false;
    }

    // Set in advance as the message for any of the reads below that fails; later failures replace
    // it and success clears it.
    error = "CRF model file is truncated or malformed";
    Cursor in(data, size, kHeaderSize);
    std::vector<uint32_t> label_offsets, attribute_offsets, feature_begin, feature_label;
    std::string labels_text, attributes_text;
    std::vector<double> feature_weight, transitions;
    // Every count is checked against the bytes left before anything is allocated.
    if (!in.read_u32s(L + 1, label_offsets) || !in.read_u32s(A + 1, attribute_offsets) ||
        !in.read_u32s(A + 1, feature_begin) || !in.read_u32s(F, feature_label) ||
        !in.read_bytes(label_text, labels_text) || !in.read_bytes(attribute_text, attributes_text) ||
        !in.skip_padding() || !in.read_f64s(F, feature_weight) || !in.has(L, 8) || !in.has(L * L, 8) ||
        !in.read_f64s(L * L, transitions) || !in.at_end())
        return false;

    Dictionary labels, attributes;
    if (!labels.assign(std::move(labels_text), std::move(label_offsets)) ||
        !attributes.assign(std::move(attributes_text), std::move(attribute_offsets))) {
        error = "CRF model file has a malformed or repeated label or attribute name";
        return false;
    }
    // Built in a local object and moved to out only at the end, which leaves out untouched on
    // every failure. The members are filled directly and check is called here because the public
    // constructor would throw instead of returning a message.
    Model model;
    model.m_labels = std::move(labels);
    model.m_attributes = std::move(attributes);
    model.m_feature_begin = std::move(feature_begin);
    model.m_feature_label = std::move(feature_label);
    model.m_feature_weight = std::move(feature_weight);
    model.m_transitions = std::move(transitions);
    std::string problem = model.check();
    if (!problem.empty()) {
        error = "CRF model file is malformed: " + problem;
        return false;
    }
    out = std::move(model);
    error.clear();
    return true;
}

bool Model::load(const std::string& path, Model& out, std::string& error) {
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below as no regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = system_error("cannot open", path);
        return false;
    }
    struct stat st;
    // fstat asks about the descriptor already open, so the file examined is the one mapped later,
    // even if the path is renamed in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path;
        ::close(fd);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // The header first: whether the file can be a model at all, and of this
    // size, is known before the rest is read.
    char header[kHeaderSize] = {};
    // A file shorter than the header skips the read; check_header then refuses it by its size.
    if (size >= kHeaderSize) {
        ssize_t got;
        // A read interrupted by a signal is simply repeated. Any other result than the full 40
        // bytes is an error, and a short count means the file lost bytes after fstat.
        do
            got = ::pread(fd, header, kHeaderSize, 0);
        while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(kHeaderSize)) {
            error = got < 0 ? system_error("cannot read", path) : "cannot read " + path + ": file shrank";
            ::close(fd);
            return false;
        }
    }
    error = check_header(header, size);
    if (!error.empty()) {
        ::close(fd);
        error = path + ": " + error;
        return false;
    }
    // Mapped rather than read: no copy through a zero-filled buffer.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    // close may overwrite errno, so the value from mmap is kept for the message. The mapping stays
    // valid without the descriptor, and size is at least 40 here, so mmap is never asked for an
    // empty range.
    int saved = errno;
    ::close(fd);
    if (map == MAP_FAILED) {
        errno = saved;
        error = system_error("cannot read", path);
        return false;
    }
    // parse copies the fields into strings and vectors of its own, so the mapping can be released
    // straight after.
    bool ok = parse(static_cast<const char*>(map), size, out, error);
    ::munmap(map, size);
    if (!ok)
        error = path + ": " + error;
    return ok;
}

bool Model::save(const std::string& path, std::string& error) const {
    // The whole image is built in memory before replace_file is called, and an empty message from
    // it means success.
    error = replace_file(path, serialize());
    return error.empty();
}

}  // namespace quillan::crf
