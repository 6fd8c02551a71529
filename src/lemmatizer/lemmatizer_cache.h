// The lemmatizer cache (candidate lines per part of speech) with its
// directory of files, and the OCR candidate table with its file.
//
// Lemmatizer cache directory: one file per part of speech.
// - File name: the tag. A byte of the tag that a file name cannot carry
//   safely ('.', '/', '%', control bytes) is written "%XX" (two upper-case
//   hex digits), and the empty tag is written "%"; so "NN" is stored as "NN"
//   and "$." as "$%2E". On reading, the tag is the name up to its first '.',
//   with the "%XX" escapes undone. Names beginning with '.' (among them the
//   writer's own temporary files) are not read.
// - Lines: "KEY:LINE", KEY the lower-cased word form and LINE its candidate
//   line, for example "curro:curro curro||0.993319 curo||0.005484"; the key
//   ends at the first ':'. Every line ends with a line feed; a last line
//   without one is a file cut short and is not read.
// - An entry whose key is empty or holds ':', or whose key or line holds a
//   line feed or carriage return, cannot be written that way. It is written
//   ":" + KEY + ":" + LINE with '\' written "\\", ':' "\:", line feed "\n" and
//   carriage return "\r" in both; the first unescaped ':' after the leading one
//   ends the key. An ordinary line never begins with ':' (its key would be empty).
// - Each file is written to a temporary file in the same directory and renamed
//   over the old one, and only when its contents change.
//
// OCR candidate table file: one candidate line per line; the key of a line is
// its text up to the first blank; the first line of a key is kept.
#pragma once

#include "lemmatizer/candidate_lines.h"

#include <log4cpp/Category.hh>

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quillan {

// Part-of-speech tag -> that part of speech's table.
using LemmatizerTables = std::map<std::string, CandidateTable>;

class LemmatizerCache;

// Saves every table of the cache as one file of the directory (format above).
// A file that cannot be written is reported on `log` (standard error without
// one) and left as it was. Gives false when any file could not be written.
bool export_lemmatizer_map(const LemmatizerCache& cache, const std::string& directory,
                           log4cpp::Category* log = nullptr);

// Loads the files of a cache directory into the cache; an entry already in a
// table keeps its line. Prints "input_directory " and the directory; a
// directory that cannot be opened prints "Error(<errno>) opening <directory>"
// and leaves the cache unchanged. Lines that cannot be read (no ':', a bad
// escape, a last line cut short) are skipped with a warning naming file and
// line on `log` (standard error without one).
void fill_lemmatizer_hashmap_allpos(const std::string& directory, LemmatizerCache& cache,
                                    log4cpp::Category* log = nullptr);

// Loads an OCR candidate table file (format above); a file that cannot be
// opened adds nothing.
void fill_ocr_hashmap(const std::string& filename, CandidateTable& table);

// Loads one cache file whose key ends at the first tab: every line holding a
// tab is stored whole under the text before that tab.
void fill_lemmatizer_hashmap(const std::string& filename, CandidateTable& table);

// Keeps a lemmatizer cache within a number of bytes: an estimate of the
// memory its entries take (key, line and the containers' bookkeeping, this
// class's included). The caller says which entries a request used; when the
// cache is over its bound, the entries used least recently go. Entries the
// cache gained without being used (loaded from its directory, or lines a
// program gave for forms it was not asked about) count as used before all
// others. Only the owner of the cache removes its entries, and only through
// `enforce`; tables are never removed while the limit follows the cache.
class LemmatizerCacheLimit {
public:
    explicit LemmatizerCacheLimit(std::size_t max_bytes = kDefaultMaxBytes) : m_max_bytes(max_bytes) {}
    // The entries it follows refer into the tables it was given.
    LemmatizerCacheLimit(const LemmatizerCacheLimit&) = delete;
    LemmatizerCacheLimit& operator=(const LemmatizerCacheLimit&) = delete;

    // 64 MiB: some 18,000 word forms, each answered for the fifteen parts of speech.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;
    // What one entry costs beyond its key's and its line's bytes.
    static constexpr std::size_t kEntryOverhead = 224;

    void set_max_bytes(std::size_t max_bytes) { m_max_bytes = max_bytes; }
    std::size_t max_bytes() const { return m_max_bytes; }
    // The estimated size of the entries followed so far.
    std::size_t bytes() const { return m_bytes; }

    // The entry of the lower-cased word form in the table of `pos`, when
    // there is one, was used now.
    void use(LemmatizerTables& tables, const std::string& pos, const std::string& key);

    // Follows the entries the cache gained unused, then removes the least
    // recently used entries until the cache is within the bound. Gives how
    // many were removed.
    std::size_t enforce(LemmatizerTables& tables);

    // Forgets every entry (the cache was emptied or replaced).
    void clear();

private:
    // An entry of the cache: its part of speech's table and the entry's own
    // key (the lower-cased word form, in the table's node), both stable until
    // the entry is removed.
    using EntryKey = std::pair<const CandidateTable*, std::string_view>;
    struct EntryKeyHash {
        std::size_t operator()(const EntryKey& key) const;
    };
    struct Entry {
        CandidateTable* table;
        CandidateTable::iterator entry;
        std::size_t bytes;
    };
    using Order = std::list<Entry>;  // most recently used first

    void follow(CandidateTable& table, CandidateTable::iterator entry, bool used_now);

    std::size_t m_max_bytes;
    std::size_t m_bytes = 0;
    Order m_order;
    // Each followed entry -> its place in m_order.
    std::unordered_map<EntryKey, Order::iterator, EntryKeyHash> m_places;
};

// The lemmatizer cache: the candidate lines of the forms the lemmatizer was
// asked about, a table per part of speech, with the bound that keeps it
// within a number of bytes between requests.
class LemmatizerCache {
public:
    LemmatizerCache() = default;
    LemmatizerCache(const LemmatizerCache&) = delete;
    LemmatizerCache& operator=(const LemmatizerCache&) = delete;

    // The table of `pos`, created when missing.
    CandidateTable& table(const std::string& pos) { return m_tables[pos]; }
    const LemmatizerTables& tables() const { return m_tables; }

    void set_max_bytes(std::size_t max_bytes) { m_limit.set_max_bytes(max_bytes); }
    // The entry of the lower-cased word form in the table of `pos`, when
    // there is one, was used now (LemmatizerCacheLimit::use).
    void use(const std::string& pos, const std::string& key) { m_limit.use(m_tables, pos, key); }
    // Brings the cache within its bound (LemmatizerCacheLimit::enforce);
    // gives how many entries went.
    std::size_t enforce() { return m_limit.enforce(m_tables); }

private:
    LemmatizerTables m_tables;
    LemmatizerCacheLimit m_limit;
};

// The file name under which the table of a tag is stored, and back.
std::string cache_file_name(const std::string& pos);
std::string pos_of_cache_file_name(const std::string& file_name);

}  // namespace quillan
