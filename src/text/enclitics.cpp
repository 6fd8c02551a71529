#include "text/enclitics.h"

#include <glib.h>

#include <cstring>

#include "text/Separators.h"
#include "util/unicode_utils.h"

namespace quillan {

const char* const kLatinEnclitics[3] = {"que", "ne", "ve"};

namespace {

bool ends_with_ignoring_case(const std::string& word, const char* ending, std::size_t length) {
    if (word.size() <= length)
        return false;
    std::string tail = word.substr(word.size() - length);  // an enclitic's few letters: no allocation
    ascii_lowercase(tail);
    return tail.compare(0, length, ending, length) == 0;
}

// At least two characters, one of them a letter.
bool can_be_host(const std::string& host) {
    if (!g_utf8_validate(host.data(), static_cast<gssize>(host.size()), nullptr))
        return false;
    bool letter = false;
    std::size_t characters = 0;
    for (const char* p = host.data(); p < host.data() + host.size(); p = g_utf8_next_char(p)) {
        ++characters;
        letter = letter || g_unichar_isalpha(g_utf8_get_char(p));
    }
    return letter && characters >= 2;
}

// A token the tokenizer made of word characters: not a separator, a tag or
// an abbreviation (which ends in '.').
bool is_word_token(const std::string& token) {
    if (token.empty() || token[0] == '<' || token.back() == '.')
        return false;
    const gunichar first = g_utf8_get_char_validated(token.data(), static_cast<gssize>(token.size()));
    return !(g_utf8_next_char(token.data()) == token.data() + token.size() && is_separator(first));
}

// Whether `host`, a host the lexicon does not know, is still a plausible
// word before "que" in `word` (which the lexicon does not know either): it
// has at least kUnknownHostLetters letters and nothing else, and `word` does
// not end in a word of at least kQueWordLetters letters that the lexicon
// knows with "que" ("unusquisque" ends in "quisque"; "Tullusque" may end in
// "usque").
constexpr std::size_t kUnknownHostLetters = 4;
constexpr std::size_t kQueWordLetters = 6;
// The longest ending looked up ("quandocumque"), so that a huge token costs
// no more than a word.
constexpr std::size_t kLongestQueWordLetters = 16;

bool plausible_unknown_host(const std::string& word, const std::string& host, const KnownForm& known) {
    std::size_t letters = 0;
    for (const char* p = host.data(); p < host.data() + host.size(); p = g_utf8_next_char(p)) {
        if (!g_unichar_isalpha(g_utf8_get_char(p)))
            return false;
        ++letters;
    }
    if (letters < kUnknownHostLetters)
        return false;
    // The endings of the word with at least kQueWordLetters letters, from
    // the shortest; the whole word is unknown.
    const char* const end = word.data() + word.size();
    const char* p = end;
    for (std::size_t ending = 0; p > word.data() && ending < kLongestQueWordLetters; ++ending) {
        p = g_utf8_prev_char(p);
        if (ending + 1 >= kQueWordLetters && p > word.data() && known(std::string(p, end)))
            return false;
    }
    return true;
}

}  // namespace

std::size_t enclitic_host_length(const std::string& word, const KnownForm& known) {
    if (!is_word_token(word))
        return 0;
    for (const char* enclitic : kLatinEnclitics) {
        const std::size_t length = std::strlen(enclitic);
        if (!ends_with_ignoring_case(word, enclitic, length))
            continue;
        const std::string host = word.substr(0, word.size() - length);
        // Only one enclitic can end a word; the first that matches decides.
        if (!can_be_host(host) || known(word))
            return 0;
        if (known(host))
            return host.size();
        // "Iovemque", "Vulcanique": a host the lexicon does not know (names
        // mostly) takes "que" only; "ne" and "ve" end too many stems
        // ("Carthagine", "Octave").
        if (std::strcmp(enclitic, "que") == 0 && plausible_unknown_host(word, host, known))
            return host.size();
        return 0;
    }
    return 0;
}

std::size_t split_enclitics(std::vector<Glib::ustring>& tokens, const KnownForm& known) {
    std::vector<Glib::ustring> split;
    std::size_t count = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].raw();
        const std::size_t host = enclitic_host_length(word, known);
        if (host == 0) {
            if (count > 0)
                split.push_back(std::move(tokens[i]));
            continue;
        }
        if (count == 0) {
            split.reserve(tokens.size() + 8);
            for (std::size_t k = 0; k < i; ++k)
                split.push_back(std::move(tokens[k]));
        }
        ++count;
        split.emplace_back(word.substr(0, host));
        split.emplace_back(word.substr(host));
    }
    if (count > 0)
        tokens.swap(split);
    return count;
}

}  // namespace quillan
