// Small letter-sequence models for the tests of the letter-sequence tools:
// model indexes, hand-made n-gram files and a reader of the characters an
// n-gram file holds unigrams for.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillan::test {

// One class element of a model index: the attribute pairs in order.
using ClassAttributes = std::vector<std::pair<std::string, std::string>>;

inline std::string model_index(const std::vector<ClassAttributes>& classes, const std::string& root_attributes = "") {
    std::string xml = "<markov" + root_attributes + ">\n";
    for (const ClassAttributes& attributes : classes) {
        xml += "  <class";
        for (const auto& attribute : attributes)
            xml += " " + attribute.first + "=\"" + attribute.second + "\"";
        xml += "/>\n";
    }
    return xml + "</markov>\n";
}

// An n-gram file holding only unigrams, each with the same log-probability:
// a word scores finitely for the class only when all its letters are listed.
inline std::string unigram_model(const std::string& letters) {
    std::string xml = "<ngrams><unigrams>";
    for (const char* mark : {"^", "$"})
        xml += std::string("<entry char=\"") + mark + "\" occ=\"0.1\" locc=\"-1\"/>";
    for (char letter : letters)
        xml += std::string("<entry char=\"") + letter + "\" occ=\"0.1\" locc=\"-1\"/>";
    return xml + "</unigrams></ngrams>";
}

// The characters of the unigram entries of an n-gram file's text.
inline std::set<std::string> unigram_characters(const std::string& ngram_file) {
    const std::size_t begin = ngram_file.find("<unigrams>");
    const std::size_t end = ngram_file.find("</unigrams>");
    std::set<std::string> characters;
    if (begin == std::string::npos || end == std::string::npos)
        return characters;
    // Plain searches, not <regex>: the six test files that include this
    // header compiled several times slower with it.
    const std::string entry = "<entry char=\"";
    for (std::size_t at = ngram_file.find(entry, begin); at != std::string::npos && at < end;
         at = ngram_file.find(entry, at)) {
        at += entry.size();
        const std::size_t quote = ngram_file.find('"', at);
        if (quote == std::string::npos || quote >= end)
            break;
        characters.insert(ngram_file.substr(at, quote - at));
        at = quote + 1;
    }
    return characters;
}

}  // namespace quillan::test
