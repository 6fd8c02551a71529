#include "text/enclitics.h"

#include <glib.h>

#include <cstring>

#include "text/Separators.h"

namespace quillan {

const char* const kLatinEnclitics[3] = {"que", "ne", "ve"};

namespace {

bool ends_with_ignoring_case(const std::string& word, const char* ending, std::size_t length) {
    if (word.size() <= length)
        return false;
    const std::size_t start = word.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        char c = word[start + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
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
        if (can_be_host(host) && !known(word) && known(host))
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
