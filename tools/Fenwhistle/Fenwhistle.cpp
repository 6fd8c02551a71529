#include "Fenwhistle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "FenwhistleSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

// Parses `input` into `output`; false after a message when anything failed.
bool convert_file(const std::string& input, const std::string& output, const std::set<std::string>& ignore_tags,
                  std::ostream& messages) {
    // Checked before the output is opened, so that a missing input leaves no empty text behind.
    const std::string unreadable = file_read_problem(input);
    if (!unreadable.empty()) {
        messages << input << ": " << unreadable << '\n';
        return false;
    }
    std::ofstream out(output, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) {
        messages << output << ": cannot be written: " << std::strerror(errno) << '\n';
        return false;
    }
    FenwhistleSaxParser handler(&out, ignore_tags);
    const std::string problem = parse_xml_file(handler, input);
    out.close();
    if (!problem.empty()) {
        messages << problem << '\n';
        return false;
    }
    if (!out) {
        messages << output << ": writing failed\n";
        return false;
    }
    return true;
}

}  // namespace

Fenwhistle::Fenwhistle() = default;

Fenwhistle::~Fenwhistle() = default;

bool Fenwhistle::extract_text(const FenwhistleParams& params, std::ostream& messages) {
    const std::string& input = params.input_filename;
    const std::string& output = params.output_filename;
    std::set<std::string> ignore_tags;
    tokenize_arg_set(params.ignore_tags, ",", ignore_tags);
    std::cout << "ignore tags 2: " << convert_list_to_string(ignore_tags.begin(), ignore_tags.end(), ",") << '\n';

    struct stat st;
    const bool input_is_directory = lstat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    OutputPathGuard guard;
    if (!input_is_directory) {
        guard.add_input(input);
        const std::string refused = guard.claim(output, input);
        if (!refused.empty()) {
            messages << refused << '\n';
            return false;
        }
        return convert_file(input, output, ignore_tags, messages);
    }

    std::vector<std::string> names;
    if (!read_directory_entries(input, names)) {
        messages << input << ": directory cannot be read: " << std::strerror(errno) << '\n';
        return false;
    }
    if (!is_directory(output)) {
        messages << output << ": output directory does not exist\n";
        return false;
    }
    for (const std::string& name : names)
        guard.add_input(input + "/" + name);
    bool all_written = true;
    for (const std::string& name : names) {
        const std::string path = input + "/" + name;
        if (is_directory(path)) {
            messages << path << ": is a directory; passed over\n";
            continue;
        }
        const std::string target = output + "/" + strip_suffix(name) + ".txt";
        const std::string refused = guard.claim(target, path);
        if (!refused.empty()) {
            messages << refused << '\n';
            all_written = false;
            continue;
        }
        if (!convert_file(path, target, ignore_tags, messages))
            all_written = false;
    }
    return all_written;
}

}  // namespace quillan
