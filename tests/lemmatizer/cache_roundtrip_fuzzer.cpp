// Fuzz target: any table survives a round trip through the cache directory;
// any bytes read as a cache file or as candidate lines are handled without fault.
//
// Input: fields separated by NUL bytes: a tag, then word form and candidate
// line pairs.
#include "lemmatizer/candidate_lines.h"
#include "lemmatizer/lemmatizer_cache.h"
#include "util/process.h"

#include <log4cpp/Category.hh>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillan;
    static const PrivateTempDir dir;
    static log4cpp::Category& quiet = [] () -> log4cpp::Category& {
        auto& category = log4cpp::Category::getInstance("cache-fuzzer");
        category.setAdditivity(false);
        category.setPriority(log4cpp::Priority::FATAL);
        return category;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string round_trip = dir.path() + "/round-trip";
    const std::string raw = dir.path() + "/raw";
    std::error_code ignored;
    std::filesystem::remove_all(round_trip, ignored);
    std::filesystem::remove_all(raw, ignored);
    std::filesystem::create_directories(round_trip);
    std::filesystem::create_directories(raw);

    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto end = input.find('\0', start);
        fields.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    LemmatizerCache written;
    CandidateTable& table = written.table(fields[0]);
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2)
        table.emplace(fields[i], fields[i + 1]);
    if (export_lemmatizer_map(written, round_trip, &quiet)) {
        LemmatizerCache read;
        fill_lemmatizer_hashmap_allpos(round_trip, read, &quiet);
        if (read.tables().size() != 1 || !read.tables().count(fields[0]) || read.tables().at(fields[0]) != table)
            __builtin_trap();
    }

    // Every stored line and the input itself as candidate lines.
    WordFormContainer container(fields.size() > 1 ? fields[1] : "");
    ContainerMap containers{{container.get_word_form(), &container}};
    CandidateTable cache;
    bool modified = false;
    for (const auto& entry : table)
        parse_line(entry.second, containers, &cache, modified, false, &quiet);
    parse_line_ocr(input, containers, &cache, modified, false, &quiet);

    // The input as a cache file of its own.
    {
        std::ofstream out(raw + "/NN", std::ios::binary);
        out << input;
    }
    LemmatizerCache loaded;
    fill_lemmatizer_hashmap_allpos(raw, loaded, &quiet);
    return 0;
}
