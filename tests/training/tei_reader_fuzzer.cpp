// Arbitrary bytes as an annotated TEI document: the reader must report bad
// input, never crash, and hand out each sentence (and entry) exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

#include "lexicon/LexicalEntry.h"
#include "training/CrfTrainingTeiSaxParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quillan::LexicalEntry noun("rosa", "rosam", "Noun");
    static quillan::LexicalEntry verb("amo", "amat", "V");
    static const std::map<int, quillan::LexicalEntry*> ids = [] {
        noun.set_lemma_pos("NN");
        return std::map<int, quillan::LexicalEntry*>{{1, &noun}, {2, &verb}};
    }();
    quillan::CrfTrainingTeiSaxParser reader(nullptr, &ids);
    reader.parse_memory_raw(data, size);
    std::set<const void*> seen;
    for (auto* sentence : *reader.get_entry_representations()) {
        if (!seen.insert(sentence).second)
            std::abort();
        for (quillan::LexicalEntry* entry : *sentence) {
            if (!seen.insert(entry).second)
                std::abort();
            delete entry;
        }
        sentence->clear();
    }
    reader.clear_lexical_entries();
    return 0;
}
