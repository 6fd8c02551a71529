#include "Lunmark.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "training/latin_lexicon_index.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"

namespace quillan {

log4cpp::Category* Lunmark::m_main_cat = &setup_logger("logs/lunmark.log", "LUNMARK");

namespace {

// The files read: names ending in ".tei" or ".xml" (in this letter case).
bool is_corpus_file(const std::string& file) { return vends_with(file, ".tei") || vends_with(file, ".xml"); }

// Every file at or below `path` (the path itself when it is not a directory),
// in byte order of the paths. False when something could not be examined or
// opened (said on `messages` or by the walk).
bool files_below(const std::string& path, std::set<std::string>& files, std::ostream& messages) {
    std::vector<std::string> listed;
    const bool complete = list_files_below(path, listed, messages);
    files.insert(listed.begin(), listed.end());
    return complete;
}

}  // namespace

Lunmark::Lunmark() = default;

Lunmark::~Lunmark() = default;

bool Lunmark::create_model_data_file(std::string path, std::ostream& out, CrfTrainingTeiSaxParser& reader,
                                     std::ostream& messages) {
    std::set<std::string> files;
    const bool listed = files_below(path, files, messages);
    return convert_files(files, out, reader, messages) && listed;
}

bool Lunmark::convert_files(const std::set<std::string>& files, std::ostream& out, CrfTrainingTeiSaxParser& reader,
                            std::ostream& messages) {
    bool all_converted = true;
    for (const std::string& file : files) {
        std::cout << "input filename: " << file << '\n';
        if (!is_corpus_file(file))
            continue;
        if (!check_readable(file, messages)) {
            all_converted = false;
            continue;
        }
        std::cout << "input filename 2 : " << file << '\n';
        reader.parse_file(file);
        std::cout << "input filename 3 : " << file << '\n';
        // The reader has named the file already; half a document would make
        // training data that looks complete.
        const bool broken = reader.fatal_error_in_last_parse();
        if (broken)
            all_converted = false;
        CrfTrainingTeiSaxParser::SentenceList* sentences = reader.get_entry_representations();
        for (CrfTrainingTeiSaxParser::Sentence* sentence : *sentences) {
            for (LexicalEntry* entry : *sentence) {
                if (!broken)
                    out << entry->get_word_form() << ' ' << entry->get_pos() << '\n';
                delete entry;
            }
            if (!broken)
                out << '\n';
        }
        reader.clear_lexical_entries();
    }
    return all_converted;
}

bool Lunmark::convert_format(const LunmarkParams& params, std::ostream& messages) {
    // Word-form id -> entry; the entries are owned by `entries`.
    std::map<int, LexicalEntry*> by_id;
    std::vector<std::unique_ptr<LexicalEntry>> entries;
    if (!params.lexicon_filename.empty() &&
        !read_latin_lexicon_by_id(params.lexicon_filename, by_id, entries, messages))
        return false;

    OutputPathGuard guard;
    guard.add_input(params.lexicon_filename);
    std::set<std::string> files;
    const bool listed = files_below(params.input_directory, files, messages);
    if (!listed && files.empty())
        return false;
    bool any_corpus_file = false;
    for (const std::string& file : files) {
        if (!is_corpus_file(file))
            continue;
        guard.add_input(file);
        any_corpus_file = true;
    }
    if (!any_corpus_file) {
        // Every path that is no folder is traced, as the walk would have.
        for (const std::string& file : files)
            std::cout << "input filename: " << file << '\n';
        messages << "no file ending in \".tei\" or \".xml\" at " << params.input_directory << ": nothing to convert\n";
        return false;
    }
    if (!guard.claim_or_report(params.output_filename, messages))
        return false;
    std::ofstream out;
    if (!open_output_file(out, params.output_filename, messages))
        return false;
    CrfTrainingTeiSaxParser reader(m_main_cat, &by_id);
    const bool all_converted = convert_files(files, out, reader, messages) && listed;
    return close_output_file(out, params.output_filename, messages) && all_converted;
}

}  // namespace quillan
