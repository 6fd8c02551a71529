/*
 * Adapts the tagging engine to the interface of the fold loops. A successful load comes first,
 * since the methods that reach the engine use its pointer without a test. After that each fold
 * hands its newly trained model to reread and then tags its files. The configuration record read
 * by load is kept, so that the folds can train with the features the engine was started with.
 */
#include "engine_fold_tagger.h"

#include <libconfig.h++>

#include <sstream>
#include <stdexcept>

#include "engine/Quillan.h"
#include "util/config_file.h"

namespace quillan {

bool read_engine_config(const std::string& language, QuillanParams& params, std::ostream& messages) {
    try {
        // The engine takes its resources from the file alone.
        const LanguageConfig config = find_language_config(language);
        if (!config.found()) {
            messages << config.not_found_message() << '\n';
            return false;
        }
        Quillan::read_config(language, params);
    } catch (const std::invalid_argument& e) {
        messages << e.what() << '\n';
        return false;
    } catch (const libconfig::ParseException& e) {
        // getFile() may give null, which must not be turned into a string; the message then names
        // the language instead.
        messages << config_parse_error_text(e.getFile() ? e.getFile() : "of the language \"" + language + "\"", e)
                 << '\n';
        return false;
    } catch (const libconfig::FileIOException&) {
        // This exception carries no file name, so the language has to identify the file.
        messages << "the engine's configuration file for \"" << language << "\" cannot be read\n";
        return false;
    }
    return true;
}

std::string problems_beside_main_model(const std::string& init_error, const std::string& crf_model) {
    std::istringstream problems(init_error);
    std::string others;
    // The text holds one problem a line. With crf_model "a.model", the line "cannot open the CRF
    // model: a.model" is dropped, while the same complaint about "b.model" is kept.
    for (std::string line; std::getline(problems, line);) {
        // The engine names the model's file in what it says about it.
        const bool about_main_model =
            line.rfind("no CRF model is configured", 0) == 0 ||
            (line.rfind("cannot open the CRF model: ", 0) == 0 && !crf_model.empty() &&
             line.find(crf_model) != std::string::npos);
        // The line break goes between kept lines only, so an empty result means that no other
        // problem was reported.
        if (!about_main_model)
            others += (others.empty() ? "" : "\n") + line;
    }
    return others;
}

EngineFoldTagger::EngineFoldTagger() = default;

// Defined here, where Quillan is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
EngineFoldTagger::~EngineFoldTagger() = default;

bool EngineFoldTagger::load(const std::string& language, std::ostream& messages) {
    if (!read_engine_config(language, m_params, messages))
        return false;
    m_engine = std::make_unique<Quillan>();
    try {
        // A false result is not yet a failure, since the missing main model alone can cause it;
        // the error text below decides.
        if (m_engine->init(m_params))
            return true;
    } catch (const std::exception& e) {
        // A resource file that does not parse.
        messages << "the tagging engine did not start: " << e.what() << '\n';
        return false;
    }
    const std::string others = problems_beside_main_model(m_engine->get_init_error(), m_params.crf_model);
    if (!others.empty()) {
        messages << "the tagging engine did not start: " << others << '\n';
        return false;
    }
    messages << "the configured main model is not used, each fold trains its own: " << m_engine->get_init_error()
             << '\n';
    return true;
}

TaggingFeatureSettings EngineFoldTagger::feature_settings() const {
    return {m_params.features, m_params.selectors, m_params.spos_mapping};
}

// The engine keeps ownership, so the pointer must not be used after this object is gone or loaded
// again.
const Lexicon* EngineFoldTagger::lexicon() const { return m_engine->get_lexicon(); }

bool EngineFoldTagger::reread(const std::string& model_filename) { return m_engine->reread(model_filename); }

void EngineFoldTagger::tag_text_file(const std::string& filename, std::ostream& out) {
    m_engine->tag_file(filename, out, true, {}, {});
}

void EngineFoldTagger::tag_conll_file(const std::string& filename, std::ostream& out) {
    m_engine->tag_conll_file(filename, out, true);
}

}  // namespace quillan
