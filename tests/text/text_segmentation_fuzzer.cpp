// Feeds arbitrary bytes through the text road: tokenizer, sentence detector
// and number recogniser, with a small lexicon and abbreviation trie. Invalid
// UTF-8 must be refused with std::invalid_argument; every other input must
// give a stream from which the detector loses no token and to which it adds
// nothing but sentence marks.
#include <cstdint>
#include <iostream>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "text/NumberRecognizer.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"

namespace {

struct Resources {
    quillan::LetterTrieNode abbreviations;
    std::vector<quillan::BaseLexicalEntry*> entries;
    quillan::Lexicon lexicon;

    Resources() {
        for (const char* a : {"cf.", "e.g.", "M.", "Caes.", "a. u. c."})
            abbreviations.store_string(Glib::ustring(a), 0);
        const std::pair<const char*, const char*> forms[] = {
            {"vidi", "V"}, {"tum", "ADV"}, {"Caesar", "NE"}, {"tres", "CARD"}, {"tertius", "ORD"}, {"mille", "NUM"}};
        for (const auto& f : forms) {
            entries.push_back(new quillan::BaseLexicalEntry(f.first, f.first, f.second));
            quillan::add_to_lexicon(lexicon, f.first, entries.back());
        }
        // The segmentation classes announce each call on std::cout; thousands
        // of runs would only bury the fuzzer's own report.
        std::cout.setstate(std::ios::badbit);
    }
};

Resources& resources() {
    static Resources* r = new Resources();  // lives to the end of the process
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Resources& res = resources();
    const Glib::ustring text(std::string(reinterpret_cast<const char*>(data), size));

    quillan::Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    try {
        tokenizer.tokenize(text, &res.abbreviations, tokens);
    } catch (const std::invalid_argument&) {
        if (text.validate())
            std::abort();  // valid text must never be refused
        return 0;
    }
    if (!text.validate())
        std::abort();  // invalid text must never be accepted

    quillan::SentenceDetector detector;
    std::vector<Glib::ustring> marked;
    detector.detect_sentence_boundaries(tokens, marked, res.lexicon, quillan::SEPARATORS);
    // The marked stream is the token stream with only "<s>" and "</s>" added
    // (the text itself may hold such tags, so match greedily in order).
    std::size_t kept = 0;
    for (const Glib::ustring& t : marked) {
        if (kept < tokens.size() && t.raw() == tokens[kept].raw())
            ++kept;
        else if (t.raw() != "<s>" && t.raw() != "</s>")
            std::abort();
    }
    if (kept != tokens.size())
        std::abort();

    quillan::NumberRecognizer recognizer;
    recognizer.set_lexicon(&res.lexicon);
    for (const Glib::ustring& t : tokens) {
        bool roman = false;
        bool arabic = false;
        recognizer.is_cardinal_number(t, "la", roman, arabic);
        recognizer.is_ordinal_number(t, "la");
    }
    return 0;
}
