// What the fold loops of the cross-validation programs ask of the tagging
// engine. The programs use the engine itself (engine_fold_tagger.h); the
// interface keeps the fold loops apart from how the engine is loaded.
#pragma once

#include <ostream>
#include <string>

#include "lexicon/Lexicon.h"

namespace quillan {

// The settings under which the engine makes the attributes of its CRF items:
// every fold's training file must be written with the same ones, or the
// models see at tagging time attributes other than those they learnt.
struct TaggingFeatureSettings {
    std::string features;     // CRF feature names, comma-separated
    std::string selectors;    // selector names, comma-separated
    std::string pos_mapping;  // "TAG:NEW,..." applied to the tags read
};

class FoldTagger {
public:
    virtual ~FoldTagger() = default;

    virtual TaggingFeatureSettings feature_settings() const = 0;
    // The lexicon lent to the training-set creator for the whole run (it
    // stays the tagger's); null when the creator is to read its own.
    virtual const Lexicon* lexicon() const = 0;
    // Replaces the main CRF model by `model_filename`; true when it opened.
    virtual bool reread(const std::string& model_filename) = 0;
    // Tags a plain-text file and writes the TEI result to `out`. Throws what
    // the engine throws.
    virtual void tag_text_file(const std::string& filename, std::ostream& out) = 0;
    // Tags a CoNLL file and writes the CoNLL result to `out`. Throws what the
    // engine throws.
    virtual void tag_conll_file(const std::string& filename, std::ostream& out) = 0;
};

}  // namespace quillan
