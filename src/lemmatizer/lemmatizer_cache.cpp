/*
 * Turns in-memory candidate tables into per-tag text files and back, and decides which cached
 * entries to drop when their estimated size passes a bound. Export renders each table and compares
 * the text with the file on disk before replacing it; loading decodes the tag from each file name
 * and merges the lines into that tag's table. Loading bypasses the size bookkeeping, so newly
 * loaded entries are discovered later, when the bound is enforced. That bookkeeping pairs a
 * recency list with an index into it, and both must change together.
 */
#include "lemmatizer/lemmatizer_cache.h"

#include "util/common_utils.h"
#include "util/file_replacement.h"
#include "util/file_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace quillan {

namespace {

// '%' is included because it introduces an escape, and '.' because pos_of_cache_file_name cuts the
// name there. Spaces and bytes from 0x80 up pass unchanged.
bool unsafe_in_file_name(unsigned char c) { return c == '.' || c == '/' || c == '%' || c < 0x20 || c == 0x7f; }

// A backslash alone does not force the escaped form, since ordinary lines are read back verbatim.
// Nor does a ':' in the line, because only the first one ends the key.
bool needs_escaped_form(const std::string& key, const std::string& line) {
    return key.empty() || key.find_first_of(":\n\r") != std::string::npos ||
           line.find_first_of("\n\r") != std::string::npos;
}

void append_escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ':': out += "\\:"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Undoes append_escaped from `pos` up to an unescaped ':' (when `stop_at_colon`)
// or the end. False on an unknown escape, a lone '\' at the end, or a missing ':'.
bool read_escaped(const std::string& text, std::size_t& pos, bool stop_at_colon, std::string& out) {
    // `pos` is left just past the closing ':', so a second call continues with the value. For
    // ":a\:b:x" starting at 1, the first call gives "a:b" and the next gives "x".
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == ':' && stop_at_colon)
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos == text.size())
            return false;
        switch (text[pos++]) {
        case '\\': out += '\\'; break;
        case ':': out += ':'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return !stop_at_colon;
}

std::string render_table(const CandidateTable& table) {
    std::string text;
    for (const auto& [key, line] : table) {
        if (needs_escaped_form(key, line)) {
            text += ':';
            append_escaped(text, key);
            text += ':';
            append_escaped(text, line);
        } else {
            text += key;
            text += ':';
            text += line;
        }
        text += '\n';
    }
    return text;
}

bool read_whole_file(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    // An empty file sets the fail bit on `buffer`, not on `in`, so it still counts as read, with
    // empty contents.
    buffer << in.rdbuf();
    contents = buffer.str();
    return !in.bad();
}

// Reads one cache file into `table`.
void read_cache_file(const std::string& path, CandidateTable& table, log4cpp::Category* log) {
    std::string contents;
    if (!read_whole_file(path, contents)) {
        log_warning(log, "cannot read lemmatizer cache file " + path);
        return;
    }
    std::size_t start = 0;
    std::size_t line_number = 0;
    while (start < contents.size()) {
        ++line_number;
        const auto end = contents.find('\n', start);
        if (end == std::string::npos) {
            log_warning(log, path + ":" + std::to_string(line_number) + ": last line cut short; skipped");
            return;
        }
        std::string line = contents.substr(start, end - start);
        start = end + 1;
        // Only a carriage return from the line ending is lost here: render_table writes one
        // belonging to an entry as an escape, which is decoded further down.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string key;
        std::string value;
        if (line[0] == ':') {
            std::size_t pos = 1;
            if (!read_escaped(line, pos, true, key) || !read_escaped(line, pos, false, value)) {
                log_warning(log, path + ":" + std::to_string(line_number) + ": malformed escaped entry; skipped");
                continue;
            }
        } else {
            const auto colon = line.find(':');
            if (colon == std::string::npos) {
                log_warning(log, path + ":" + std::to_string(line_number) + ": no ':' after the word form; skipped");
                continue;
            }
            key = line.substr(0, colon);
            value = line.substr(colon + 1);
        }
        table.emplace(std::move(key), std::move(value));
    }
}

// stat follows symbolic links, so a link to a regular file qualifies; a missing path gives false.
bool is_regular_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every line holding `separator` stored whole under the text before it.
void fill_keyed_lines(const std::string& filename, char separator, CandidateTable& table) {
    std::ifstream in(filename);
    std::string line;
    // Unlike read_cache_file, this accepts a last line that has no line feed.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto at = line.find(separator);
        if (at != std::string::npos)
            table.emplace(line.substr(0, at), line);
    }
}

}  // namespace

std::size_t LemmatizerCacheLimit::EntryKeyHash::operator()(const EntryKey& key) const {
    // The table's address takes part, so one word form cached under two tags has two separate
    // places.
    return std::hash<const void*>()(key.first) * 31 ^ std::hash<std::string_view>()(key.second);
}

// An entry already followed moves to the front when used and otherwise keeps its place, so enforce
// can pass over the whole cache without disturbing the order.
void LemmatizerCacheLimit::follow(CandidateTable& table, CandidateTable::iterator entry, bool used_now) {
    const EntryKey key(&table, entry->first);
    const auto place = m_places.find(key);
    if (place != m_places.end()) {
        // splice relinks the node without invalidating its iterator, so the one held in m_places
        // stays right.
        if (used_now)
            m_order.splice(m_order.begin(), m_order, place->second);
        return;
    }
    // A 5-byte key with a 40-byte line counts as 5 + 40 + 224 = 269. The figure is stored, so that
    // removal subtracts exactly what was added.
    const std::size_t bytes = entry->first.size() + entry->second.size() + kEntryOverhead;
    const Order::iterator at = m_order.insert(used_now ? m_order.begin() : m_order.end(), Entry{&table, entry, bytes});
    m_places.emplace(key, at);
    m_bytes += bytes;
}

// Looks up with find, so asking about an unknown tag creates no empty table.
void LemmatizerCacheLimit::use(LemmatizerTables& tables, const std::string& pos, const std::string& key) {
    const auto table = tables.find(pos);
    if (table == tables.end())
        return;
    const auto entry = table->second.find(key);
    if (entry != table->second.end())
        follow(table->second, entry, true);
}

std::size_t LemmatizerCacheLimit::enforce(LemmatizerTables& tables) {
    std::size_t entries = 0;
    for (const auto& [pos, table] : tables)
        entries += table.size();
    // Followed entries are a subset of the cache's as long as removal happens only here, so equal
    // counts mean nothing new. Removing one entry elsewhere and adding another would leave the
    // counts equal and hide the change.
    if (entries != m_places.size()) {
        for (auto& [pos, table] : tables)
            for (auto entry = table.begin(); entry != table.end(); ++entry)
                follow(table, entry, false);
    }
    std::size_t removed = 0;
    // With a bound of 500 and three entries of 269, the total goes 807, 538, 269 and two entries
    // are removed. A bound of 0 empties the tables but leaves them in place.
    while (m_bytes > m_max_bytes && !m_order.empty()) {
        const Entry& oldest = m_order.back();
        // The key views the entry's own text: forgotten before the entry goes.
        m_places.erase(EntryKey(oldest.table, oldest.entry->first));
        m_bytes -= oldest.bytes;
        oldest.table->erase(oldest.entry);
        // `oldest` refers into this node, so the node goes last.
        m_order.pop_back();
        ++removed;
    }
    return removed;
}

// The bound and the tables stay as they are. Entries still in the tables are followed again, as
// unused, by the next enforce.
void LemmatizerCacheLimit::clear() {
    m_order.clear();
    m_places.clear();
    m_bytes = 0;
}

// The bare "%" for the empty tag cannot clash with another tag, since a tag "%" becomes "%25".
std::string cache_file_name(const std::string& pos) {
    if (pos.empty())
        return "%";
    static const char digits[] = "0123456789ABCDEF";
    std::string name;
    for (char c : pos) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (unsafe_in_file_name(byte)) {
            name += '%';
            name += digits[byte >> 4];
            name += digits[byte & 0xf];
        } else {
            name += c;
        }
    }
    return name;
}

std::string pos_of_cache_file_name(const std::string& file_name) {
    const std::string stem = file_name.substr(0, file_name.find('.'));
    if (stem == "%")
        return "";
    std::string pos;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        // Two characters must follow the '%', and -1 marks a failed escape, whose '%' is then kept
        // literally. In "$%2E" the digits 2 and 14 give 2 * 16 + 14 = 46, which is '.'; "a%2"
        // stays as it is.
        const int high = stem[i] == '%' && i + 2 < stem.size() ? hex_digit_value(stem[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit_value(stem[i + 2]) : -1;
        if (low >= 0) {
            pos += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            pos += stem[i];
        }
    }
    return pos;
}

// A failed write does not stop the remaining tables from being saved. Files whose tag has no table
// in the cache are left alone.
bool export_lemmatizer_map(const LemmatizerCache& cache, const std::string& directory, log4cpp::Category* log) {
    bool all_written = true;
    for (const auto& [pos, table] : cache.tables()) {
        const std::string name = cache_file_name(pos);
        const std::string contents = render_table(table);
        std::string existing;
        const std::string path = directory + "/" + name;
        // An existing file that cannot be read is treated as changed and goes on to be replaced.
        if (is_regular_file(path) && read_whole_file(path, existing) && existing == contents)
            continue;
        // Whole or not at all: a reader never sees half a table.
        const std::string error = replace_file(path, contents);
        if (!error.empty()) {
            log_warning(log, "cannot write lemmatizer cache file " + path + ": " + error);
            all_written = false;
        }
    }
    return all_written;
}

void fill_lemmatizer_hashmap_allpos(const std::string& directory, LemmatizerCache& cache, log4cpp::Category* log) {
    library_output() << "input_directory " << directory << std::endl;
    // In byte order, so that the first of two files of one tag always wins.
    std::vector<std::string> names;
    if (!read_directory_entries(directory, names)) {
        library_output() << "Error(" << errno << ") opening " << directory << std::endl;
        return;
    }
    for (const auto& name : names) {
        const std::string path = directory + "/" + name;
        if (name[0] == '.' || !is_regular_file(path))
            continue;
        // "NN" and "NN.txt" both decode to the tag "NN", so their entries merge into one table.
        // The table is created even when the file yields no entry.
        read_cache_file(path, cache.table(pos_of_cache_file_name(name)), log);
    }
}

void fill_ocr_hashmap(const std::string& filename, CandidateTable& table) { fill_keyed_lines(filename, ' ', table); }

// The stored line keeps its key: "a\tb" is filed under "a" as "a\tb", whereas read_cache_file
// stores only what follows the key's ':'.
void fill_lemmatizer_hashmap(const std::string& filename, CandidateTable& table) {
    fill_keyed_lines(filename, '\t', table);
}

}  // namespace quillan
