// Arbitrary bytes as a JSON request: the road answers every one with a
// string, never an exception, and what is not an "Error: ..." text is a JSON
// object again.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<quillan::Quillan> engine = quillan::fuzz::make_fixture_engine();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string output;
    try {
        output = engine->tag_json(Glib::ustring(input), size % 2 == 0, size % 3 == 0);
    } catch (...) {
        std::abort();
    }
    if (output.rfind("Error: ", 0) == 0)
        return 0;
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(output.data(), output.data() + output.size(), &root, &errors) || !root.isObject())
        std::abort();
    return 0;
}
