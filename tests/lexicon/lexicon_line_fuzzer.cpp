// Every lexicon line reader on arbitrary bytes: no crash, no hang, and a Latin
// line written back reads as the same word form, lemma and part of speech.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "lexicon/LexicalEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    for (auto reader :
         {quillan::LatinLineReader::full, quillan::LatinLineReader::tagger, quillan::LatinLineReader::tagger_reduced}) {
        quillan::LexicalEntry entry;
        if (!entry.try_parse_latin(line, reader))
            continue;
        std::ostringstream written;
        entry.export_latin(written);
        std::string again = written.str();
        again.pop_back();  // the line end
        quillan::LexicalEntry reread;
        if (!reread.try_parse_latin(again, reader) || reread.get_word_form() != entry.get_word_form() ||
            reread.get_lemma() != entry.get_lemma() || reread.get_pos() != entry.get_pos())
            __builtin_trap();
    }

    quillan::EnglishLexicalEntry english;
    english.parse(line);
    (void)english.to_string();

    quillan::BaseLexicalEntry base;
    base.parse(line);
    try {
        base.parse_susanne(line);
    } catch (const std::invalid_argument&) {
    }
    quillan::OriginatingLexicalEntryRepresentation dictionary;
    try {
        dictionary.parse(line);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
