/*
 * Builds a map from numeric word-form id to lexicon entry in which the map holds raw pointers and
 * the vector owns the objects, so the map is usable only while the vector keeps its entries.
 */
#include "training/latin_lexicon_index.h"

#include <string_view>

#include "lexicon/lexicon_loader.h"
#include "lexicon/line_fields.h"
#include "util/common_utils.h"

namespace quillan {

bool read_latin_lexicon_by_id(const std::string& filename, std::map<int, LexicalEntry*>& by_id,
                              std::vector<std::unique_ptr<LexicalEntry>>& entries, std::ostream& messages) {
    const bool read = for_each_lexicon_line(filename, [&](std::string_view raw_line, std::size_t number) {
        const std::string_view line = lexicon_detail::trim_field(raw_line);
        if (line.empty() || line.compare(0, 2, "//") == 0)
            return;
        auto entry = std::make_unique<LexicalEntry>();
        if (!entry->try_parse_latin(line, LatinLineReader::full)) {
            messages << "Warning: " << filename << ":" << number << ": lexicon line with too few fields skipped\n";
            return;
        }
        // With a repeated id emplace inserts nothing, so the later entry is not moved and is
        // destroyed when the lambda returns; the map never points to it.
        if (by_id.emplace(parse_int_saturating(entry->get_word_form_id()), entry.get()).second)
            entries.push_back(std::move(entry));
    });
    if (!read)
        messages << filename << ": lexicon cannot be read\n";
    return read;
}

}  // namespace quillan
