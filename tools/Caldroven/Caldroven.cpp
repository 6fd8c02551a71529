/*
 * Turns the ADV and AP lines of a tab-separated training file into lines of numbered features,
 * then writes the table of those numbers. create_training_set works in one pass: a kept line is
 * cut into attributes, looked up in a crf::Dictionary and written at once, and unknown attributes
 * get their number through lookup_hashtable. That dictionary lives for one call and ties the two
 * outputs together. read_config stands apart and only checks that a language's configuration can
 * be found and parsed.
 */
#include "Caldroven.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "lexicon/lexicon_loader.h"
#include "util/config_file.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace quillan {

namespace {

// A 32-bit int takes at most 11 characters (-2147483648), so the buffer suffices and the error
// code goes unread. to_chars writes no terminating zero; result.ptr marks the end.
void append_number(std::string& out, int n) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

}  // namespace

Caldroven::~Caldroven() = default;

bool Caldroven::read_config(CaldrovenParams& /*params*/, const std::string& language, std::ostream& messages) {
    const std::string bad_language = language_code_problem(language);
    if (!bad_language.empty()) {
        messages << "Caldroven: " << bad_language << '\n';
        return false;
    }
    const LanguageConfig found = find_language_config(language);
    std::cout << "reading config from: " << found.path << std::endl;
    if (!found.found()) {
        messages << found.not_found_message() << '\n';
        return false;
    }
    try {
        const ConfigFile config(found.path);
    } catch (const ConfigFileError& e) {
        messages << e.what() << '\n';
        return false;
    }
    return true;
}

// Dictionary ids start at 0 and written numbers at 1, so id 4 is number 5. The same 1 is added
// wherever an id is written.
int Caldroven::lookup_hashtable(crf::Dictionary& table, std::string_view attribute) {
    return static_cast<int>(table.intern(attribute)) + 1;
}

bool Caldroven::create_training_set(CaldrovenParams& params, std::ostream& messages) {
    std::cout << "input filename: " << params.input_filename << "\n";

    if (!check_readable(params.input_filename, messages))
        return false;
    OutputPathGuard guard;
    guard.add_input(params.input_filename);
    for (const std::string* output : {&params.output_filename, &params.hash_output_filename}) {
        if (!guard.claim_or_report(*output, messages))
            return false;
    }
    std::ofstream out;
    std::ofstream table_out;
    if (!open_output_file(out, params.output_filename, messages) ||
        !open_output_file(table_out, params.hash_output_filename, messages))
        return false;

    crf::Dictionary table;
    std::vector<int> numbers;
    std::vector<std::string_view> attributes;
    std::vector<uint32_t> ids;
    std::vector<uint64_t> hashes;
    std::string data_line;
    const bool read = for_each_lexicon_line(params.input_filename, [&](std::string_view line, std::size_t) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            return;
        const std::string_view label = line.substr(0, tab);
        if (label != "ADV" && label != "AP")
            return;
        attributes.clear();
        // Empty fields are skipped. In "ADV, tab, a, tab, tab, b, tab" start goes 4, 6, 7, 9 and
        // keeps a and b; at 9, the line's length, the last field is empty and start becomes 10,
        // which ends the loop.
        for (std::size_t start = tab + 1; start <= line.size();) {
            std::size_t end = line.find('\t', start);
            if (end == std::string_view::npos)
                end = line.size();
            if (end > start)
                attributes.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        // Most attributes of a line were met before: looked up together, the
        // table's cache misses overlap. Those not found are numbered in line
        // order, as one by one.
        ids.resize(attributes.size());
        hashes.resize(attributes.size());
        table.find_all(attributes.data(), attributes.size(), ids.data(), hashes.data());
        numbers.clear();
        // A new attribute standing twice in the line is missed twice by find_all; the first
        // lookup_hashtable adds it and the second finds it, so both give one number.
        for (std::size_t k = 0; k < attributes.size(); ++k)
            numbers.push_back(ids[k] != crf::Dictionary::npos ? static_cast<int>(ids[k]) + 1
                                                              : lookup_hashtable(table, attributes[k]));
        std::sort(numbers.begin(), numbers.end());
        // unique drops only neighbouring equals and so needs the sort before it: 3, 1, 3 becomes
        // 1, 3 and an ADV line reads "0 1:1 3:1 ".
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        data_line.assign(label == "ADV" ? "0 " : "1 ");
        for (int number : numbers) {
            append_number(data_line, number);
            data_line += ":1 ";
        }
        data_line += '\n';
        out.write(data_line.data(), static_cast<std::streamsize>(data_line.size()));
    });
    if (!read)
        messages << params.input_filename << ": reading failed\n";
    // The close stands left of && so that it also runs after a failed read; the table of what was
    // read is still written, and the result is false.
    bool all_done = close_output_file(out, params.output_filename, messages) && read;

    // Sorting views with their ids saves a look into the dictionary's offsets
    // at every comparison.
    std::vector<std::pair<std::string_view, uint32_t>> sorted(table.size());
    for (uint32_t id = 0; id < sorted.size(); ++id)
        sorted[id] = {table.at(id), id};
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string table_line;
    for (const auto& [text, id] : sorted) {
        table_line.assign(text);
        table_line += '=';
        // Must match the numbering of lookup_hashtable, or the table would not fit the data lines.
        append_number(table_line, static_cast<int>(id) + 1);
        table_line += '\n';
        table_out.write(table_line.data(), static_cast<std::streamsize>(table_line.size()));
    }
    return close_output_file(table_out, params.hash_output_filename, messages) && all_done;
}

}  // namespace quillan
