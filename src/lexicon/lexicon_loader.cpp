#include "lexicon/lexicon_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "lexicon/line_fields.h"

namespace quillan {

namespace {

constexpr std::size_t kBlockSize = 4 << 20;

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

// Calls `on_line(line)` for every line of the file, without its line end.
// Before the first line, `on_size_estimate(lines)` receives an estimate of the
// number of lines, made from the file size and the first block.
// False when the file cannot be opened or read.
template <typename OnSizeEstimate, typename OnLine>
bool for_each_line(const std::string& filename, OnSizeEstimate on_size_estimate, OnLine on_line) {
    FileDescriptor fd(filename);
    if (fd.get() < 0)
        return false;
    struct stat file_status;
    const off_t file_size = ::fstat(fd.get(), &file_status) == 0 ? file_status.st_size : 0;
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    std::string carry;  // the unfinished line at the end of a block
    bool first_block = true;
    while (true) {
        ssize_t n = ::read(fd.get(), block.get(), kBlockSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (first_block) {
            first_block = false;
            std::size_t newlines = 0;
            for (const char* q = block.get(); (q = static_cast<const char*>(std::memchr(
                                                   q, '\n', static_cast<std::size_t>(block.get() + n - q)))) != nullptr;
                 ++q)
                ++newlines;
            if (newlines > 0 && file_size > 0)
                on_size_estimate(static_cast<std::size_t>(file_size) / (static_cast<std::size_t>(n) / newlines));
        }
        const char* p = block.get();
        const char* end = p + n;
        while (p < end) {
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (newline == nullptr) {
                carry.append(p, static_cast<std::size_t>(end - p));
                break;
            }
            if (carry.empty()) {
                on_line(std::string_view(p, static_cast<std::size_t>(newline - p)));
            } else {
                carry.append(p, static_cast<std::size_t>(newline - p));
                on_line(std::string_view(carry));
                carry.clear();
            }
            p = newline + 1;
        }
    }
    if (!carry.empty())
        on_line(std::string_view(carry));
    return true;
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
    // Sizing the table once saves the rehashes, each of which moves every form;
    // a line per form is the most a file can add.
    auto reserve = [&lexicon](std::size_t estimated_lines) {
        lexicon.reserve(lexicon.form_count() + estimated_lines + estimated_lines / 32);
    };
    result.opened = for_each_line(filename, reserve, [&](std::string_view raw_line) {
        ++result.lines;
        std::string_view line = lexicon_detail::trim_field(raw_line);
        if (line.empty())
            return;
        BaseLexicalEntry* entry = nullptr;
        if (latin) {
            auto* latin_entry = new LexicalEntry();
            if (!latin_entry->try_parse_latin(line, reader)) {
                delete latin_entry;
                ++result.skipped;
                std::cerr << "Warning: " << filename << ":" << result.lines
                          << ": lexicon line with too few fields skipped" << std::endl;
                return;
            }
            entry = latin_entry;
        } else {
            entry = new BaseLexicalEntry();
            entry->parse(std::string(line));
        }
        std::string word_form = entry->get_word_form();
        if (filter && !filter(*entry, word_form)) {
            delete entry;
            ++result.rejected;
            return;
        }
        add_to_lexicon(lexicon, word_form, entry);
        ++result.entries;
    });
    return result;
}

bool for_each_lexicon_line(const std::string& filename,
                           const std::function<void(std::string_view line, std::size_t number)>& on_line) {
    std::size_t number = 0;
    return for_each_line(
        filename, [](std::size_t) {},
        [&](std::string_view line) {
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            on_line(line, ++number);
        });
}

void delete_lexicon_entries(Lexicon& lexicon) {
    for (auto& [word_form, entry] : lexicon)
        delete entry;
    lexicon.clear();
}

}  // namespace quillan
