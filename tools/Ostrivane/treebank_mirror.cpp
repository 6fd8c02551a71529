/*
 * Copies a directory tree file by file through a converter and holds the naming and tag rules that
 * the evaluation shares with it. mirror_tree calls itself for each subfolder, makes the output
 * folder before anything is written into it, and stops at the first failure. The two normalising
 * functions change a tag in place and return whether they did, so that gold and tagged entries can
 * be compared in one tag set.
 */
#include "treebank_mirror.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>

#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

// The suffix is given without its dot: "a/b.xml" with "txt" gives "a/b.txt".
std::string mirror_file_name(const std::string& name, const std::string& suffix) {
    return strip_suffix(name) + "." + suffix;
}

std::string error_file_base(const std::string& output_filename) {
    const std::string::size_type slash = output_filename.rfind('/');
    // The directory is split off first, so that a dot in a folder name is not taken for the start
    // of a suffix: "runs.v2/report" stays whole, while "out/report.txt" gives "out/report".
    const std::string directory = slash == std::string::npos ? "" : output_filename.substr(0, slash + 1);
    return directory + strip_suffix(output_filename.substr(directory.size()));
}

// Looks at the first tag of a comma-separated list: " VPP,N" is cut to "VPP" and becomes "VP".
// When no row matches, pos keeps its full text, list included. "$," is cut to "$", matches nothing
// and so stays "$,".
bool normalise_tagged_pos(std::string& pos) {
    // Matching is exact and case-sensitive. The row from "NUM" to itself still matters, since it
    // shortens "NUM,N" to "NUM".
    static const char* const table[][2] = {
        {"AP", "APPR"}, {"VPP", "VP"}, {"N", "NN"},   {"VPR", "VP"},  {"VPF", "VP"},
        {"PRO", "P"},   {"Noun", "NN"}, {"NUM", "NUM"}, {"DIST", "NUM"}, {"PTC", ""},
        {"ORD", "NUM"}, {"FM", "ITJ"},  {"XY", "ITJ"},  {"$(", "$,"},
    };
    std::string first = pos.substr(0, pos.find(','));
    // The classic locale keeps the trimming independent of the program's global locale.
    const std::locale& classic = std::locale::classic();
    std::string::size_type begin = 0;
    std::string::size_type end = first.size();
    while (begin < end && std::isspace(first[begin], classic))
        ++begin;
    while (end > begin && std::isspace(first[end - 1], classic))
        --end;
    first = first.substr(begin, end - begin);
    if (first.empty())
        return false;
    for (const auto& row : table) {
        if (first == row[0]) {
            pos = row[1];
            return true;
        }
    }
    return false;
}

// A gold "$," on the form "?" becomes "$.", whereas on a comma it stays.
bool normalise_gold_punctuation(const std::string& form, std::string& pos) {
    if (pos != "$," || !(form == "." || form == ";" || form == ":" || form == "?" || form == "!"))
        return false;
    pos = "$.";
    return true;
}

namespace {

// lstat does not follow symbolic links, so a link to a directory is not descended into and cannot
// lead the recursion round in a circle.
bool is_real_directory(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensure_directory(const std::string& path, std::ostream& messages) {
    if (is_directory(path))
        return true;
    if (mkdir(path.c_str(), 0700) != 0) {
        messages << "directory creation failed! Exiting!\n"
                 << path << ": directory cannot be made: " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

}  // namespace

bool mirror_tree(const std::string& input, const std::string& output, const std::string& input_suffix,
                 const std::string& output_suffix,
                 const std::function<std::string(const std::string& path, std::ostream& out)>& convert,
                 std::ostream& messages, std::vector<std::string>* written) {
    if (!ensure_directory(output, messages))
        return false;
    std::vector<std::string> names;
    if (!read_directory_entries(input, names)) {
        messages << "error while opending directory\n"
                 << input << ": directory cannot be read: " << std::strerror(errno) << '\n';
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = input + "/" + name;
        if (is_real_directory(path)) {
            // The deeper call reports paths relative to its own folder, so they are gathered apart
            // and prefixed here: "b/c.xml" found below "a" becomes "a/b/c.xml".
            std::vector<std::string> below;
            if (!mirror_tree(path, output + "/" + name, input_suffix, output_suffix, convert, messages, &below))
                return false;
            if (written)
                for (const std::string& relative : below)
                    written->push_back(name + "/" + relative);
            continue;
        }
        if (!vends_with(name, input_suffix)) {
            messages << path << ": not a " << input_suffix << " file, skipped\n";
            continue;
        }
        const std::string target_name = mirror_file_name(name, output_suffix);
        const std::string target = output + "/" + target_name;
        std::ofstream out;
        if (!open_output_file(out, target, messages))
            return false;
        const std::string problem = convert(path, out);
        if (!problem.empty()) {
            messages << problem << '\n';
            return false;
        }
        if (!close_output_file(out, target, messages))
            return false;
        // Recorded after a successful close, and under the input's name, not the target's, so
        // callers can derive either file from it.
        if (written)
            written->push_back(name);
    }
    return true;
}

}  // namespace quillan
