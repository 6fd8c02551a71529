// The tokens the evaluation readers create for one document, freed with it:
// the evaluation programs compare one document at a time, so no token outlives
// its comparison.
#pragma once

#include <vector>

#include "lexicon/LexicalEntry.h"

namespace quillan {

struct OwnedEntries {
    std::vector<LexicalEntry*> entries;

    OwnedEntries() = default;
    OwnedEntries(const OwnedEntries&) = delete;
    OwnedEntries& operator=(const OwnedEntries&) = delete;
    ~OwnedEntries() {
        for (LexicalEntry* entry : entries)
            delete entry;
    }
};

}  // namespace quillan
