/*
 * Works out which corpus files each fold holds out, and translates between file names and their
 * roles in a run. The functions keep no state, but RunFileNames remembers the names it has given,
 * so one object has to serve all files of a run.
 */
#include "fold_plan.h"

#include <cmath>

#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

FoldRange fold_range(int fold, int folds, std::size_t count) {
    FoldRange range;
    // No share can be computed without folds; the range stays empty at [0, 0).
    if (folds <= 0)
        return range;
    const double share = 1.0 / folds;
    const double n = static_cast<double>(count);
    // std::round takes halves away from zero: 2.5 files give 3.
    range.start = static_cast<std::size_t>(std::round(fold * n * share));
    // The same calculation as the start of the next fold, so the two bounds agree exactly despite
    // rounding. With 25 files in 10 folds, fold 1 runs from 3 (2.5 rounded) to 5.
    range.end = static_cast<std::size_t>(std::round((fold + 1) * n * share));
    if (range.end > count)
        range.end = count;
    // A fold number past the last one becomes an empty range at the end: fold 12 of 10 over 25
    // files gives 30 and 25, then [25, 25).
    if (range.start > range.end)
        range.start = range.end;
    return range;
}

void subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from, int to) {
    for (int i = from; i < to; ++i)
        target.push_back(source.at(static_cast<std::size_t>(i)));
}

void convert_list_to_string2(std::string& s, const std::vector<std::string>& list) {
    for (const std::string& element : list)
        s += element;
}

std::string RunFileNames::base_of(const std::string& path) {
    const auto given = m_given.find(path);
    if (given != m_given.end())
        return given->second;
    const std::string name = get_filename_from_path(path);
    std::string base = strip_suffix(name);
    // "a/x.txt" gets "x", then "b/x.txt" gets "x.txt", then "c/x.txt" gets "x.txt_2".
    if (base.empty() || m_taken.count(base))
        base = name;
    for (int n = 2; m_taken.count(base); ++n)
        base = name + "_" + std::to_string(n);
    m_taken.insert(base);
    m_given.emplace(path, base);
    return base;
}

FoldFileEntry classify_fold_entry(const std::string& name) {
    FoldFileEntry entry;
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos)
        return entry;
    // With the dot at position 0, dot - 1 would wrap around and search the whole name.
    // "a_train3.txt" gives the part "train3", so kind "train" and fold 3.
    const std::string::size_type underscore = dot == 0 ? std::string::npos : name.rfind('_', dot - 1);
    const std::string::size_type begin = underscore == std::string::npos ? 0 : underscore + 1;
    const std::string part = name.substr(begin, dot - begin);
    // A name such as "a_.txt" has no last character to take, so it is set apart before back() is
    // called.
    if (part.empty()) {
        entry.kind = FoldFileEntry::Kind::empty_name_part;
        return entry;
    }
    const char last = part.back();
    const std::string kind = part.substr(0, part.size() - 1);
    if (kind == "train")
        entry.kind = FoldFileEntry::Kind::training;
    else if (kind == "test")
        entry.kind = FoldFileEntry::Kind::test;
    else
        return entry;
    entry.fold = last >= '0' && last <= '9' ? last - '0' : 0;
    return entry;
}

}  // namespace quillan
