#include "letterseq/Morvanel.h"

#include <algorithm>
#include <array>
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

// Row r of `table` holds the bigram (column 1), trigram (2) and tetragram (3)
// that begin at position r of the marked word; 1.0 marks a missing value
// (log-probabilities never exceed 0). Scanning from the end, the boundary
// lies just after the first row whose n-grams are markedly more probable
// than those of the row after it; 1 when there is none.
int suffix_boundary(const std::vector<std::array<double, 4>>& table) {
    const int length = static_cast<int>(table.size());
    int boundary = 1;
    double last = 1.0;
    for (int r = length - 1; r >= 0; --r) {
        double sum = 0.0;
        int count = 0;
        for (double cell : table[static_cast<std::size_t>(r)]) {
            if (cell < 0.5) {
                sum += cell;
                ++count;
            }
        }
        const double mean = count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
        if (last < 0.5 && mean > 2 * last) {
            boundary = r + 2;
            break;
        }
        last = mean;
    }
    return boundary;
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

// "^" + the upper-cased word + "$": its characters, its UTF-8 bytes and
// where each character begins there (and the end), so that a history is
// looked up by its bytes in place. Made once for all the classes a word is
// scored for.
struct Morvanel::MarkedWord {
    bool valid = false;
    std::vector<gunichar> chars;
    std::string bytes;
    std::vector<std::size_t> starts;
};

Morvanel::MarkedWord Morvanel::mark_word(const Glib::ustring& str, bool with_bytes) {
    MarkedWord word;
    // Text that is not UTF-8 has no letters to score.
    if (!str.validate())
        return word;
    word.valid = true;
    std::vector<gunichar>& marked = word.chars;
    marked.reserve(str.bytes() + 2);
    marked.push_back('^');
    const std::string& raw = str.raw();
    if (is_ascii(raw)) {
        for (char c : raw)
            marked.push_back(c >= 'a' && c <= 'z' ? gunichar(c - 'a' + 'A') : gunichar(c));
    } else {
        const Glib::ustring upper = str.uppercase();
        for (gunichar c : upper)
            marked.push_back(c);
    }
    marked.push_back('$');
    if (!with_bytes)
        return word;
    word.bytes.reserve(str.bytes() + 2);
    word.starts.reserve(marked.size() + 1);
    for (gunichar c : marked) {
        word.starts.push_back(word.bytes.size());
        append_utf8(word.bytes, c);
    }
    word.starts.push_back(word.bytes.size());
    return word;
}

double Morvanel::calc_probability(const Glib::ustring& str, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                                  NgramMap& map_trigrams, NgramMap& map_tetragrams, int* psuffix_boundary) {
    return score_marked(mark_word(str), map_unigrams, map_bigrams, map_trigrams, map_tetragrams, psuffix_boundary);
}

double Morvanel::score_marked(const MarkedWord& word, UnigramMap& map_unigrams, BigramMap& map_bigrams,
                              NgramMap& map_trigrams, NgramMap& map_tetragrams, int* psuffix_boundary) {
    if (!word.valid) {
        if (psuffix_boundary != nullptr)
            *psuffix_boundary = 1;
        return NEG_INF;
    }
    const std::vector<gunichar>& marked = word.chars;
    const std::string& marked_bytes = word.bytes;
    const std::vector<std::size_t>& starts = word.starts;
    const int length = static_cast<int>(marked.size());

    // Row r holds the bigram (column 1), trigram (2) and tetragram (3) that
    // begin at position r; 1.0 marks a missing value (log-probabilities never
    // exceed 0). Only the suffix boundary reads it.
    std::vector<std::array<double, 4>> table;
    if (psuffix_boundary != nullptr)
        table.assign(static_cast<std::size_t>(length), {1.0, 1.0, 1.0, 1.0});

    double total = 0.0;
    bool missing = false;
    for (int i = 0; i < length; ++i) {
        const gunichar c = marked[i];
        double best = NEG_INF;

        auto unigram = map_unigrams.find(c);
        if (unigram != map_unigrams.end())
            best = unigram->second;

        if (i >= 1) {
            auto bigram = map_bigrams.find(c);
            if (bigram != map_bigrams.end() && bigram->second != nullptr) {
                auto value = bigram->second->find(marked[i - 1]);
                if (value != bigram->second->end()) {
                    if (psuffix_boundary != nullptr)
                        table[i - 1][1] = value->second;
                    best = std::max(best, value->second);
                }
            }
        }
        // The trigram (order 3) or tetragram (4) that ends with c.
        auto longer_ngram = [&](NgramMap& ngrams, int order) {
            if (i < order - 1)
                return;
            auto found = ngrams.find(c);
            if (found == ngrams.end() || found->second == nullptr)
                return;
            const std::size_t from = starts[static_cast<std::size_t>(i - order + 1)];
            const std::string_view history(marked_bytes.data() + from, starts[static_cast<std::size_t>(i)] - from);
            auto value = found->second->find(history);
            if (value != found->second->end()) {
                if (psuffix_boundary != nullptr)
                    table[i - order + 1][order - 1] = value->second;
                best = std::max(best, value->second);
            }
        };
        longer_ngram(map_trigrams, 3);
        longer_ngram(map_tetragrams, 4);

        if (best == NEG_INF)
            missing = true;
        else
            total += best;
    }

    if (psuffix_boundary != nullptr)
        *psuffix_boundary = suffix_boundary(table);
    if (missing)
        return NEG_INF;
    return total / length;
}

double Morvanel::score_marked(const MarkedWord& word, const LetterScoreTable& scores, int* psuffix_boundary) {
    if (!word.valid) {
        if (psuffix_boundary != nullptr)
            *psuffix_boundary = 1;
        return NEG_INF;
    }
    using Letter = LetterScoreTable::Letter;
    const std::vector<gunichar>& marked = word.chars;
    const int length = static_cast<int>(marked.size());
    std::vector<Letter> letters(marked.size());
    for (std::size_t i = 0; i < marked.size(); ++i)
        letters[i] = scores.letter(marked[i]);

    // As score_marked with the maps: the same values, taken in the same order.
    std::vector<std::array<double, 4>> table;
    if (psuffix_boundary != nullptr)
        table.assign(static_cast<std::size_t>(length), {1.0, 1.0, 1.0, 1.0});
    double total = 0.0;
    bool missing = false;
    for (int i = 0; i < length; ++i) {
        const Letter c = letters[static_cast<std::size_t>(i)];
        double best = NEG_INF;
        if (const double* unigram = scores.unigram(c))
            best = *unigram;
        auto take = [&](const double* value, int order) {
            if (value == nullptr)
                return;
            if (psuffix_boundary != nullptr)
                table[static_cast<std::size_t>(i - order + 1)][static_cast<std::size_t>(order - 1)] = *value;
            best = std::max(best, *value);
        };
        const Letter* at = letters.data() + i;
        if (i >= 1)
            take(scores.bigram(c, at[-1]), 2);
        if (i >= 2)
            take(scores.trigram(c, at[-2], at[-1]), 3);
        if (i >= 3)
            take(scores.tetragram(c, at[-3], at[-2], at[-1]), 4);

        if (best == NEG_INF)
            missing = true;
        else
            total += best;
    }

    if (psuffix_boundary != nullptr)
        *psuffix_boundary = suffix_boundary(table);
    if (missing)
        return NEG_INF;
    return total / length;
}

double Morvanel::score_class(const MarkedWord& word, MorvanelDataType& type, int* psuffix_boundary) {
    if (type.score_table)
        return score_marked(word, *type.score_table, psuffix_boundary);
    return score_marked(word, type.map_unigrams, type.map_bigrams, type.map_trigrams, type.map_tetragrams,
                        psuffix_boundary);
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

bool all_have_score_tables(const std::vector<MorvanelDataType*>& types) {
    for (const MorvanelDataType* type : types)
        if (!type->score_table)
            return false;
    return true;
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
    const MarkedWord word = mark_word(lemma, !all_have_score_tables(vec_morvanel_data_types));
    for (std::size_t i = 0; i < vec_morvanel_data_types.size(); ++i) {
        MorvanelDataType* type = vec_morvanel_data_types[i];
        int boundary = 1;
        const double score = score_class(word, *type, stem != nullptr ? &boundary : nullptr);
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
    const MarkedWord word = mark_word(lemma, !all_have_score_tables(vec_morvanel_data_types));
    for (std::size_t i = 0; i < vec_morvanel_data_types.size(); ++i) {
        MorvanelDataType* type = vec_morvanel_data_types[i];
        const double score = score_class(word, *type, nullptr);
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
