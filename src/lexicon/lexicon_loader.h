// Reading a lexicon file into a Lexicon (Lexicon.h).
//
// The file is read in large blocks and cut into lines without a stream per
// line. Every line is trimmed; a blank line is skipped silently; a line that
// is not valid UTF-8 (or holds a NUL byte), one the reader rejects (too few
// fields) and one longer than 16 MiB are skipped with one warning on standard
// error naming the file and the line number. One bad line never ends loading.
// The table grows with the lines read; running out of memory throws
// std::runtime_error naming the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "lexicon/Lexicon.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

enum class LexiconFormat {
    latin_tagger,          // LexicalEntry::parse_latin_tagger (the engine's Latin lexicon)
    latin_tagger_reduced,  // LexicalEntry::parse_latin_tagger_reduced
    latin_full,            // LexicalEntry::parse_latin
    generic,               // BaseLexicalEntry::parse: word form, lemma, lemma POS, POS
};

struct LexiconLoadResult {
    bool opened = false;        // false when the file could not be opened
    std::size_t lines = 0;      // lines read, blank ones included
    std::size_t entries = 0;    // entries filed in the lexicon
    std::size_t skipped = 0;    // malformed, non-UTF-8 or overlong lines skipped with a warning
    std::size_t rejected = 0;   // entries the filter refused
};

// Decides whether an entry read from the file is filed; it receives the entry
// and its full word form. A refused entry is deleted.
using LexiconEntryFilter = std::function<bool(const BaseLexicalEntry& entry, const std::string& word_form)>;

// Reads every line of `filename` into a new entry (LexicalEntry for the Latin
// formats, BaseLexicalEntry for the generic one) and files it under its full
// word form with add_to_lexicon. The lexicon owns the entries afterwards (see
// delete_lexicon_entries). A file that cannot be opened adds nothing.
LexiconLoadResult load_lexicon(const std::string& filename, LexiconFormat format, Lexicon& lexicon,
                               const LexiconEntryFilter& filter = nullptr);

// Calls `on_line(line, number)` for every line of the file, numbered from 1,
// without its line end (a CR before the LF is dropped as well). The block
// reader of load_lexicon, for tools that read lexicon and list files in their
// own way; a line longer than 16 MiB is passed over with a warning naming
// file and line, as load_lexicon does. False when the file cannot be opened
// or read.
bool for_each_lexicon_line(const std::string& filename,
                           const std::function<void(std::string_view line, std::size_t number)>& on_line);

// Deletes every entry held by the lexicon and clears it. Each entry must be
// filed once.
void delete_lexicon_entries(Lexicon& lexicon);

}  // namespace quillan
