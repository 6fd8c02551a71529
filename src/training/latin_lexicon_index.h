// The Latin lexicon by word-form id: what the TEI training-corpus reader
// (CrfTrainingTeiSaxParser) looks the words of an annotated corpus up in.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"

namespace quillan {

// Reads every line of a Latin lexicon file (the full reader,
// LexicalEntry::try_parse_latin) and files each entry under its word-form id
// read as a number (text that is no number gives 0); the first entry of an id
// is kept. Blank lines and lines beginning with "//" (after white space) are
// passed over; a line with too few fields is skipped with a warning naming
// file and line on `messages`. The entries filed are appended to `entries`,
// which owns them. False, with "<file>: lexicon cannot be read", when the
// file cannot be read.
bool read_latin_lexicon_by_id(const std::string& filename, std::map<int, LexicalEntry*>& by_id,
                              std::vector<std::unique_ptr<LexicalEntry>>& entries, std::ostream& messages);

}  // namespace quillan
