// The tagging engine as the fold loops use it: loaded once for a whole run
// from the configuration of a language; between folds only its main CRF
// model changes.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "engine/QuillanParams.h"
#include "fold_tagger.h"

namespace quillan {

class Quillan;

class EngineFoldTagger : public FoldTagger {
public:
    EngineFoldTagger();
    ~EngineFoldTagger() override;

    // Reads the language's engine configuration (Quillan::read_config) and
    // loads the engine. The configured main CRF model may be missing or not
    // open: every fold trains and opens its own, so that is only noted on
    // `messages`. False, after a message, when the configuration cannot be
    // read or does not parse (naming the file and line) and when the engine
    // reports any other start-up problem (a lexicon, rules file, language
    // model ... that cannot be read), for folds tagged without it would score
    // a set-up nobody asked for.
    bool load(const std::string& language, std::ostream& messages);

    TaggingFeatureSettings feature_settings() const override;
    const Lexicon* lexicon() const override;
    bool reread(const std::string& model_filename) override;
    void tag_text_file(const std::string& filename, std::ostream& out) override;
    void tag_conll_file(const std::string& filename, std::ostream& out) override;

private:
    QuillanParams m_params;
    std::unique_ptr<Quillan> m_engine;
};

// Reads the engine configuration of `language` into `params`
// (Quillan::read_config); false, with a message naming the file (and the line
// where it does not parse), when it cannot be read, and naming the files
// looked for when there is none or the language is not a language code.
bool read_engine_config(const std::string& language, QuillanParams& params, std::ostream& messages);

// The lines of an engine's start-up problems (Quillan::get_init_error) that are
// not about its main CRF model `crf_model`, which a fold or a trial replaces
// anyway; "" when there are none.
std::string problems_beside_main_model(const std::string& init_error, const std::string& crf_model);

}  // namespace quillan
