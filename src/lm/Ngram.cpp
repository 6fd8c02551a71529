/*
 * Loads an ARPA model into a hash table keyed by word indexes and answers probability queries from
 * it by backing off to shorter histories. read resets the model, opens the input and hands it to
 * read_stream, which walks the text line by line as a small state machine and fills the table, the
 * per-order counts and a separate array of unigrams. wordProb goes to that array when there is no
 * history and to the table otherwise, so the two must hold the same unigrams.
 */
#include "lm/Ngram.h"

#include "lm/text_input.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <stdexcept>

namespace quillan::lm {

namespace {

// Far beyond any model in use; a bound keeps a corrupt header from making the
// reader allocate for billions of orders.
constexpr unsigned MAX_ORDER = 64;

// Splits at runs of white space, so leading or doubled blanks give no empty fields. `fields` is
// emptied first, which lets a caller reuse one vector for many lines.
void split_fields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r\f\v", pos);
        if (pos == std::string::npos)
            return;
        const auto end = line.find_first_of(" \t\r\f\v", pos);
        fields.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos)
            return;
        pos = end;
    }
}

// A number only when the whole field reads as one (locale-independent) that
// is finite or minus infinity (probability zero): a sum of such values is
// never "not a number".
bool parse_logp(const std::string& field, LogP& value) {
    const char* first = field.data();
    const char* last = first + field.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+0.25"
    // reads as 0.25.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && (std::isfinite(value) || value == LogP_Zero);
}

bool is_blank(const std::string& line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

std::string trimmed(const std::string& line) {
    const auto begin = line.find_first_not_of(" \t\r\f\v");
    if (begin == std::string::npos)
        return "";
    const auto end = line.find_last_not_of(" \t\r\f\v");
    return line.substr(begin, end - begin + 1);
}

// "\N-grams:" gives N; anything else gives 0.
unsigned section_order(const std::string& line) {
    const std::string tail = "-grams:";
    // The shortest match has 9 characters: in "\3-grams:" the backslash takes 1 and the tail 7,
    // which leaves "3" as `digits`. The length test comes first because the subtractions below
    // would wrap on a shorter line.
    if (line.size() <= tail.size() + 1 || line.front() != '\\' ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string digits = line.substr(1, line.size() - tail.size() - 1);
    unsigned order = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), order);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return 0;
    return order;
}

}  // namespace

// Starts from the length and folds each index into the running value, so the order of the words
// counts: (a, b) and (b, a) generally hash differently.
std::size_t Ngram::KeyHash::operator()(const std::vector<VocabIndex>& key) const noexcept {
    std::size_t hash = key.size();
    for (VocabIndex index : key)
        hash ^= index + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

// Keeping the order at 1 or more means that contextWords(), the order less one, cannot wrap below
// zero.
Ngram::Ngram(Vocab& vocab, unsigned order)
    : LM(vocab), m_order(order == 0 ? 1 : order > MAX_ORDER ? MAX_ORDER : order) {}

std::size_t Ngram::numNgrams(unsigned order) const {
    return order < m_counts.size() ? m_counts[order] : 0;
}

// A second read replaces the model rather than adding to it. Words already added to the shared
// vocabulary stay there even when the read fails, since only the model's own tables are cleared.
bool Ngram::read(const std::string& filename) {
    m_error.clear();
    m_ngrams.clear();
    m_unigrams.clear();
    m_counts.assign(m_order + 1, 0);
    auto in = open_text_input(filename, m_error);
    bool ok = false;
    if (in) {
        try {
            ok = read_stream(*in, filename);
        } catch (const std::length_error& e) {
            // next_line has already put the file name and line number into this message. This
            // handler must stand before the general one, which would also catch std::length_error
            // and name the file twice.
            m_error = std::string("cannot read language model ") + e.what();
        } catch (const std::exception& e) {
            m_error = "cannot read language model " + filename + ": " + e.what();
        }
    }
    if (!ok) {
        m_ngrams.clear();
        m_unigrams.clear();
        m_counts.assign(m_order + 1, 0);
    }
    return ok;
}

// A bad section header or count line ends the read with false, while a bad n-gram line is only
// skipped. The End state is reached by "\end\" alone, so running out of lines in another state is
// an error.
bool Ngram::read_stream(std::istream& in, const std::string& filename) {
    enum class State { Preamble, Header, Section, End };
    State state = State::Preamble;
    // Indexed by order. Its size also limits which sections are accepted, so a section header that
    // comes before the count lines is rejected.
    std::vector<std::size_t> declared(1, 0);
    unsigned current = 0;  // order of the section being read; 0 before any
    std::vector<std::string> fields;
    std::vector<VocabIndex> key;
    std::string line;
    std::size_t line_number = 0;

    auto warn = [&](const std::string& what) {
        std::cerr << "warning: " << filename << ":" << line_number << ": " << what << "\n";
    };

    auto next_line = [&]() {
        try {
            return read_text_line(in, line);
        } catch (const std::length_error& e) {
            // The line that failed has not been counted yet, hence the plus one.
            throw std::length_error(filename + ":" + std::to_string(line_number + 1) + ": " + e.what());
        }
    };
    while (state != State::End && next_line()) {
        ++line_number;
        if (state == State::Preamble) {
            if (trimmed(line) == "\\data\\")
                state = State::Header;
            continue;
        }
        if (is_blank(line))
            continue;
        const std::string text = trimmed(line);
        if (text == "\\end\\") {
            state = State::End;
            break;
        }
        if (text.front() == '\\') {
            // Only the sections that the header announced.
            const unsigned order = section_order(text);
            if (order == 0 || order >= declared.size()) {
                m_error = filename + ":" + std::to_string(line_number) + ": unexpected section header \"" + text +
                          "\"";
                return false;
            }
            current = order;
            state = State::Section;
            continue;
        }
        if (state == State::Header) {
            // "ngram N=COUNT"
            split_fields(text, fields);
            // "ngram 3=120" gives two fields, the second split at "=" into order 3 and count 120.
            // Blanks around the "=" make more fields, and the line is then malformed.
            const auto eq = fields.size() == 2 && fields[0] == "ngram" ? fields[1].find('=') : std::string::npos;
            unsigned order = 0;
            std::size_t count = 0;
            if (eq == std::string::npos ||
                std::from_chars(fields[1].data(), fields[1].data() + eq, order).ptr != fields[1].data() + eq ||
                std::from_chars(fields[1].data() + eq + 1, fields[1].data() + fields[1].size(), count).ptr !=
                    fields[1].data() + fields[1].size() ||
                order == 0 || order > MAX_ORDER) {
                m_error = filename + ":" + std::to_string(line_number) + ": malformed count line \"" + text + "\"";
                return false;
            }
            if (declared.size() <= order)
                declared.resize(order + 1, 0);
            declared[order] = count;
            continue;
        }
        // An n-gram line of the current section.
        if (current > m_order)
            continue;
        // Lines of orders above the model's never get this far, so their words are not added to
        // the vocabulary. A bigram line must have 3 fields, or 4 with a back-off weight.
        split_fields(text, fields);
        if (fields.size() != current + 1 && fields.size() != current + 2) {
            warn("expected " + std::to_string(current) + " words, a log-probability and an optional back-off "
                 "weight; line skipped");
            continue;
        }
        // The back-off weight stays 0 when the line gives none, which leaves a sum in wordProb
        // unchanged.
        Entry entry;
        if (!parse_logp(fields[0], entry.prob) ||
            (fields.size() == current + 2 && !parse_logp(fields[current + 1], entry.bow))) {
            warn("log-probability or back-off weight is not a number; line skipped");
            continue;
        }
        key.clear();
        for (unsigned i = 1; i <= current; ++i)
            key.push_back(m_vocab.addWord(fields[i]));
        // emplace leaves an existing entry as it was; skipping the rest then keeps m_unigrams and
        // the count in step with the table.
        if (!m_ngrams.emplace(key, entry).second) {
            warn("n-gram listed twice; the first one is kept");
            continue;
        }
        if (current == 1) {
            // Indexes come from the vocabulary, so they may leave gaps; resize fills those with
            // entries of probability LogP_Zero.
            if (m_unigrams.size() <= key[0])
                m_unigrams.resize(static_cast<std::size_t>(key[0]) + 1);
            m_unigrams[key[0]] = entry;
        }
        ++m_counts[current];
    }
    if (state == State::Preamble) {
        m_error = filename + ": no \"\\data\\\" header; not an ARPA language model";
        return false;
    }
    if (state != State::End) {
        m_error = filename + ": ends before \"\\end\\\"; the file is cut short";
        return false;
    }
    // A differing count, for instance after skipped lines, only gives a warning; the model is
    // still accepted.
    for (unsigned order = 1; order < declared.size() && order <= m_order; ++order) {
        if (declared[order] != m_counts[order]) {
            std::cerr << "warning: " << filename << ": " << declared[order] << " " << order
                      << "-grams announced, " << m_counts[order] << " read\n";
        }
    }
    return true;
}

// The pointer refers into m_ngrams and holds only until the next read clears the table.
const Ngram::Entry* Ngram::find(const std::vector<VocabIndex>& key) const {
    auto found = m_ngrams.find(key);
    return found == m_ngrams.end() ? nullptr : &found->second;
}

// With order 3, word c and context (b, a), most recent first, the keys tried are (a, b, c), (b, c)
// and (c). If the first is missing, the weight of (a, b) is -0.3 and (b, c) holds -1.2, the result
// is -1.5.
LogP Ngram::wordProb(VocabIndex word, const VocabIndex* context) const {
    countWordProb();
    if (word == Vocab_None)
        return LogP_Zero;
    // The usable history, most recent first.
    unsigned history = 0;
    while (context != nullptr && history + 1 < m_order && context[history] != Vocab_None)
        ++history;
    // Without a history (always so in a unigram model) one look-up by index.
    if (history == 0)
        return word < m_unigrams.size() ? m_unigrams[word].prob : LogP_Zero;

    // From the longest history down: the first n-gram found gives the
    // probability; every history passed over adds its back-off weight.
    std::vector<VocabIndex> key;
    key.reserve(history + 1);
    LogP backoff = 0;
    for (unsigned length = history + 1; length-- > 0;) {
        key.clear();
        // The context runs from the most recent word back, while table keys run oldest first, so
        // it is copied in reverse.
        for (unsigned i = length; i-- > 0;)
            key.push_back(context[i]);
        key.push_back(word);
        if (const Entry* ngram = find(key))
            return backoff + ngram->prob;
        if (length > 0) {
            // Without its last word the key is the history just passed over; one that the table
            // lacks adds nothing.
            key.pop_back();
            if (const Entry* context_entry = find(key))
                backoff += context_entry->bow;
        }
    }
    return LogP_Zero;
}

}  // namespace quillan::lm
