// Quillan's own lemmatizer inside the process. Starting a program costs
// milliseconds, and the drivers would start the lemmatizer once per part of
// speech for every request that holds a new word form; when the setting
// lemmatizer_path names Quillan's own program quillan-lemmatizer, the drivers
// give its answers without starting it: the same text it would print for the
// same word list and models (suffix_lemmatizer.h). Every other program is run
// as the outside-program protocol says (lemmatizer_drivers.h).
#pragma once

#include <set>
#include <string>

namespace quillan {

// Whether `program`, as a shell would find it (a name with a '/' is a path,
// any other is looked up on PATH), is an executable file named
// quillan-lemmatizer that holds that program's usage line: Quillan's own
// program, not another of the same name. Remembered per file until the file
// changes.
bool is_own_lemmatizer(const std::string& program);

// What quillan-lemmatizer prints for the word list `forms` (one a line, in set
// order) with the lemma list and suffix rules named, a shortest stem of 2 and
// at most 5 candidates, as the drivers run it. False, with the unreadable
// file in `unreadable`, where the program would end with status 1. The
// models are read once and kept until their files change.
bool own_lemmatizer_output(const std::set<std::string>& forms, const std::string& lemma_list,
                           const std::string& suffix_rules, std::string& output, std::string& unreadable);

// Reads the lemma list and suffix rules now, so that the first word form
// asked about does not wait for them (an engine does this while it starts).
// False when one cannot be read; that is reported when a form is asked about.
bool preload_own_lemmatizer(const std::string& lemma_list, const std::string& suffix_rules);

}  // namespace quillan
