/*
 * Hands a shared directory converter three small functions: one picks the inputs by name, one
 * names each output and one parses an input into its stream.
 */
#include "Hesketil.h"

#include "HesketilSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

Hesketil::Hesketil() = default;

Hesketil::~Hesketil() = default;

bool Hesketil::extract_text(const HesketilParams& params, std::ostream& messages) {
    HesketilSaxParser handler;
    return quillan::convert_directory_entries(
        params.input_directory, params.output_directory,
        [](const std::string& name) { return quillan::vends_with(name, ".xml"); },
        [](const std::string& name) { return quillan::split_filename(name).first + ".txt"; },
        [&handler](const std::string& input, std::ostream& out) {
            handler.set_output_stream(&out);
            std::string problem = quillan::parse_xml_file(handler, input);
            // Unset before the next file, so the shared handler keeps no pointer to a finished
            // output.
            handler.set_output_stream(nullptr);
            return problem;
        },
        messages);
}
