// How the cross-validation programs cut a corpus into folds and name the
// files of each fold.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillan {

// The held-out files [start, end) of one fold.
struct FoldRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Fold `fold` of `folds` over `count` files: start = fold·count/folds and end =
// (fold+1)·count/folds, each rounded to the nearest integer with halves away
// from zero. Consecutive folds touch; fold 0 starts at 0 and the last ends at
// `count`. 25 files in 10 folds give 3, 2, 3, 2, ... files a fold.
FoldRange fold_range(int fold, int folds, std::size_t count);

// Appends source[from], ..., source[to-1] to `target`; nothing when from is
// not below to. An index at or past the source's end throws std::out_of_range.
void subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from, int to);

// Appends every element to `s` without separator.
void convert_list_to_string2(std::string& s, const std::vector<std::string>& list);

// Names the files made from the corpus files of one run (plain text, tagged
// output) so that no two corpus files share one. The base of a file is its
// entry name (the part after the last '/') up to its last '.'; a base that is
// empty or already given to another file of the run gives way to the whole
// entry name, and that, when taken too, to the entry name with "_2", "_3", ...
class RunFileNames {
public:
    // The base for `path`; the same path always gets the same base.
    std::string base_of(const std::string& path);

private:
    std::set<std::string> m_taken;
    std::map<std::string, std::string> m_given;  // path -> base
};

// Tamvoris's fold files: an entry name "<anything>_<kind><digit>.<suffix>"
// (or "<kind><digit>.<suffix>") with kind "train" or "test" belongs to fold
// <digit> (a character that is no digit counts as 0). The name part is the
// text between the last '_' before the last '.' and that '.'.
struct FoldFileEntry {
    enum class Kind { none, training, test, empty_name_part };
    Kind kind = Kind::none;
    int fold = 0;
};
FoldFileEntry classify_fold_entry(const std::string& name);

}  // namespace quillan
