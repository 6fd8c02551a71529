// Letter n-gram counting for the classifier tests: counts words as the letter
// n-gram counter does (upper-cased, letters and '-' only, "^" before the word,
// "$" after it) and writes the class n-gram file the classifier reads.
#pragma once

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace quillan::test {

// Turns words into conditional letter estimates: count adds one word at a time to tables keyed by
// the preceding letters, and to_xml divides each count by the total of its own table row. Both may
// be called repeatedly, as writing changes no counts.
class LetterNgramCounts {
public:
    void count(const std::string& word) {
        const std::string marked = word + "$";
        // The start mark is counted here because the loop sees only the word and its "$".
        ++m_unigrams['^'];
        char c = '^', d = '^', e = '^';
        for (char byte : marked) {
            char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(byte)));
            // A skipped byte leaves the history alone, so its neighbours become adjacent: "x.y"
            // counts as "XY".
            if (!std::isalpha(static_cast<unsigned char>(ch)) && ch != '$' && ch != '-' && ch != '^')
                continue;
            ++m_unigrams[ch];
            ++m_bigrams[std::string(1, c)][ch];
            // Histories reach back to one "^" at most. For "amo", "M" adds the trigram history
            // "^A" but no tetragram, and "O" adds the tetragram history "^AM".
            if (c != '^') {
                ++m_trigrams[std::string{d, c}][ch];
                if (d != '^')
                    ++m_tetragrams[std::string{e, d, c}][ch];
            }
            // Oldest first, or a letter would be copied over before it had moved on.
            e = d;
            d = c;
            c = ch;
        }
    }

    std::string to_xml() const {
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ngrams>\n<unigrams>\n";
        int total = 0;
        for (const auto& unigram : m_unigrams)
            total += unigram.second;
        for (const auto& unigram : m_unigrams) {
            // The cast prevents integer division, which would give 0 for nearly all shares. With
            // no words counted the loop does not run, so the total is never 0 here.
            const double occ = static_cast<double>(unigram.second) / total;
            out << "<entry char=\"" << unigram.first << "\" occ=\"" << occ << "\" locc=\"" << std::log(occ)
                << "\" />\n";
        }
        out << "</unigrams>\n";
        write_group(out, "bigrams", "char", m_bigrams);
        write_group(out, "trigrams", "string", m_trigrams);
        write_group(out, "tetragrams", "string", m_tetragrams);
        out << "</ngrams>\n";
        return out.str();
    }

private:
    using Group = std::map<std::string, std::map<char, int>>;

    static void write_group(std::ostringstream& out, const char* name, const char* key_attribute,
                            const Group& group) {
        out << "<" << name << ">\n";
        for (const auto& history : group) {
            // The total is per history, so the shares after one history sum to 1: counts of 3 and
            // 1 give 0.75 and 0.25, with natural logarithms of about -0.288 and -1.386.
            int total = 0;
            for (const auto& next : history.second)
                total += next.second;
            out << "<entry " << key_attribute << "=\"" << history.first << "\">\n";
            for (const auto& next : history.second) {
                const double occ = static_cast<double>(next.second) / total;
                out << "  <subentry char=\"" << next.first << "\" occ=\"" << occ << "\" locc=\"" << std::log(occ)
                    << "\" /> \n";
            }
            out << "</entry>\n";
        }
        out << "</" << name << ">\n";
    }

    // Ordered maps make the output depend on the counts alone, not on the order of the words.
    std::map<char, int> m_unigrams;
    Group m_bigrams;
    Group m_trigrams;
    Group m_tetragrams;
};

}  // namespace quillan::test
