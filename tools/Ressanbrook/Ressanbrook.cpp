/*
 * Cuts a dictionary into one word list per part of speech. extract_training_data checks its paths,
 * then passes a callback to the lexicon line reader. Each accepted line becomes an entry, goes
 * through the source filter, and is written to the list of its tag, which list_for opens when the
 * tag is first met. The lists stay open in a map until reading ends and are then closed one by
 * one, so the result covers failures of opening and of closing.
 */
#include "Ressanbrook.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "lexicon/LexicalEntry.h"
#include "lexicon/OriginatingLexicalEntryRepresentation.h"
#include "lexicon/lexicon_loader.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

// The list of one part of speech.
struct WordList {
    std::ofstream out;
    // Texts already in this list, so a word met as the lemma of one entry and the word form of
    // another is written once.
    std::set<std::string> written;
    bool usable = false;  // false: its entries are skipped (reported once)
};

// Why a part of speech cannot be a file name inside the output directory; "" when it can.
std::string unusable_tag(const std::string& pos) {
    // An empty tag would leave the output path ending in "/", which names the directory itself.
    if (pos.empty())
        return "an empty part of speech";
    if (pos == "." || pos == "..")
        return "the part of speech \"" + pos + "\"";
    // A tag such as "a/b" would point into a subdirectory, and a NUL would end the path early once
    // it is passed on as a C string.
    if (pos.find('/') != std::string::npos || pos.find('\0') != std::string::npos)
        return "the part of speech \"" + pos + "\" (a path, not a name)";
    return "";
}

// One shared source in one of the three sets is enough, and the later sets are not looked at once
// a match is found. The caller skips this test when no sources are named, because an empty list
// means no filter.
bool from_sources(const quillan::LexicalEntry& entry, const std::set<std::string>& sources) {
    return !entry.intersection_empty_originating_source_word_forms(&sources) ||
           !entry.intersection_empty_originating_source_lemmas(&sources) ||
           !entry.intersection_empty_originating_source_pos(&sources);
}

}  // namespace

Ressanbrook::Ressanbrook() = default;

Ressanbrook::~Ressanbrook() = default;

bool Ressanbrook::extract_training_data(const RessanbrookParams& params, std::ostream& messages) {
    const std::string& dictionary = params.input_filename;
    if (!quillan::check_readable(dictionary, messages))
        return false;
    if (!quillan::is_directory(params.output_directory)) {
        messages << params.output_directory << ": output directory does not exist\n";
        return false;
    }
    std::set<std::string> sources;
    quillan::tokenize_arg_set(params.sources, ",", sources);
    std::cout << "sources: " << quillan::convert_list_to_string(sources.begin(), sources.end(), ",");

    quillan::OutputPathGuard guard;
    // With the dictionary "lists/NN" and the output directory "lists", the tag "NN" would give the
    // dictionary's own path; registering it lets the guard refuse that before the file is opened
    // for writing.
    guard.add_input(dictionary);
    // Map nodes do not move on insertion, so a WordList reference stays valid while further tags
    // are added.
    std::map<std::string, WordList> lists;
    bool all_written = true;
    const bool latin = params.language == "latin";
    quillan::OriginatingLexicalEntryRepresentation column_entry;

    auto list_for = [&](const std::string& pos) -> WordList& {
        // A new tag is inserted with usable still false, and it stays in the map if a check below
        // fails. Later entries of that tag then return early, so the problem is reported once.
        auto [it, first_time] = lists.try_emplace(pos);
        WordList& list = it->second;
        if (!first_time)
            return list;
        const std::string problem = unusable_tag(pos);
        if (!problem.empty()) {
            messages << dictionary << ": entries with " << problem << " skipped\n";
            return list;
        }
        const std::string path = params.output_directory + "/" + pos;
        if (!guard.claim_or_report(path, messages, "the entries with part of speech " + pos) ||
            !quillan::open_output_file(list.out, path, messages)) {
            // Only a refused or unopened file makes the result false; a tag rejected by
            // unusable_tag above leaves it unchanged.
            all_written = false;
            return list;
        }
        list.usable = true;
        return list;
    };

    quillan::for_each_lexicon_line(dictionary, [&](std::string_view line_view, std::size_t number) {
        const std::string line(line_view);
        if (line.find_first_not_of(" \t\v\f\r") == std::string::npos)
            return;
        const quillan::BaseLexicalEntry* entry = nullptr;
        std::string superlemma;
        // A fresh entry per line: the Latin reader adds to the source sets of
        // the entry it fills, so a reused one would keep earlier lines' sources.
        quillan::LexicalEntry latin_entry;
        if (latin) {
            if (!latin_entry.try_parse_latin(line, quillan::LatinLineReader::full)) {
                messages << "Warning: " << dictionary << ":" << number << ": lexicon line with too few fields skipped\n";
                return;
            }
            if (!sources.empty() && !from_sources(latin_entry, sources))
                return;
            // For other languages superlemma stays empty, and the loop that writes the texts drops
            // it.
            superlemma = latin_entry.get_superlemma();
            entry = &latin_entry;
        } else {
            try {
                column_entry.parse(line);
            } catch (const std::invalid_argument&) {
                messages << "Warning: " << dictionary << ":" << number << ": not six tab-separated columns; skipped\n";
                return;
            }
            if (!sources.empty() && column_entry.intersection_empty_originating_word_forms(&sources))
                return;
            entry = &column_entry;
        }
        WordList& list = list_for(entry->get_pos());
        if (!list.usable)
            return;
        // The insert comes last in the test, so only texts fit for the file enter the set.
        // Superlemma "amo", lemma "amo" and word form "amat" give the two lines "amo" and "amat";
        // a text of several words is left out because of its space.
        for (const std::string& text : {superlemma, entry->get_lemma(), entry->get_word_form()}) {
            if (text.empty() || text.find(' ') != std::string::npos || !list.written.insert(text).second)
                continue;
            list.out << text << '\n';
        }
    });

    for (auto& [pos, list] : lists) {
        if (!list.usable)
            continue;
        // Buffered text may reach the disk only at closing, so a write error can first show here.
        // The remaining lists are still closed after a failure.
        if (!quillan::close_output_file(list.out, params.output_directory + "/" + pos, messages))
            all_written = false;
    }
    return all_written;
}
