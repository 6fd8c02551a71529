/*
 * Chooses between copying a single file and copying the entries of a directory, and gives both the
 * same copy function. The convert helpers supply the path and the output stream, and the
 * function's result tells them whether the parse succeeded.
 */
#include "Wendrocke.h"

#include <sys/stat.h>

#include <set>

#include "WendrockeSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

Wendrocke::Wendrocke() = default;

Wendrocke::~Wendrocke() = default;

bool Wendrocke::extract_xml(const WendrockeParams& params, std::ostream& messages) {
    const std::string& input = params.input_filename;
    const std::string& output = params.output_filename;
    const std::set<std::string> dropped_tags{"w", "s", "c"};
    auto copy = [&dropped_tags](const std::string& input_path, std::ostream& out) {
        // Each document gets a new handler, because the handler carries spacing state from event
        // to event.
        WendrockeSaxParser handler(&out, dropped_tags);
        return parse_xml_file(handler, input_path);
    };
    struct stat st;
    // lstat() does not follow a symbolic link, and an input it cannot examine also goes on to
    // convert_file() below.
    if (lstat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return convert_directory_entries(
            input, output,
            [](const std::string& name) {
                return !vends_with(name, ".txt") && name.find('.') != std::string::npos;
            },
            [](const std::string& name) { return strip_suffix(name) + ".xml"; },
            [&copy](const std::string& input_path, std::ostream& out) {
                std::cout << "path: " << input_path << '\n';
                return copy(input_path, out);
            },
            messages);
    return convert_file(input, output, copy, messages);
}

}  // namespace quillan
