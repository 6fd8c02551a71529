#include "lexicon/lexicon_loader.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "lexicon/line_fields.h"

namespace quillan {

namespace {

constexpr std::size_t kBlockSize = 4 << 20;
// Far beyond any lexicon line; a longer one (a corrupt or sparse file) is
// skipped without being held in memory.
constexpr std::size_t kMaxLineLength = 16 << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(const std::string& filename) : m_fd(::open(filename.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Calls `on_line(line)` for every line of the file, without its line end,
// and `on_too_long()` in place of it for a line longer than kMaxLineLength,
// whose bytes are passed over rather than kept. False when the file cannot be
// opened or read.
template <typename OnLine, typename OnTooLong>
bool for_each_line(const std::string& filename, OnLine on_line, OnTooLong on_too_long) {
    FileDescriptor fd(filename);
    if (fd.get() < 0)
        return false;
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    std::string carry;  // the unfinished line at the end of a block
    bool skipping = false;  // inside a line already too long
    while (true) {
        ssize_t n = ::read(fd.get(), block.get(), kBlockSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        const char* p = block.get();
        const char* end = p + n;
        while (p < end) {
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const std::size_t length = static_cast<std::size_t>((newline ? newline : end) - p);
            if (!skipping && carry.size() + length > kMaxLineLength) {
                skipping = true;
                carry.clear();
                carry.shrink_to_fit();
            }
            if (newline == nullptr) {
                if (!skipping)
                    carry.append(p, length);
                break;
            }
            if (skipping) {
                skipping = false;
                on_too_long();
            } else if (carry.empty()) {
                on_line(std::string_view(p, length));
            } else {
                carry.append(p, length);
                on_line(std::string_view(carry));
                carry.clear();
            }
            p = newline + 1;
        }
    }
    if (skipping)
        on_too_long();
    else if (!carry.empty())
        on_line(std::string_view(carry));
    return true;
}

// Sizes the table ahead of the forms read. Each step extrapolates from the
// share of the file the forms so far took, but never plans for more than
// four times the forms actually read (sixteen times once 65,536 have been
// read): a file that holds little (empty lines, a sparse hole, lines that do
// not parse) claims little, and a real lexicon is sized in a few steps
// without the slack that plain doubling leaves. The larger factor lets a big
// lexicon jump to its final size from a table a tenth as large: every table
// on the way is fresh memory the kernel must clear, and its forms are moved.
class TableGrowth {
public:
    explicit TableGrowth(std::size_t file_size) : m_file_size(file_size) {}

    // Called before a form is added, after `bytes_read` bytes of the file.
    void before_add(Lexicon& lexicon, std::size_t bytes_read) {
        const std::size_t forms = lexicon.form_count();
        if (forms < m_planned)
            return;
        std::size_t plan = 2 * forms + 16;
        if (bytes_read > 0 && m_file_size > bytes_read) {
            const double estimate =
                static_cast<double>(forms) * static_cast<double>(m_file_size) / static_cast<double>(bytes_read);
            const std::size_t factor = forms >= kConfidentForms ? 16 : 4;
            const double bounded = std::min(estimate * 1.02, static_cast<double>(factor * forms + 16));
            plan = std::max(plan, static_cast<std::size_t>(bounded));
        }
        lexicon.reserve(plan);
        m_planned = plan;
    }

private:
    static constexpr std::size_t kConfidentForms = 65536;

    std::size_t m_file_size;
    std::size_t m_planned = 0;
};

// Valid UTF-8 without a NUL byte. Lexicon lines are mostly ASCII: eight bytes
// at a time are checked for a high bit or a zero byte before GLib's
// byte-by-byte validation takes over from the first such word.
bool is_utf8(std::string_view line) {
    constexpr std::uint64_t kLow = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        if (((word & kHigh) | ((word - kLow) & ~word & kHigh)) != 0)
            break;
    }
    return g_utf8_validate(line.data() + i, static_cast<gssize>(line.size() - i), nullptr);
}

LatinLineReader latin_reader(LexiconFormat format) {
    switch (format) {
        case LexiconFormat::latin_tagger_reduced:
            return LatinLineReader::tagger_reduced;
        case LexiconFormat::latin_full:
            return LatinLineReader::full;
        default:
            return LatinLineReader::tagger;
    }
}

}  // namespace

LexiconLoadResult load_lexicon(const std::string& filename, LexiconFormat format, Lexicon& lexicon,
                               const LexiconEntryFilter& filter) {
    LexiconLoadResult result;
    const bool latin = format != LexiconFormat::generic;
    const LatinLineReader reader = latin_reader(format);
    auto skip = [&](const char* why) {
        ++result.skipped;
        std::cerr << "Warning: " << filename << ":" << result.lines << ": " << why << std::endl;
    };
    // The table grows with the forms actually read (TableGrowth): sized from a
    // guess, a file of empty lines or a sparse file would claim gigabytes
    // before a single entry was read.
    struct stat file_status;
    const std::size_t file_size = ::stat(filename.c_str(), &file_status) == 0 && file_status.st_size > 0
                                      ? static_cast<std::size_t>(file_status.st_size)
                                      : 0;
    TableGrowth growth(file_size);
    std::size_t bytes_read = 0;
    // The entry read last, filed when the next one has been read.
    struct Pending {
        std::unique_ptr<BaseLexicalEntry> entry;
        std::string word_form;
        std::uint64_t hash = 0;
    } pending;
    auto file_pending = [&]() {
        if (!pending.entry)
            return;
        growth.before_add(lexicon, bytes_read);
        lexicon.emplace(pending.word_form, pending.entry.get(), pending.hash);
        pending.entry.release();  // the lexicon's now
        ++result.entries;
    };
    auto read_line = [&](std::string_view raw_line) {
        ++result.lines;
        bytes_read += raw_line.size() + 1;
        std::string_view line = lexicon_detail::trim_field(raw_line);
        if (line.empty())
            return;
        if (!is_utf8(line)) {
            skip("lexicon line is not valid UTF-8; skipped");
            return;
        }
        std::unique_ptr<BaseLexicalEntry> entry;
        if (latin) {
            auto latin_entry = std::make_unique<LexicalEntry>();
            if (!latin_entry->try_parse_latin(line, reader)) {
                skip("lexicon line with too few fields skipped");
                return;
            }
            entry = std::move(latin_entry);
        } else {
            entry = std::make_unique<BaseLexicalEntry>();
            entry->parse(std::string(line));
        }
        std::string word_form = entry->get_word_form();
        if (filter && !filter(*entry, word_form)) {
            ++result.rejected;
            return;
        }
        // This entry's record is fetched while the one before is filed.
        const std::uint64_t hash = Lexicon::hash(word_form);
        lexicon.prefetch(hash);
        file_pending();
        pending.entry = std::move(entry);
        pending.word_form = std::move(word_form);
        pending.hash = hash;
    };
    auto too_long = [&]() {
        ++result.lines;
        bytes_read += kMaxLineLength;
        skip(("lexicon line longer than " + std::to_string(kMaxLineLength) + " bytes skipped").c_str());
    };
    try {
        result.opened = for_each_line(filename, read_line, too_long);
        file_pending();
    } catch (const std::bad_alloc&) {
        // The entry read before the failure belongs in the lexicon, as every
        // entry before it does; when even that fails, it is freed.
        try {
            file_pending();
        } catch (const std::bad_alloc&) {
        }
        throw std::runtime_error("lexicon " + filename + ": out of memory at line " + std::to_string(result.lines) +
                                 " (" + std::to_string(result.entries) + " entries read)");
    }
    return result;
}

bool for_each_lexicon_line(const std::string& filename,
                           const std::function<void(std::string_view line, std::size_t number)>& on_line) {
    std::size_t number = 0;
    return for_each_line(
        filename,
        [&](std::string_view line) {
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            on_line(line, ++number);
        },
        [&]() {
            std::cerr << "Warning: " << filename << ":" << ++number << ": line longer than " << kMaxLineLength
                      << " bytes skipped" << std::endl;
        });
}

void delete_lexicon_entries(Lexicon& lexicon) {
    for (auto& [word_form, entry] : lexicon)
        delete entry;
    lexicon.clear();
}

}  // namespace quillan
