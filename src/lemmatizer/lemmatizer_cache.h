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

#include <map>
#include <string>

namespace quillan {

// Part-of-speech tag -> that part of speech's table (owned: created with new,
// freed by the owner of the cache).
using LemmatizerCache = std::map<std::string, CandidateTable*>;

// The table of `pos`, created and inserted when missing.
CandidateTable& lemmatizer_cache_table(LemmatizerCache& cache, const std::string& pos);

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

// The file name under which the table of a tag is stored, and back.
std::string cache_file_name(const std::string& pos);
std::string pos_of_cache_file_name(const std::string& file_name);

}  // namespace quillan
