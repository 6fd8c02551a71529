// The pieces of the treebank evaluation that do not need the engine: the
// names of the mirrored files and of the error files, the walk that mirrors a
// treebank tree, and the normalisation of the tagger's parts of speech to the
// treebank's tag set.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quillan {

// A mirrored file's name: `name` up to its last '.', then '.' and `suffix`
// ("a.b.xml", "txt" gives "a.b.txt").
std::string mirror_file_name(const std::string& name, const std::string& suffix);

// The base of the three error files: `output_filename` without the suffix of
// its file name ("results/run.txt" and "results/run" give "results/run"; a '.'
// in a directory name is not a suffix).
std::string error_file_base(const std::string& output_filename);

// The treebank's name for a part of speech the tagger wrote: the tag up to its
// first ',', trimmed, looked up in the normalisation table ("AP" is "APPR",
// "VPP", "VPR" and "VPF" are "VP", "N" and "Noun" are "NN", "PRO" is "P",
// "DIST", "ORD" and "NUM" are "NUM", "FM" and "XY" are "ITJ", "$(" is "$,",
// "PTC" is ""). True, with `pos` replaced, when a row matched; a tag no row
// names keeps its whole text, comma part included.
bool normalise_tagged_pos(std::string& pos);

// The tag of a gold punctuation mark in the tag set the engine is trained
// with: the treebank gives every mark one tag ("$,"), while the shipped Latin
// tag set, and so the tagger, gives the sentence marks . ; : ? ! the tag "$.".
// True, with `pos` replaced by "$.", for a mark of `form` among those tagged
// "$,"; every other gold tag stays (the tagger's "$(" is "$," already, by the
// normalisation table).
bool normalise_gold_punctuation(const std::string& form, std::string& pos);

// Mirrors the tree `input` into `output`: each subdirectory (found with lstat,
// so a symbolic link counts as a file) becomes a directory of the same name
// (made with mode 0700 when missing), each file whose name ends in
// `input_suffix` becomes output/<name up to its last '.'>.<output_suffix>,
// written by `convert`, which gives "" or a message naming what failed. Other
// files are passed over with a message. Entries are taken in byte order of
// their names. The relative paths of the files written (as
// "<subdirectory>/<name>") are appended to `written`.
//
// Stops at the first failure, after a message on `messages`: a directory that
// cannot be read or made, a file that cannot be written, a failed `convert`.
// False then.
bool mirror_tree(const std::string& input, const std::string& output, const std::string& input_suffix,
                 const std::string& output_suffix,
                 const std::function<std::string(const std::string& path, std::ostream& out)>& convert,
                 std::ostream& messages, std::vector<std::string>* written = nullptr);

}  // namespace quillan
