// The spellings of a Latin word that editions write in other ways:
// "tanquam" and "tamquam", "quum" and "cum", "caussa" and "causa", "lubet"
// and "libet", "inlustro" and "illustro", "omneis" and "omnes". A lexicon
// knows one spelling; a form it does not know is looked up under these
// before its reading is guessed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillan {

// The forms that one rewrite of a small table makes of `word` (lower-case
// letters), in the table's order and without repeats, `word` itself not among
// them, each pair both ways: "nq"/"mq", "quu"/"cu", "ss"/"s", "u"/"v",
// "i"/"j", "vo"/"vu", "vor"/"ver", "lub"/"lib", "exs"/"ex", "oe"/"ae", the
// assimilated prefixes at the start ("inl"/"ill", "conl"/"coll", "adg"/"agg",
// ...), and the old plurals "-eis" and "-ei" at the end ("-es", "-i"). Words
// of fewer than three letters have none.
std::vector<std::string> latin_spelling_variants(const std::string& word);

// Whether `known` holds for `word` or for one of the spelling variants of
// `word` with its ASCII letters lower-cased.
bool known_in_some_spelling(const std::string& word, const std::function<bool(const std::string&)>& known);

}  // namespace quillan
