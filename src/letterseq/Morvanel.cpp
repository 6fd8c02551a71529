#include "letterseq/Morvanel.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "letterseq/MarkovParser.h"
#include "letterseq/letter_score_table.h"
#include "letterseq/model_index.h"
#include "letterseq/ngram_file_reader.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

namespace quillan {

namespace {

// Made on first use, so that a static initialiser of another file that logs
// through the classifier finds the category set up.
log4cpp::Category& morvanel_logger() {
    static log4cpp::Category& category = setup_deferred_logger(MORVANEL_LOGPATH, "morvanel");
    return category;
}

constexpr double NEG_INF = -std::numeric_limits<double>::infinity();

// The first code point of an attribute value; 0 for an empty or absent value.
gunichar first_char(const xmlpp::Element* element, const char* name) {
    const Glib::ustring value = element->get_attribute_value(name);
    return value.empty() ? gunichar(0) : *value.begin();
}

double locc_of(const xmlpp::Element* element) {
    return convert_string_to_double(element->get_attribute_value("locc").raw());
}

// The n-gram tables as both readers fill them: a later value for the same
// keys replaces an earlier one.
void set_unigram(MorvanelDataType::UnigramMap& unigrams, gunichar current, double locc) { unigrams[current] = locc; }

void set_bigram(MorvanelDataType::BigramMap& bigrams, gunichar current, gunichar previous, double locc) {
    std::map<gunichar, double>*& inner = bigrams[current];
    if (inner == nullptr)
        inner = new std::map<gunichar, double>();
    (*inner)[previous] = locc;
}

void set_ngram(MorvanelDataType::NgramMap& ngrams, gunichar current, const Glib::ustring& history, double locc) {
    MorvanelDataType::HistoryLogProbMap* inner = nullptr;
    auto it = ngrams.find(current);
    if (it != ngrams.end() && it->second != nullptr) {
        inner = it->second;
    } else {
        inner = new MorvanelDataType::HistoryLogProbMap();
        ngrams.insert(std::make_pair(current, inner));
    }
    (*inner)[history] = locc;
}

void add_ngram(const NgramFileEntry& entry, MorvanelDataType& type) {
    switch (entry.order) {
    case 1: set_unigram(type.map_unigrams, entry.current, entry.locc); break;
    case 2: set_bigram(type.map_bigrams, entry.current, entry.previous, entry.locc); break;
    case 3: set_ngram(type.map_trigrams, entry.current, Glib::ustring(entry.history), entry.locc); break;
    case 4: set_ngram(type.map_tetragrams, entry.current, Glib::ustring(entry.history), entry.locc); break;
    default: break;
    }
}

template <typename Callback>
void for_each_child_element(xmlpp::Element* parent, Callback callback) {
    for (xmlpp::Node* child : parent->get_children()) {
        if (auto* element = dynamic_cast<xmlpp::Element*>(child))
            callback(element);
    }
}

// One free of a record vector that the driver made itself.
struct DataTypeVector {
    std::vector<MorvanelDataType*> types;
    ~DataTypeVector() {
        for (MorvanelDataType* type : types)
            delete type;
    }
};

}  // namespace

log4cpp::Category& Morvanel::m_main_cat = morvanel_logger();

void Morvanel::init_ngrams_generic(std::vector<MorvanelDataType*> morvanel_data_types) {
    MarkovParser markov_parser;
    std::unique_ptr<xmlpp::DomParser> dom_parser;
    std::string root_name;
    std::vector<NgramFileEntry> entries;
    for (MorvanelDataType* data_type : morvanel_data_types) {
        library_output() << "filename: " << data_type->filename << std::endl;
        if (read_ngram_file_streaming(data_type->filename, root_name, entries)) {
            library_output() << root_name << std::endl;
            for (const NgramFileEntry& entry : entries)
                add_ngram(entry, *data_type);
        } else {
            // Whatever the streaming reader leaves is read, or refused, as it always was.
            if (!dom_parser)
                dom_parser = std::make_unique<xmlpp::DomParser>();
            xmlpp::Element* root = markov_parser.read_XML(*dom_parser, data_type->filename);
            parse_XML(root, data_type->map_unigrams, data_type->map_bigrams, data_type->map_trigrams,
                      data_type->map_tetragrams);
        }
        data_type->score_table = LetterScoreTable::build(data_type->map_unigrams, data_type->map_bigrams,
                                                         data_type->map_trigrams, data_type->map_tetragrams);
    }
}

void Morvanel::parse_XML(xmlpp::Element* prootElement, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                         NgramMap& map_trigrams, NgramMap& map_tetragrams) {
    if (prootElement == nullptr)
        return;
    for_each_child_element(prootElement, [&](xmlpp::Element* section) {
        const Glib::ustring name = section->get_name();
        if (name == "unigrams")
            parse_unigrams(section, map_unigrams);
        else if (name == "bigrams")
            parse_bigrams(section, map_bigrams);
        else if (name == "trigrams")
            parse_ngrams(section, map_trigrams);
        else if (name == "tetragrams")
            parse_ngrams(section, map_tetragrams);
    });
}

void Morvanel::parse_unigrams(xmlpp::Element* pElement, UnigramMap& map_unigrams) {
    for_each_child_element(pElement, [&](xmlpp::Element* entry) {
        set_unigram(map_unigrams, first_char(entry, "char"), locc_of(entry));
    });
}

void Morvanel::parse_bigrams(xmlpp::Element* pchildElement, BigramMap& map_bigrams) {
    for_each_child_element(pchildElement, [&](xmlpp::Element* entry) {
        const gunichar previous = first_char(entry, "char");
        for_each_child_element(entry, [&](xmlpp::Element* subentry) {
            set_bigram(map_bigrams, first_char(subentry, "char"), previous, locc_of(subentry));
        });
    });
}

void Morvanel::parse_ngrams(xmlpp::Element* pchildElement, NgramMap& ngrams_arg) {
    for_each_child_element(pchildElement, [&](xmlpp::Element* entry) {
        const Glib::ustring history = entry->get_attribute_value("string");
        for_each_child_element(entry, [&](xmlpp::Element* subentry) {
            set_ngram(ngrams_arg, first_char(subentry, "char"), history, locc_of(subentry));
        });
    });
}

namespace {

// The row of the suffix-boundary scan that begins at one position of the
// marked word: the bigram (column 1), trigram (2) and tetragram (3) that
// begin there; 1.0 marks a missing value (log-probabilities never exceed 0).
using BoundaryRow = std::array<double, 4>;

double row_mean(const BoundaryRow& row) {
    double sum = 0.0;
    int count = 0;
    for (double cell : row) {
        if (cell < 0.5) {
            sum += cell;
            ++count;
        }
    }
    return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

// The suffix boundary lies just after the last row whose n-grams are markedly
// more probable than those of the row after it; 1 when there is none. The
// rows are seen as the word is read, so only the last few are kept.
class SuffixBoundaryScan {
public:
    // The row of `position`, to be filled by the positions after it.
    BoundaryRow& start_row(int position) {
        BoundaryRow& row = m_rows[slot(position)];
        row = {1.0, 1.0, 1.0, 1.0};
        return row;
    }
    BoundaryRow& row(int position) { return m_rows[slot(position)]; }
    // After `position` was scored: the row three before it is complete, so
    // the row before that can be compared with it.
    void scored(int position) {
        if (position >= 4)
            compare(position - 4);
    }
    int finish(int length) {
        for (int r = std::max(0, length - 4); r <= length - 2; ++r)
            compare(r);
        return m_boundary;
    }

private:
    static constexpr int kRows = 8;
    static std::size_t slot(int position) { return static_cast<std::size_t>(position % kRows); }
    void compare(int r) {
        const double next = row_mean(row(r + 1));
        if (next < 0.5 && row_mean(row(r)) > 2 * next)
            m_boundary = r + 2;
    }

    std::array<BoundaryRow, kRows> m_rows{};
    int m_boundary = 1;
};

// The score of one class for a word read a character at a time: the mean
// over the characters of "^" + word + "$" of the best estimate among the
// n-grams that end with the character; -infinity when a character has none.
// Only the three characters before the current one are kept, so a word of
// any length costs the same few bytes.
class ClassScorer {
public:
    // Scored from the class's score table when it has one, else from its maps.
    ClassScorer(MorvanelDataType& type, bool with_boundary)
        : ClassScorer(type.score_table.get(), type.map_unigrams, type.map_bigrams, type.map_trigrams,
                      type.map_tetragrams, with_boundary) {}
    // `table` null: scored from the maps.
    ClassScorer(const LetterScoreTable* table, MorvanelDataType::UnigramMap& unigrams,
                MorvanelDataType::BigramMap& bigrams, MorvanelDataType::NgramMap& trigrams,
                MorvanelDataType::NgramMap& tetragrams, bool with_boundary)
        : m_table(table),
          m_unigrams(&unigrams),
          m_bigrams(&bigrams),
          m_trigrams(&trigrams),
          m_tetragrams(&tetragrams),
          m_with_boundary(with_boundary) {}

    void add(gunichar c) {
        if (m_with_boundary)
            m_scan.start_row(m_length);
        const double best = m_table != nullptr ? best_from_table(c) : best_from_maps(c);
        if (best == NEG_INF)
            m_missing = true;
        else
            m_total += best;
        if (m_with_boundary)
            m_scan.scored(m_length);
        m_back[2] = m_back[1];
        m_back[1] = m_back[0];
        m_back[0] = c;
        m_back_letters[2] = m_back_letters[1];
        m_back_letters[1] = m_back_letters[0];
        m_back_letters[0] = m_letter;
        ++m_length;
    }

    double finish(int* psuffix_boundary) {
        if (psuffix_boundary != nullptr)
            *psuffix_boundary = m_with_boundary ? m_scan.finish(m_length) : 1;
        if (m_missing || m_length == 0)
            return NEG_INF;
        return m_total / m_length;
    }

private:
    // The n-gram of `order` (2 to 4) that ends at the current character,
    // found with `value`: the best so far and the boundary row it begins.
    void take(const double* value, int order, double& best) {
        if (value == nullptr)
            return;
        if (m_with_boundary)
            m_scan.row(m_length - order + 1)[static_cast<std::size_t>(order - 1)] = *value;
        best = std::max(best, *value);
    }

    double best_from_table(gunichar c) {
        using Letter = LetterScoreTable::Letter;
        const LetterScoreTable& scores = *m_table;
        const Letter letter = scores.letter(c);
        m_letter = letter;
        double best = NEG_INF;
        if (const double* unigram = scores.unigram(letter))
            best = *unigram;
        const Letter* back = m_back_letters;
        if (m_length >= 1)
            take(scores.bigram(letter, back[0]), 2, best);
        if (m_length >= 2)
            take(scores.trigram(letter, back[1], back[0]), 3, best);
        if (m_length >= 3)
            take(scores.tetragram(letter, back[2], back[1], back[0]), 4, best);
        return best;
    }

    double best_from_maps(gunichar c) {
        double best = NEG_INF;
        auto unigram = m_unigrams->find(c);
        if (unigram != m_unigrams->end())
            best = unigram->second;
        if (m_length >= 1) {
            auto bigram = m_bigrams->find(c);
            if (bigram != m_bigrams->end() && bigram->second != nullptr) {
                auto value = bigram->second->find(m_back[0]);
                if (value != bigram->second->end())
                    take(&value->second, 2, best);
            }
        }
        // The trigram (order 3) or tetragram (4) that ends with c, looked up
        // by the UTF-8 bytes of its history.
        auto longer_ngram = [&](MorvanelDataType::NgramMap& ngrams, int order) {
            if (m_length < order - 1)
                return;
            auto found = ngrams.find(c);
            if (found == ngrams.end() || found->second == nullptr)
                return;
            std::string& history = m_history;
            history.clear();
            for (int k = order - 2; k >= 0; --k)
                append_utf8(history, m_back[k]);
            auto value = found->second->find(std::string_view(history));
            if (value != found->second->end())
                take(&value->second, order, best);
        };
        longer_ngram(*m_trigrams, 3);
        longer_ngram(*m_tetragrams, 4);
        return best;
    }

    const LetterScoreTable* m_table;
    MorvanelDataType::UnigramMap* m_unigrams;
    MorvanelDataType::BigramMap* m_bigrams;
    MorvanelDataType::NgramMap* m_trigrams;
    MorvanelDataType::NgramMap* m_tetragrams;
    bool m_with_boundary;
    SuffixBoundaryScan m_scan;
    // The characters before the current one, nearest first, and their
    // numbers in the score table.
    gunichar m_back[3] = {0, 0, 0};
    LetterScoreTable::Letter m_back_letters[3] = {0, 0, 0};
    LetterScoreTable::Letter m_letter = 0;
    std::string m_history;
    int m_length = 0;
    double m_total = 0.0;
    bool m_missing = false;
};

// Upper-casing carries a state from one character to all later ones in a
// Lithuanian locale (g_utf8_strup's rule for a dot above after "i"), so
// there a word is upper-cased whole.
bool uppercase_whole_word() {
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    return locale != nullptr && locale[0] == 'l' && locale[1] == 't';
}

// Upper-cased a piece of about this many bytes at a time.
constexpr std::ptrdiff_t kUppercasePiece = 4096;

// Calls `visit` with each character of "^" + the upper-cased word + "$",
// upper-casing a piece of the word at a time; false, calling nothing, when
// the word is not UTF-8. The characters are those of "^" + str.uppercase() +
// "$" (an all-ASCII word has only a-z raised).
template <typename Visit>
bool for_each_marked_char(const Glib::ustring& str, Visit&& visit) {
    if (!str.validate())
        return false;
    visit(gunichar('^'));
    const std::string& raw = str.raw();
    if (is_ascii(raw)) {
        for (char c : raw)
            visit(c >= 'a' && c <= 'z' ? gunichar(c - 'a' + 'A') : gunichar(c));
    } else if (uppercase_whole_word()) {
        for (gunichar c : str.uppercase())
            visit(c);
    } else {
        // A piece ends before a character that is not a combining mark: the
        // upper-casing moves a Greek ypogegrammeni behind the marks after it
        // and otherwise maps each character by itself.
        const char* at = raw.data();
        const char* const end = at + raw.size();
        while (at < end) {
            const char* piece_end = at;
            while (piece_end < end && piece_end - at < kUppercasePiece)
                piece_end = g_utf8_next_char(piece_end);
            while (piece_end < end && g_unichar_ismark(g_utf8_get_char(piece_end)))
                piece_end = g_utf8_next_char(piece_end);
            gchar* upper = g_utf8_strup(at, piece_end - at);
            for (const gchar* u = upper; *u != '\0'; u = g_utf8_next_char(u))
                visit(g_utf8_get_char(u));
            g_free(upper);
            at = piece_end;
        }
    }
    visit(gunichar('$'));
    return true;
}

}  // namespace

double Morvanel::calc_probability(const Glib::ustring& str, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                                  NgramMap& map_trigrams, NgramMap& map_tetragrams, int* psuffix_boundary) {
    ClassScorer scorer(nullptr, map_unigrams, map_bigrams, map_trigrams, map_tetragrams, psuffix_boundary != nullptr);
    for_each_marked_char(str, [&](gunichar c) { scorer.add(c); });
    // A word that is not UTF-8 gave no character: -infinity, boundary 1.
    return scorer.finish(psuffix_boundary);
}

namespace {

// The word before the suffix boundary, a position of "^" + word + "$"; the
// whole word when the scan found no boundary.
Glib::ustring stem_before(const Glib::ustring& word, int boundary) {
    if (boundary <= 1)
        return word;
    const Glib::ustring::size_type stem_length = static_cast<Glib::ustring::size_type>(boundary - 1);
    if (stem_length >= word.size())
        return word;
    return word.substr(0, stem_length);
}

// The word read once for all the classes: a scorer per class, in order.
std::vector<ClassScorer> read_word(const Glib::ustring& word, const std::vector<MorvanelDataType*>& types,
                                   bool with_boundary) {
    std::vector<ClassScorer> scorers;
    scorers.reserve(types.size());
    for (MorvanelDataType* type : types)
        scorers.emplace_back(*type, with_boundary);
    for_each_marked_char(word, [&](gunichar c) {
        for (ClassScorer& scorer : scorers)
            scorer.add(c);
    });
    return scorers;
}

void log_score(log4cpp::Category& category, double score, const std::string& name) {
    if (category.isDebugEnabled())
        category.debug("probability: " + convert_to_string(score) + " name: " + name);
}

}  // namespace

int Morvanel::classify_lemma_generic(const Glib::ustring& lemma, bool use_thresholds,
                                     std::vector<MorvanelDataType*>& vec_morvanel_data_types,
                                     Glib::ustring& stem) {
    return classify_word(lemma, use_thresholds, vec_morvanel_data_types, &stem);
}

int Morvanel::classify_lemma_generic(const Glib::ustring& lemma, bool use_thresholds,
                                     std::vector<MorvanelDataType*>& vec_morvanel_data_types) {
    return classify_word(lemma, use_thresholds, vec_morvanel_data_types, nullptr);
}

int Morvanel::classify_word(const Glib::ustring& lemma, bool use_thresholds,
                            std::vector<MorvanelDataType*>& vec_morvanel_data_types, Glib::ustring* stem) {
    int best = -1;
    double best_score = NEG_INF;
    int result = -1;
    std::vector<ClassScorer> scorers = read_word(lemma, vec_morvanel_data_types, stem != nullptr);
    for (std::size_t i = 0; i < vec_morvanel_data_types.size(); ++i) {
        MorvanelDataType* type = vec_morvanel_data_types[i];
        int boundary = 1;
        const double score = scorers[i].finish(stem != nullptr ? &boundary : nullptr);
        log_score(m_main_cat, score, type->name);
        if (score != NEG_INF && (best == -1 || score > best_score)) {
            best = static_cast<int>(i);
            best_score = score;
            if (stem != nullptr)
                *stem = stem_before(lemma, boundary);
            result = (!use_thresholds || type->quantil < score) ? best : -1;
        }
    }
    return result;
}

void Morvanel::classify_lemma_generic_multiclass(const Glib::ustring& lemma, bool use_thresholds,
                                                 std::vector<MorvanelDataType*>& vec_morvanel_data_types,
                                                 std::vector<int>& results, double tolerance) {
    SizeQueue<Entry> queue(2);
    std::vector<ClassScorer> scorers = read_word(lemma, vec_morvanel_data_types, false);
    for (std::size_t i = 0; i < vec_morvanel_data_types.size(); ++i) {
        MorvanelDataType* type = vec_morvanel_data_types[i];
        const double score = scorers[i].finish(nullptr);
        log_score(m_main_cat, score, type->name);
        if (!use_thresholds || type->quantil < score)
            queue.insert(Entry(score, static_cast<int>(i)));
    }
    if (queue.size() == 0)
        return;
    const Entry first = queue.at(0);
    results.push_back(first.index);
    if (queue.size() == 2) {
        const Entry second = queue.at(1);
        if (std::fabs((first.prob - second.prob) / first.prob) < tolerance)
            results.push_back(second.index);
    }
}

double Morvanel::calculate_quantils_generic(MorvanelDataType* pmorvanel_data_type,
                                            const std::set<std::string>& set_training_data) {
    std::vector<double> scores;
    for (const std::string& word : set_training_data) {
        if (word.empty() || word.find('$') != std::string::npos || word.find('^') != std::string::npos)
            continue;
        const double score =
            calc_probability(Glib::ustring(word), pmorvanel_data_type->map_unigrams, pmorvanel_data_type->map_bigrams,
                             pmorvanel_data_type->map_trigrams, pmorvanel_data_type->map_tetragrams, nullptr);
        if (score != NEG_INF)
            scores.push_back(score);
    }
    if (scores.empty())
        throw std::out_of_range("no word of the list can be scored for the class " + pmorvanel_data_type->name);
    std::sort(scores.begin(), scores.end());
    auto index = static_cast<std::size_t>(std::round(static_cast<double>(scores.size()) * 0.02));
    if (index >= scores.size())
        index = scores.size() - 1;
    return scores[index];
}

void Morvanel::calculate_avg_std_deviation(MorvanelDataType* /*pmorvanel_data_type*/,
                                           const std::set<std::string>& set_training_data, double& avg,
                                           double& std_deviation) {
    avg = 0.0;
    std_deviation = 0.0;
    if (set_training_data.empty())
        return;
    std::vector<double> lengths;
    lengths.reserve(set_training_data.size());
    for (const std::string& word : set_training_data)
        lengths.push_back(static_cast<double>(Glib::ustring(word).size()));
    double sum = 0.0;
    for (double length : lengths)
        sum += length;
    avg = sum / static_cast<double>(lengths.size());
    if (lengths.size() < 2)
        return;
    double squares = 0.0;
    for (double length : lengths)
        squares += (length - avg) * (length - avg);
    std_deviation = std::sqrt(squares / static_cast<double>(lengths.size() - 1));
}

void Morvanel::classify(const MorvanelParams& morvanel_params) {
    xmlpp::DomParser dom_parser;
    MarkovParser markov_parser;
    xmlpp::Element* root = markov_parser.read_XML(dom_parser, morvanel_params.xml_training_filename);
    DataTypeVector data_types;
    MorvanelDataTypeHeader header;
    markov_parser.parse_XML_data_type(root, data_types.types, header);
    // The index names its n-gram files as the engine reads them: relative to
    // the working folder, or else to the index's own folder.
    resolve_class_file_names(morvanel_params.xml_training_filename, data_types.types);
    init_ngrams_generic(data_types.types);

    if (morvanel_params.mode == 0) {
        const Glib::ustring word(morvanel_params.input_lemma);
        if (morvanel_params.multiclass) {
            std::vector<int> results;
            classify_lemma_generic_multiclass(word, morvanel_params.use_thresholds, data_types.types, results,
                                              header.tolerance);
            if (!results.empty())
                library_output() << "result: " << convert_list_to_string(results.begin(), results.end(), ",")
                                 << std::endl;
            else
                library_output() << "no decision possible" << std::endl;
        } else {
            Glib::ustring stem;
            const int result = classify_lemma_generic(word, morvanel_params.use_thresholds, data_types.types, stem);
            if (result == -1) {
                library_output() << "no decision possible" << std::endl;
            } else {
                library_output() << data_types.types[static_cast<std::size_t>(result)]->name << std::endl;
                library_output() << "extracted stem: " << stem.raw() << std::endl;
            }
        }
    } else if (morvanel_params.mode == 1) {
        for (MorvanelDataType* type : data_types.types) {
            std::vector<std::string> lines;
            read_file_contents_vector_arg(type->source_filename, lines);
            const std::set<std::string> words(lines.begin(), lines.end());
            library_output() << type->name << ": " << calculate_quantils_generic(type, words) << std::endl;
        }
    }
}

}  // namespace quillan
