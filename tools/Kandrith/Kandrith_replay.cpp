// The preparation that the tagging engine gives a sentence before it consults
// its CRF model, replayed on the gathered training sentences: tag mapping,
// lexicon lookup, pattern rules, the outside lemmatizer and stemmer, and the
// choice of lemma, suffix and part of speech. The gold part of speech stays
// each token's label.
#include <string_view>

#include "Kandrith.h"
#include "features/crf_utils.h"
#include "lemmatizer/candidate_choice.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "lexicon/form_entries.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "text/Separators.h"
#include "util/common_utils.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// Compared as views: their sizes first, without a library call apiece.
bool is_markup_or_blank(std::string_view w) {
    using namespace std::string_view_literals;
    return w == "<p>"sv || w == "</p>"sv || w == "\n"sv || w == "\r"sv || w == " "sv || w == "-"sv || w == "|"sv ||
           w == "/"sv;
}

bool is_separator_text(const std::string& w) { return SEPARATORS.raw().find(w) != std::string::npos; }

// The entries the engine gives a token (append_form_entries).
void add_engine_entries(const Lexicon& lexicon, const std::string& word_form, WordFormContainer& token,
                        std::vector<BaseLexicalEntry*>& found) {
    found.clear();
    append_form_entries(lexicon, word_form, found);
    for (BaseLexicalEntry* entry : found)
        token.push_back_referred_lexical_entry(entry);
}

// Maps the corpus tags of a sentence and gives its tokens their entries, as
// the engine looks tokens up, so that the features read the same entries in
// training and in tagging.
void map_and_look_up(Kandrith::Sentence& sentence, const std::map<std::string, std::string>& tag_map,
                     const Lexicon& lexicon) {
    std::vector<BaseLexicalEntry*> found;
    for (LexicalEntry* token : sentence) {
        if (!tag_map.empty()) {
            auto mapped = tag_map.find(token->get_pos());
            if (mapped != tag_map.end())
                token->set_pos(mapped->second);
        }
        const std::string w = token->get_word_form();
        if (!is_markup_or_blank(w) && !(!w.empty() && w[0] == '<'))
            add_engine_entries(lexicon, w, *token, found);
    }
}

}  // namespace

// The words of a run for the lemmatizer and the stemmer, and the tokens their
// answers go to; the per-part-of-speech groups are released however the run
// ends.
struct Kandrith::LemmatizerWords {
    std::set<std::string> stemmer_words;
    ContainerMap word_to_token;
    PosWordForms word_forms;
    PosContainers containers;
    std::set<std::string> all_pos_words;

    LemmatizerWords() = default;
    LemmatizerWords(const LemmatizerWords&) = delete;
    LemmatizerWords& operator=(const LemmatizerWords&) = delete;
    ~LemmatizerWords() {
        free_pos_wf_to_hash(word_forms);
        free_wfc_hash(containers);
    }

    // A word the lexicon does not know, for the lemmatizer run over all
    // parts of speech or under its token's own.
    void add_unknown(const std::string& w, const std::string& pos, LexicalEntry* token, bool all_pos) {
        stemmer_words.insert(w);
        word_to_token.emplace(w, token);
        if (all_pos)
            all_pos_words.insert(w);
        else
            add_under_pos(w, pos, token);
    }

    // A known word whose entries leave the lemma open.
    void add_ambiguous(const std::string& w, const std::string& pos, LexicalEntry* token, bool all_pos) {
        if (all_pos) {
            all_pos_words.insert(w);
            word_to_token.emplace(w, token);
        } else {
            add_under_pos(w, pos, token);
        }
        stemmer_words.insert(w);
    }

    // Into the groups of the token's part of speech, unless that is a
    // punctuation tag.
    void add_under_pos(const std::string& w, const std::string& pos, LexicalEntry* token) {
        if (is_punctuation_tag(pos))
            return;
        add_pos_wf_to_hash(word_forms, pos, w);
        add_pos_wf_to_wfc(containers, pos, w, token);
    }
};

void Kandrith::load_language_model(const KandrithParams& params) {
    if (params.ngram_model_lexicon_filename.empty() || params.ngram_model_filename.empty())
        return;
    const auto files = std::make_pair(params.ngram_model_lexicon_filename, params.ngram_model_filename);
    if (m_plm && m_language_model_files == files)
        return;
    if (m_pmain_cat != nullptr)
        m_pmain_cat->info("ngram model lexicon filename: " + params.ngram_model_lexicon_filename);
    auto vocab = std::make_unique<lm::Vocab>();
    vocab->unkIsWord() = true;
    if (!vocab->read(params.ngram_model_lexicon_filename))
        throw TrainingSetError(TrainingSetError::Kind::input,
                               "cannot read the language-model vocabulary " + params.ngram_model_lexicon_filename +
                                   ": " + vocab->error());
    if (m_pmain_cat != nullptr)
        m_pmain_cat->info("ngram model filename: " + params.ngram_model_filename);
    auto model = std::make_unique<lm::Ngram>(*vocab, 0);
    if (!model->read(params.ngram_model_filename))
        throw TrainingSetError(TrainingSetError::Kind::input,
                               "cannot read the language model " + params.ngram_model_filename + ": " +
                                   model->error());
    m_plm.reset();
    m_pvocab = std::move(vocab);
    m_plm = std::move(model);
    m_language_model_files = files;
}

void Kandrith::load_rules(const std::string& filename) {
    if (filename.empty() || m_rule_files.count(filename) != 0)
        return;
    xmlpp::DomParser parser;
    try {
        parse_safe_xml_file(parser, filename);
    } catch (const xmlpp::exception& e) {
        throw TrainingSetError(TrainingSetError::Kind::input,
                               "the rules file " + filename + " does not parse: " + xml_error_text(e.what()));
    }
    xmlpp::Document* document = parser.get_document();
    if (document == nullptr || document->get_root_node() == nullptr)
        throw TrainingSetError(TrainingSetError::Kind::input, "the rules file " + filename + " holds no rules");
    m_rule_files.insert(filename);
    try {
        m_tagger_rules.parse(document->get_root_node());
    } catch (const std::exception& e) {
        std::cerr << "error occurred during intialization" << std::endl << e.what() << std::endl;
    }
}

void Kandrith::replay(const KandrithParams& params, SentenceList& sentences) {
    static const Lexicon empty_lexicon;
    const Lexicon& lexicon = m_pmap_lexicon != nullptr ? *m_pmap_lexicon : empty_lexicon;
    log4cpp::Category* log = m_pmain_cat;

    std::map<std::string, std::string> tag_map;
    parse_map(params.pos_mapping, tag_map);
    load_rules(params.rule_filename);
    prepare_sentences(tag_map, lexicon, sentences);

    if (log != nullptr) {
        log->info(std::string("lemmatizer mode all pos: ") + (params.all_pos ? "true" : "false"));
        log->info(std::string("use lemmatizer: ") + (params.use_lemmatizer ? "true" : "false"));
    }

    LemmatizerWords words;
    gather_lemmatizer_words(params, lexicon, sentences, words);
    run_lemmatizer_and_stemmer(params, words);

    // Lemma choice: only where the engine makes one, so that the lemmatizer
    // selectors read values in training exactly when they do in tagging.
    if (params.lemma_model.empty() || !params.use_lemmatizer)
        return;
    choose_lemmas(params, sentences);
}

void Kandrith::prepare_sentences(const std::map<std::string, std::string>& tag_map, const Lexicon& lexicon,
                                 SentenceList& sentences) {
    TokenRun run;
    std::string rule_lemma;
    std::set<std::string> rule_names;
    for (Sentence* sentence : sentences) {
        map_and_look_up(*sentence, tag_map, lexicon);
        if (sentence->empty() || m_tagger_rules.size() == 0)
            continue;
        run.assign(sentence->begin(), sentence->end());
        for (int i = 0; i < static_cast<int>(run.size()); ++i) {
            rule_names.clear();
            const std::string pos = m_tagger_rules.apply_rules(&run, i, rule_lemma, rule_names);
            for (const std::string& name : rule_names)
                run[static_cast<std::size_t>(i)]->add_rule(name);
            if (!pos.empty())
                run[static_cast<std::size_t>(i)]->set_rule_pos(pos);
        }
    }
}

void Kandrith::gather_lemmatizer_words(const KandrithParams& params, const Lexicon& lexicon,
                                       const SentenceList& sentences, LemmatizerWords& words) const {
    log4cpp::Category* log = m_pmain_cat;
    const bool with_lemma_model = !params.lemma_model.empty();
    std::vector<BaseLexicalEntry*> found;
    std::set<std::string> lemmas;
    for (Sentence* sentence : sentences) {
        for (LexicalEntry* token : *sentence) {
            const std::string w = token->get_word_form();
            // The tokens, and the forms of them, that tagging hands to the
            // outside programs (the engine's lexicon pass).
            if (!is_lookup_token(w))
                continue;
            found.clear();
            append_form_entries(lexicon, w, found);
            if (found.empty() && is_overlong_word(w))
                continue;
            const std::string pos = token->get_pos();
            // The entries found here are those the token holds already, and
            // those tagging decides on.
            const FormLemmatizing decision = form_lemmatizing(found, with_lemma_model);
            if (decision == FormLemmatizing::unknown) {
                words.add_unknown(w, pos, token, params.all_pos);
                continue;
            }
            if (log != nullptr && log->isDebugEnabled()) {
                lemmas.clear();
                for (BaseLexicalEntry* entry : found)
                    lemmas.insert(entry->get_lemma());
                log->debug("lemmas: ");
                for (const std::string& lemma : lemmas)
                    log->debug(lemma);
            }
            if (decision == FormLemmatizing::ambiguous)
                words.add_ambiguous(w, pos, token, params.all_pos);
            else if (decision == FormLemmatizing::open_class)
                words.stemmer_words.insert(w);
        }
    }
}

void Kandrith::run_lemmatizer_and_stemmer(const KandrithParams& params, LemmatizerWords& words) {
    log4cpp::Category* log = m_pmain_cat;
    if (params.use_lemmatizer) {
        if (log != nullptr)
            log->info("call lemmatizer");
        if (params.all_pos) {
            call_lemmatizer_all_pos(params.temp_directory, log, words.all_pos_words, params.lemmatizer_path,
                                    params.lemma_model, params.lemma_segmentation_model, words.word_to_token,
                                    &m_map_lemmatizer, lemmatizer_parts_of_speech(), m_lemmatizer_map_changed, &m_lemmatizer_runs);
        } else {
            call_lemmatizer_pos(params.temp_directory, log, words.word_forms, params.lemmatizer_path,
                                params.lemma_model, params.lemma_segmentation_model, words.containers,
                                &m_map_lemmatizer, m_lemmatizer_map_changed, &m_lemmatizer_runs);
        }
    }
    if (log != nullptr)
        log->info("call stemmer");
    if (!params.stemming_model_filename.empty())
        call_stemmer(params.temp_directory, log, words.stemmer_words, m_stemmer, params.stemming_model_filename,
                     words.word_to_token);
    if (log != nullptr)
        log->debug("done");
}

void Kandrith::choose_lemmas(const KandrithParams& params, SentenceList& sentences) const {
    log4cpp::Category* log = m_pmain_cat;
    const std::vector<std::string> no_previous_lemmas;
    const bool trace = log != nullptr && log->isDebugEnabled();
    std::set<std::string> lemmas;
    for (Sentence* sentence : sentences) {
        for (LexicalEntry* token : *sentence) {
            const std::string w = token->get_word_form();
            if (is_separator_text(w) || w == "<s>" || w == "</s>" || is_markup_or_blank(w))
                continue;
            std::vector<BaseLexicalEntry*>& entries = *token->get_referred_lexical_entries();
            lemmas.clear();
            for (BaseLexicalEntry* entry : entries)
                lemmas.insert(entry->get_lemma());
            const std::string best_lemma =
                select_lemma(no_previous_lemmas, lemmas, token->begin_predicted_lemmas(),
                             token->end_predicted_lemmas(), m_pvocab.get(), m_plm.get(), params.language, log);
            const std::string best_suffix = get_suffix(Glib::ustring(best_lemma), Glib::ustring(w)).raw();
            const std::string best_pos = get_pos(entries, best_lemma);
            // One line per token: diagnostics, kept out of the INFO log.
            if (trace) {
                log->debug("word form: " + w);
                log->debug("best lemma found: " + best_lemma);
                log->debug("best suffix: " + best_suffix);
                log->debug("best pos: " + best_pos);
            }
            token->set_best_lemma(best_lemma);
            token->set_best_suffix(best_suffix);
            token->set_best_pos(best_pos);
        }
    }
}

}  // namespace quillan
