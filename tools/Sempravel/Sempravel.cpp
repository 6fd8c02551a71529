/*
 * Measures how strongly words attract each other in a corpus directory. The lexicon and the
 * exclude list are loaded and both outputs opened before one parser goes through the corpus files,
 * adding to the same counts. Only after the last file are the counts fetched, filtered by the
 * thresholds and written, since the pair scores need the final number of sentences. Trouble with
 * the setup ends the run at once, while a bad corpus file only makes the result false.
 */
#include "Sempravel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <locale>
#include <set>
#include <vector>

#include "SempravelSaxParser.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_loader.h"
#include "lexicon/line_fields.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"

namespace quillan {

namespace {

// The static reference is set up on the first call, which comes when the parser is built; a run
// that stops earlier never sets up the log.
log4cpp::Category& sempravel_logger() {
    static log4cpp::Category& logger = setup_logger("sempravel.log", "sempravel");
    return logger;
}

// Fills the multimap with one element per accepted line, so a form listed with two parts of speech
// keeps both. Repeated lines do no harm, because the parser collects the parts of speech of a form
// in a set.
bool read_lexicon(const std::string& filename, SempravelSaxParser::PosLexicon& lexicon, std::ostream& messages) {
    LexicalEntry entry;
    const bool read = for_each_lexicon_line(filename, [&](std::string_view raw_line, std::size_t number) {
        // Trimming comes first, so an indented "//" line is skipped too.
        const std::string_view line = lexicon_detail::trim_field(raw_line);
        if (line.empty() || line.compare(0, 2, "//") == 0)
            return;
        if (!entry.try_parse_latin(line, LatinLineReader::full)) {
            messages << "Warning: " << filename << ":" << number << ": lexicon line with too few fields skipped\n";
            return;
        }
        lexicon.emplace(entry.get_word_form(), entry.get_pos());
    });
    if (!read)
        messages << filename << ": lexicon cannot be read\n";
    return read;
}

// With c12 = 4, c1 = 4, c2 = 8 and 16 sentences: r1 = 1, r2 = 0.5, pmi = ln(2 * 1) = 0.693, dpmi =
// 0.693 * 0.8 * 1 = 0.555, expected = 2 and ll = 2 * (4 * 1 - 2) = 4.
void write_pair_line(std::ostream& out, const std::pair<std::string, std::string>& pair, int pair_count,
                     int first_count, int second_count, long long sentences) {
    // The counts become doubles first, since dividing them as integers would cut the ratios down
    // to whole numbers.
    const double c12 = pair_count;
    const double c1 = first_count;
    const double c2 = second_count;
    const double n = static_cast<double>(sentences);
    const double r1 = c12 / c1;
    const double r2 = c12 / c2;
    const double pmi = std::log((n / c2) * (c12 / c1));
    // The factor is below 1 only when the second word is the rarer one: counts 5 and 3 give 3 / 4
    // = 0.75, while 3 and 5 give 3 / 3 = 1.
    const double discount = static_cast<double>(std::min(first_count, second_count)) /
                            static_cast<double>(std::min(first_count, second_count + 1));
    const double dpmi = pmi * (c12 / (c12 + 1)) * discount;
    const double expected = (c1 / n) * c2;
    double ll = 2 * (c12 * (std::log(c12 / expected) / std::log(2.0)) - (c12 - expected));
    // The sign marks pairs rarer than expected: c12 = 1 with expected = 4 gives 2 * (-2 + 3) = 2,
    // written as -2. A value that is already negative stays as it is.
    if (c12 < expected && ll > 0)
        ll = -ll;
    out << pair.first << ',' << pair.second << ':' << pair_count << ',' << r1 << ',' << r2 << ',' << pmi << ','
        << dpmi << ',' << ll << '\n';
}

// A word of a pair can lack a count: a preposition read between two sentences is dropped from the
// word counts but can still pair with a later noun.
int count_of(const SempravelSaxParser::WordCounts& words, const std::string& word) {
    auto found = words.find(word);
    return found == words.end() ? 0 : found->second;
}

}  // namespace

Sempravel::Sempravel() = default;

Sempravel::~Sempravel() = default;

bool Sempravel::extract_cooccurrences(const SempravelParams& params, std::ostream& messages) {
    std::cout << "min occurrence1: " << params.min_occurrence_words << '\n'
              << "min occurrence2: " << params.min_occurrence_pairs << '\n';
    std::vector<std::string> names;
    if (!read_directory_entries(params.input_directory, names)) {
        messages << "Error(" << errno << ") opening " << params.input_directory << '\n';
        return false;
    }
    SempravelSaxParser::PosLexicon lexicon;
    if (!read_lexicon(params.lexicon_filename, lexicon, messages))
        return false;
    if (!check_readable(params.exclude_filename, messages))
        return false;
    std::vector<std::string> exclude_lines;
    read_file_contents_vector_arg(params.exclude_filename, exclude_lines);
    const std::set<std::string> excluded(exclude_lines.begin(), exclude_lines.end());

    // The outputs are opened before the walk, so that a run that cannot write
    // its results stops before the corpus is read.
    OutputPathGuard guard;
    guard.add_input(params.lexicon_filename);
    guard.add_input(params.exclude_filename);
    // Excluded names are registered as well, so an output cannot overwrite a corpus file that this
    // run leaves out.
    for (const std::string& name : names)
        guard.add_input(params.input_directory + "/" + name);
    const std::string word_filename = params.output_filename + "_1.txt";
    const std::string pair_filename = params.output_filename + "_2.txt";
    std::ofstream word_file;
    std::ofstream pair_file;
    // The pairs hold pointers because streams cannot be copied; the loop has to open the two files
    // declared above.
    for (auto [filename, file] : {std::make_pair(&word_filename, &word_file), std::make_pair(&pair_filename, &pair_file)}) {
        if (!guard.claim_or_report(*filename, messages))
            return false;
        if (!open_output_file(*file, *filename, messages))
            return false;
        // The classic locale writes a decimal point and no digit grouping; a decimal comma would
        // be confused with the commas between the fields.
        file->imbue(std::locale::classic());
    }

    // The parser keeps a pointer to the lexicon, which therefore has to outlive it.
    SempravelSaxParser parser(&sempravel_logger(), &lexicon);
    bool all_read = true;
    int files = 0;
    for (const std::string& name : names) {
        // Excluded names are skipped before the counter, so they do not use up num_files;
        // directories and files that fail to parse do.
        if (excluded.count(name) > 0)
            continue;
        const std::string path = params.input_directory + "/" + name;
        if (is_directory(path)) {
            messages << path << ": is a directory; passed over\n";
        } else {
            const std::string problem = parse_xml_file(parser, path);
            if (!problem.empty()) {
                messages << problem << '\n';
                all_read = false;
            }
        }
        ++files;
        if (files % 10 == 0)
            std::cout << files << '\n';
        if (params.num_files != -1 && files >= params.num_files)
            break;
    }

    const SempravelSaxParser::WordCounts& words = *parser.get_occurring_words();
    const SempravelSaxParser::PairCounts& pairs = *parser.get_occurring_pairs();
    std::cout << "words: " << words.size() << '\n' << "word pairs: " << pairs.size() << '\n';
    for (const auto& [word, count] : words)
        if (params.min_occurrence_words == -1 || count >= params.min_occurrence_words)
            word_file << word << ':' << count << '\n';
    const long long sentences = parser.get_number_sentences();
    std::cout << "num sentences: " << sentences << '\n';
    // The threshold looks at the pair count alone. The word counts passed on are the full ones,
    // even for words left out of the first file.
    for (const auto& [pair, count] : pairs)
        if (params.min_occurrence_pairs == -1 || count >= params.min_occurrence_pairs)
            write_pair_line(pair_file, pair, count, count_of(words, pair.first), count_of(words, pair.second),
                            sentences);

    for (auto [filename, file] : {std::make_pair(&word_filename, &word_file), std::make_pair(&pair_filename, &pair_file)}) {
        if (!close_output_file(*file, *filename, messages))
            all_read = false;
    }
    return all_read;
}

}  // namespace quillan
