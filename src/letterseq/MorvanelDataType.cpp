/*
 * Frees, when a record dies, the inner maps that its bigram, trigram and tetragram tables hold by
 * raw pointer.
 */
#include "letterseq/MorvanelDataType.h"

#include "letterseq/letter_score_table.h"

namespace quillan {

namespace {

template <typename Map>
void delete_inner_maps(Map& map) {
    for (auto& entry : map)
        delete entry.second;
    map.clear();
}

// Chosen over the template for the vmap tables, whose entries are reached by key.
void delete_inner_maps(MorvanelDataType::NgramMap& map) {
    for (gunichar key : map.keys()) {
        auto it = map.find(key);
        if (it != map.end())
            delete it->second;
    }
}

}  // namespace

MorvanelDataType::MorvanelDataType()
    : map_trigrams(NGRAM_BUCKETS, gunichar_hash_function),
      map_tetragrams(NGRAM_BUCKETS, gunichar_hash_function) {}

// Defined here because the unique_ptr in score_table can delete a LetterScoreTable only where that
// type is complete.
MorvanelDataType::~MorvanelDataType() {
    delete_inner_maps(map_bigrams);
    delete_inner_maps(map_trigrams);
    delete_inner_maps(map_tetragrams);
    delete_inner_maps(map_train_bigrams);
    delete_inner_maps(map_train_trigrams);
    delete_inner_maps(map_train_tetragrams);
}

}  // namespace quillan
