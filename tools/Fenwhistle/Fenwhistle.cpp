/*
 * Extracts plain text from one XML document or from the entries of a directory. The ignore list is
 * parsed once, then a single conversion callback is handed to either the directory helper or the
 * single-file helper, which supplies the output stream.
 */
#include "Fenwhistle.h"

#include <sys/stat.h>

#include <set>

#include "FenwhistleSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

Fenwhistle::Fenwhistle() = default;

Fenwhistle::~Fenwhistle() = default;

bool Fenwhistle::extract_text(const FenwhistleParams& params, std::ostream& messages) {
    const std::string& input = params.input_filename;
    const std::string& output = params.output_filename;
    std::set<std::string> ignore_tags;
    tokenize_arg_set(params.ignore_tags, ",", ignore_tags);
    std::cout << "ignore tags 2: " << convert_list_to_string(ignore_tags.begin(), ignore_tags.end(), ",") << '\n';

    // Each input gets its own handler, because the handler's line feed count and open ignored
    // elements would otherwise carry over into the next document.
    auto convert = [&ignore_tags](const std::string& input_path, std::ostream& out) {
        FenwhistleSaxParser handler(&out, ignore_tags);
        return parse_xml_file(handler, input_path);
    };
    // A symbolic link given as the input counts as a file, even when it leads to a directory.
    struct stat st;
    if (lstat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return convert_directory_entries(
            input, output, [](const std::string&) { return true; },
            [](const std::string& name) { return strip_suffix(name) + ".txt"; }, convert, messages);
    return convert_file(input, output, convert, messages);
}

}  // namespace quillan
