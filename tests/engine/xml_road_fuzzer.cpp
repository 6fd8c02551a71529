// Arbitrary bytes as an XML request: the road refuses what it cannot read
// with an exception, never crashes, and whatever it accepts that is a
// well-formed document comes back as a well-formed document.
#include <libxml++/libxml++.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_engine.h"
#include "util/safe_xml.h"

namespace {

bool well_formed(const std::string& document) {
    try {
        xmlpp::DomParser parser;
        quillan::parse_safe_xml_memory(parser, document, "document");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<quillan::Quillan> engine = quillan::fuzz::make_fixture_engine();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string output;
    try {
        output = engine->tag_xml(input, false);
    } catch (const std::exception&) {
        return 0;
    }
    if (well_formed(input) && !well_formed(output))
        std::abort();
    return 0;
}
