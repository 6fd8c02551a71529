/*
 * Counts sequences of one to four characters in the words of each class of a model index and
 * writes them as XML with relative frequencies and their natural logarithms. The public
 * count_ngrams_generic wraps count_classes, which checks the files first and then reads, filters,
 * counts and exports one class after another. The counts live in the maps of each
 * MorvanelDataType, whose inner maps are allocated by the add methods and released by the delete
 * methods. The export methods write text to a stream, while the create methods build the same
 * elements in an XML document tree.
 */
#include "Tallowick.h"

#include <cmath>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

#include "letterseq/model_index.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"
#include "util/safe_xml.h"

namespace quillan {

// Set up during static initialisation, before main runs. The path is relative to the working
// directory.
log4cpp::Category& Tallowick::m_main_cat = setup_logger("logs/tallowick.log", "tallowick");

namespace {

// The code point a counted character is written as. Bytes of 128 and above
// keep their byte value (their sign-widened form is no code point), and
// control characters, which XML cannot hold, become U+FFFD.
gunichar written_code_point(unsigned int c) {
    // The byte 0xE9 arrives here as 0xFFFFFFE9, because counting widens it with its sign; the mask
    // brings it back to 0xE9.
    const gunichar cp = c < 0x80 ? c : (c & 0xFF);
    // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
    // allows.
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
        return 0xFFFD;
    return cp;
}

Glib::ustring character_text(unsigned int c) { return Glib::ustring(1, written_code_point(c)); }

// Counted text as an attribute value. Every '&' is escaped (the words are
// text, not XML: "&lt;" in a word list is four letters) and so is white
// space, so that the classifier reads back exactly what was counted.
std::string attribute_value(const Glib::ustring& text) {
    std::string value;
    append_parsed_attribute_escaped(value, text.raw());
    return value;
}

std::string xml_character(unsigned int c) { return attribute_value(character_text(c)); }

// A history of counted characters as the key of the trigram and tetragram maps.
Glib::ustring history_of(std::initializer_list<unsigned int> characters) {
    std::string bytes;
    for (unsigned int c : characters) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            char buffer[8];
            // g_unichar_to_utf8 writes no terminating zero, so the returned length decides how
            // much is appended. The byte 0xE9, for example, becomes the two bytes C3 A9.
            const int length = g_unichar_to_utf8(written_code_point(c), buffer);
            bytes.append(buffer, static_cast<std::size_t>(length));
        }
    }
    return Glib::ustring(bytes);
}

// Compares ranges instead of calling isalpha, which is undefined for the negative values that
// bytes of 128 and above have here.
bool is_ascii_letter(int ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Adds in long long, since the sum over a large corpus can exceed an int even when each count
// fits. An empty map gives 0.
template <typename Map>
long long sum_of_counts(const Map& counts) {
    long long total = 0;
    for (const auto& entry : counts)
        total += entry.second;
    return total;
}

// "occ" and "locc" of a count.
void write_frequency(std::ostream& out, int count, long long total) {
    // Both numbers are converted first, as integer division would give 0 for nearly every entry. A
    // count of 1 in a total of 4 gives occ 0.25 and locc about -1.386. Counts start at 1 when an
    // entry is made, so neither a zero total nor the logarithm of 0 comes up.
    const double frequency = static_cast<double>(count) / static_cast<double>(total);
    out << " occ=\"" << convert_to_string(frequency) << "\" locc=\"" << convert_to_string(std::log(frequency))
        << "\"";
}

// The total covers this one history, so the values are conditional frequencies that add up to
// about 1. If B follows A three times and C once, B gets 0.75 and C 0.25.
void write_subentries(std::ostream& out, const std::map<gunichar, int>& next_counts) {
    const long long total = sum_of_counts(next_counts);
    for (const auto& next : next_counts) {
        out << "  <subentry char=\"" << xml_character(next.first) << "\"";
        write_frequency(out, next.second, total);
        out << " /> \n";
    }
}

void set_frequency(xmlpp::Element* element, int count, long long total) {
    const double frequency = static_cast<double>(count) / static_cast<double>(total);
    element->set_attribute("occ", convert_to_string(frequency));
    element->set_attribute("locc", convert_to_string(std::log(frequency)));
}

// Passes plain text to set_attribute, because the XML library escapes it when the document is
// written. Text from attribute_value would be escaped twice.
void add_subentries(xmlpp::Element* entry, const std::map<gunichar, int>& next_counts) {
    const long long total = sum_of_counts(next_counts);
    for (const auto& next : next_counts) {
        xmlpp::Element* subentry = entry->add_child("subentry");
        subentry->set_attribute("char", character_text(next.first));
        set_frequency(subentry, next.second, total);
    }
}

// Lines are kept as spelled and duplicates collapse. Words are looked up before they are
// upper-cased, so the case in the list has to match the source.
std::set<std::string> read_word_set(const std::string& filename) {
    std::vector<std::string> lines;
    read_file_contents_vector_arg(filename, lines);
    return std::set<std::string>(lines.begin(), lines.end());
}

// Used both for checking and for writing, so the path that was claimed is the path that is
// written. write_model_index makes the same choice by attribute name and has to stay in step.
const std::string& output_of(const MorvanelDataType& type, bool eval_mode) {
    return eval_mode ? type.training_ignore_filename : type.destination_filename;
}

void require_readable(const std::string& filename, const std::string& what) {
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        throw std::runtime_error(what + " " + filename + ": " + problem);
}

// `source` tells the guard on whose behalf the path is claimed.
void claim_output(OutputPathGuard& guard, const std::string& output, const std::string& source) {
    const std::string refusal = guard.claim(output, source);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
}

// Every input of the run must be readable and no output may overwrite an
// input or another output: checked before the first file is written, so that
// a bad index leaves nothing half done.
void check_files(const TallowickParams& params, const ModelIndex& index) {
    index.require_sources();
    OutputPathGuard guard;
    guard.add_input(params.xml_markov_filename);
    if (!params.ignore_list_filename.empty()) {
        require_readable(params.ignore_list_filename, "ignore list");
        guard.add_input(params.ignore_list_filename);
    }
    // This loop ends before the first output is claimed. In a single loop, the output of the first
    // class would not be compared with the source of a later one.
    for (const auto& type : index.types()) {
        guard.add_input(type->source_filename);
        // Evaluation lists are read in evaluation mode only, so otherwise a missing one does not
        // stop the run.
        if (params.eval_mode && !type->eval_filename.empty()) {
            require_readable(type->eval_filename, "class " + type->name + ": evaluation list");
            guard.add_input(type->eval_filename);
        }
    }
    for (const auto& type : index.types()) {
        const std::string& output = output_of(*type, params.eval_mode);
        if (output.empty())
            throw std::runtime_error("class " + type->name + " names no output file (" +
                                     (params.eval_mode ? "training_ignore_filename" : "dest_filename") + ")");
        claim_output(guard, output, "class " + type->name);
    }
    if (!params.output_filename.empty())
        claim_output(guard, params.output_filename, "the model index");
}

// Writes the classifier's model index: the index as read, with every class's
// "filename" naming the n-gram file written for it, as the index names it.
void write_model_index(ModelIndex& model_index, bool eval_mode, const std::string& filename) {
    for (xmlpp::Node* child : model_index.root()->get_children()) {
        // The children of the root also include the white space and comments between the elements;
        // the cast gives null for those.
        auto* element = dynamic_cast<xmlpp::Element*>(child);
        if (element == nullptr)
            continue;
        element->set_attribute("filename",
                               element->get_attribute_value(eval_mode ? "training_ignore_filename" : "dest_filename"));
    }
    try {
        model_index.dom_parser().get_document()->write_to_file(filename, "UTF-8");
    } catch (const xmlpp::exception& e) {
        throw std::runtime_error("cannot write the model index " + filename + ": " + e.what());
    }
}

}  // namespace

// Turns every standard exception of the run into one message and a false result. Files of classes
// finished before the failure stay on disk.
bool Tallowick::count_ngrams_generic(const TallowickParams& params, std::ostream& messages) {
    try {
        count_classes(params);
    } catch (const std::exception& e) {
        messages << "Tallowick: " << e.what() << std::endl;
        return false;
    }
    return true;
}

void Tallowick::count_classes(const TallowickParams& params) {
    ModelIndex index(params.xml_markov_filename);
    // Refers into `index`, which therefore has to live until the last class is written.
    const auto& types = index.types();
    check_files(params, index);

    std::set<std::string> ignore;
    if (!params.ignore_list_filename.empty())
        ignore = read_word_set(params.ignore_list_filename);
    // The evaluation words of this class and of every class before it.
    std::set<std::string> excluded;

    // The order in the index affects the counts. With classes A and B that both have evaluation
    // lists, WordNet words of A are filtered by A's list alone, those of B by both lists.
    for (const auto& type : types) {
        if (params.eval_mode && !type->eval_filename.empty()) {
            std::vector<std::string> eval_words;
            read_file_contents_vector_arg(type->eval_filename, eval_words);
            excluded.insert(eval_words.begin(), eval_words.end());
        }
        const bool wordnet = is_wordnet_source(*type);
        for (const std::string& word : read_class_words(*type)) {
            // WordNet words are filtered by the evaluation words, list words
            // by the markers and the ignore list: each by its own set only.
            const bool skipped = wordnet ? excluded.count(word) != 0
                                         : word.find_first_of("^$") != std::string::npos || ignore.count(word) != 0;
            if (!skipped)
                count_ngrams_generic(Glib::ustring(word), true, true, type.get());
        }

        // Exporting leaves the counts in the maps; delete_all_generic is what empties them.
        export_file(output_of(*type, params.eval_mode), type.get());
    }

    if (!params.output_filename.empty())
        write_model_index(index, params.eval_mode, params.output_filename);
}

// For "ab" in upper case the bytes are "AB$". Unigrams are ^, A, B and $; bigrams are A after ^, B
// after A and $ after B. Trigrams are B after "^A" and $ after "AB", and the one tetragram is $
// after "^AB". An empty word still counts ^, $ and the pair of them.
void Tallowick::count_ngrams_generic(const Glib::ustring& word, bool upper, bool only_alphabetic,
                                     MorvanelDataType* type) {
    // The end marker makes the last letters count as a context too, so word endings can be told
    // from the same letters inside a word.
    const std::string bytes = word.raw() + "$";
    add_unigram_generic('^', type->map_train_unigrams);
    unsigned int c = '^';  // the previous character
    unsigned int d = '^';  // the one before
    unsigned int e = '^';  // the one before that
    for (char byte : bytes) {
        // The explicit signed char gives the same keys on platforms where plain char is unsigned.
        int ch = static_cast<signed char>(byte);
        if (upper && ch >= 'a' && ch <= 'z')
            ch -= 'a' - 'A';
        // A skipped byte does not move the history, so its neighbours become adjacent: in "A1B", B
        // is counted after A. Hyphens and the two markers are kept.
        if (only_alphabetic && !is_ascii_letter(ch) && ch != '$' && ch != '-' && ch != '^')
            continue;
        const auto current = static_cast<unsigned int>(ch);
        add_unigram_generic(current, type->map_train_unigrams);
        add_bigram_generic(c, current, type->map_train_bigrams);
        // With '^' as the previous character there is no context beyond the bigram, so histories
        // such as "^^" are not stored. The inner test does the same for tetragrams.
        if (c != '^') {
            add_ngram(history_of({d, c}), current, type->map_train_trigrams);
            if (d != '^')
                add_ngram(history_of({e, d, c}), current, type->map_train_tetragrams);
        }
        // Shifts the oldest first; in another order a value would be overwritten before it is
        // passed on.
        e = d;
        d = c;
        c = current;
    }
}

void Tallowick::add_unigram_generic(unsigned int ch, UnigramCounts& map_unigrams) { ++map_unigrams[ch]; }

void Tallowick::add_bigram_generic(unsigned int previous, unsigned int ch, BigramCounts& map_bigrams) {
    // A reference to the pointer held in the map, so the inner map created below is stored there
    // at once. The outer map owns it until delete_bigrams_generic frees it.
    std::map<gunichar, int>*& inner = map_bigrams[previous];
    if (inner == nullptr)
        inner = new std::map<gunichar, int>();
    ++(*inner)[ch];
}

// Serves trigrams and tetragrams alike, since the history length is fixed by the key.
// delete_ngrams frees the inner maps made here.
void Tallowick::add_ngram(const Glib::ustring& history, unsigned int ch, NgramCounts& map_ngrams) {
    std::map<gunichar, int>*& inner = map_ngrams[history];
    if (inner == nullptr)
        inner = new std::map<gunichar, int>();
    ++(*inner)[ch];
}

void Tallowick::export_all_generic(std::ostream& out, MorvanelDataType* type) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ngrams>\n";
    export_unigrams_generic(out, type->map_train_unigrams);
    export_bigrams_generic(out, type->map_train_bigrams);
    export_ngrams(out, type->map_train_trigrams, "trigrams");
    export_ngrams(out, type->map_train_tetragrams, "tetragrams");
    out << "</ngrams>\n";
}

// Adds the class name to the error, because the path alone does not tell which entry of the index
// is concerned.
void Tallowick::export_file(const std::string& filename, MorvanelDataType* type) {
    try {
        write_output_file_or_throw(filename, [&](std::ostream& out) { export_all_generic(out, type); });
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " (the n-gram file of class " + type->name + ")");
    }
}

void Tallowick::export_unigrams_generic(std::ostream& out, const UnigramCounts& map_unigrams) {
    // The total includes the ^ and $ markers, so the single word "AB" gives a total of 4 and each
    // of its entries an occ of 0.25.
    const long long total = sum_of_counts(map_unigrams);
    for (const auto& unigram : map_unigrams)
        std::cout << "it->second: " << unigram.second;
    std::cout << "total_chars: " << total << std::endl;
    out << "<unigrams>\n";
    for (const auto& unigram : map_unigrams) {
        out << "<entry char=\"" << xml_character(unigram.first) << "\"";
        write_frequency(out, unigram.second, total);
        out << " />\n";
    }
    out << "</unigrams>\n";
}

void Tallowick::export_bigrams_generic(std::ostream& out, const BigramCounts& map_bigrams) {
    out << "<bigrams>\n";
    int number = 0;
    for (const auto& bigram : map_bigrams) {
        // Progress goes to standard output while the XML goes to `out`. Passing std::cout as `out`
        // would mix the two.
        std::cout << number++ << "\n"
                  << "key: " << character_text(bigram.first).raw() << "\n"
                  << "pmap_char_int: " << static_cast<const void*>(bigram.second) << std::endl;
        out << "<entry char=\"" << xml_character(bigram.first) << "\">\n";
        write_subentries(out, *bigram.second);
        out << "</entry>\n";
    }
    out << "</bigrams>\n";
}

void Tallowick::export_ngrams(std::ostream& out, const NgramCounts& map_ngrams, const std::string& name) {
    out << "<" << name << ">\n";
    for (const auto& ngram : map_ngrams) {
        // The key is "string" here and "char" for bigrams, because the history has more than one
        // character.
        out << "<entry string=\"" << attribute_value(ngram.first) << "\">\n";
        write_subentries(out, *ngram.second);
        out << "</entry>\n";
    }
    out << "</" << name << ">\n";
}

void Tallowick::delete_bigrams_generic(BigramCounts& map_bigrams) {
    for (auto& bigram : map_bigrams)
        delete bigram.second;
    // Clearing also drops the pointers just deleted, so a second call finds nothing to free and
    // counting can start afresh.
    map_bigrams.clear();
}

void Tallowick::delete_ngrams(NgramCounts& map_ngrams) {
    for (auto& ngram : map_ngrams)
        delete ngram.second;
    map_ngrams.clear();
}

// Only the unigram map holds plain numbers and can simply be cleared; the other three own inner
// maps that have to be deleted first. Afterwards the class can be counted anew.
void Tallowick::delete_all_generic(MorvanelDataType* type) {
    type->map_train_unigrams.clear();
    delete_bigrams_generic(type->map_train_bigrams);
    delete_ngrams(type->map_train_trigrams);
    delete_ngrams(type->map_train_tetragrams);
}

// Hangs the group under `parent`, which keeps ownership of the new elements. The total is taken
// over the whole map, as in the text export.
void Tallowick::create_unigrams_xmldom(xmlpp::Element* parent, const UnigramCounts& map_unigrams) {
    xmlpp::Element* group = parent->add_child("unigrams");
    const long long total = sum_of_counts(map_unigrams);
    for (const auto& unigram : map_unigrams) {
        xmlpp::Element* entry = group->add_child("entry");
        entry->set_attribute("char", character_text(unigram.first));
        set_frequency(entry, unigram.second, total);
    }
}

void Tallowick::create_bigrams_xmldom(xmlpp::Element* parent, const BigramCounts& map_bigrams) {
    xmlpp::Element* group = parent->add_child("bigrams");
    for (const auto& bigram : map_bigrams) {
        std::cout << "pmap_char_int: " << static_cast<const void*>(bigram.second) << "\n";
        xmlpp::Element* entry = group->add_child("entry");
        entry->set_attribute("char", character_text(bigram.first));
        // The bigram entry has no frequency of its own; the numbers stand on its subentries.
        add_subentries(entry, *bigram.second);
    }
}

// `name` becomes the tag of the group, so one method builds both the trigram and the tetragram
// section.
void Tallowick::create_ngrams_xmldom(xmlpp::Element* parent, const NgramCounts& map_ngrams,
                                     const std::string& name) {
    xmlpp::Element* group = parent->add_child(name);
    for (const auto& ngram : map_ngrams) {
        xmlpp::Element* entry = group->add_child("entry");
        entry->set_attribute("string", ngram.first);
        add_subentries(entry, *ngram.second);
    }
}

bool region_matches(std::string& str, std::string& text, int start, int index, int count) {
    // Has to come before the conversions below, where a negative number would turn into a huge
    // unsigned one.
    if (start < 0 || index < 0 || count < 0)
        return false;
    const auto length = static_cast<std::size_t>(count);
    // The sums are made in size_t, so large int arguments do not overflow. With "ratio" and
    // "tion", start 2, index 0 and count 2 compare "ti" with "ti" and give true.
    if (static_cast<std::size_t>(start) + length > str.size() || static_cast<std::size_t>(index) + length > text.size())
        return false;
    return str.compare(static_cast<std::size_t>(start), length, text, static_cast<std::size_t>(index), length) == 0;
}

// Tells whether a candidate ends exactly at `pos`. In "amorem" with pos 5, "rem" has length 3,
// starts at 5 - 3 + 1 = 3 and matches. An empty list gives false.
bool matches_any(std::string& str, std::vector<std::string>& list, int pos) {
    for (std::string& candidate : list) {
        const auto length = static_cast<long long>(candidate.size());
        // A candidate longer than the text up to and including `pos` would start before the
        // string, so it is passed over.
        if (length > static_cast<long long>(pos) + 1)
            continue;
        const int start = static_cast<int>(pos - length + 1);
        if (region_matches(str, candidate, start, 0, static_cast<int>(length)))
            return true;
    }
    return false;
}

}  // namespace quillan
