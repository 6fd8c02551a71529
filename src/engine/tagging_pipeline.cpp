// The road of a request: text -> token stream -> sentence groups of
// containers -> (OCR correction) -> tagging iterations (lexicon, stemmer,
// lemmatizer, CRF items, labels, result records) -> written result.
#include <glib.h>
#include <log4cpp/Category.hh>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "engine/Quillan.h"
#include "engine/engine_names.h"
#include "engine/tagging_request.h"
#include "engine/xml_region.h"
#include "features/CrfFeatureSet.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "text/NumberRecognizer.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"
#include "text/enclitics.h"
#include "text/utf8_input.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

using engine_detail::is_overlong_word;
using engine_detail::is_white_space_token;
using engine_detail::passes_choice_filter;
using engine_detail::passes_lookup_filter;

}  // namespace

// Picks the word forms worth sending to the OCR corrector and hands over to correct_ocr. The form
// read is stored as the original before that call, because correct_ocr overwrites the container's
// form and build_results still has to report what the input held.
void Quillan::prepare_ocr(Request& r) {
    r.word_forms_changed = true;
    NumberRecognizer number_recognizer;
    number_recognizer.set_lexicon(&m_map_lexicon);
    for (WordFormContainer* c : r.token_list) {
        const std::string w = c->get_word_form();
        c->set_original_wordform(w);
        r.map_wfc.emplace(w, c);
        bool roman = false;
        bool arabic = false;
        // The tests run from left to right and stop at the first that fails, so an overlong form
        // reaches neither the number recognizer nor the lexicon. Length is counted in characters,
        // not bytes: "æ" takes two bytes but counts as 1, and is left out.
        if (!is_overlong_word(w) && g_utf8_strlen(w.data(), static_cast<gssize>(w.size())) >= 2 &&
            !number_recognizer.is_cardinal_number(Glib::ustring(w), "LA", roman, arabic) &&
            m_map_lexicon.count(w) == 0)
            r.word_forms_ocr.insert(w);
    }
    correct_ocr(r);
}

// Makes one container for each stream token, so token_list[i] and item_of_token[i] belong to
// tokens[i]. Tokens that a model can label also join the current sentence group and get a running
// item number; the rest keep -1. For "<s>", "Arma", ",", "</s>" the numbers are -1, 0, 1, -1 and
// item_count is 2.
void Quillan::group_sentences(Request& r) {
    const Glib::ustring* tokens = r.stream;
    const std::size_t n = r.stream_size;
    r.containers.reserve(n);
    r.token_list.reserve(n);
    r.item_of_token.assign(n, -1);
    std::vector<WordFormContainer*>* group = nullptr;
    // A chunk that goes on with a sentence cut before it is a group from its
    // start (its first token opens one anyway when it begins with '<').
    if (n > 0 && r.in_group && !(!tokens[0].empty() && tokens[0].raw()[0] == '<'))
        group = r.open_group();
    int entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& t = tokens[i].raw();
        std::unique_ptr<WordFormContainer> container;
        // A leading '<' opens a new group, for closing tags as well as opening ones, and the tag
        // itself gets no item. Until a group is open, tokens get plain containers and no item.
        if (!t.empty() && t[0] == '<') {
            group = r.open_group();
        } else if (group != nullptr && !t.empty()) {
            // The single test works on characters, so a dash of three bytes is still one character
            // and ends up as "$(". A token of several characters is entered as a word whatever it
            // holds: "..." takes the first branch, not the one for ".".
            const gunichar first = g_utf8_get_char(t.data());
            const bool single = g_utf8_next_char(t.data()) == t.data() + t.size();
            if (!single || g_unichar_isalnum(first))
                container = std::make_unique<LexicalEntry>("", t, "");
            else if (t == ",")
                container = std::make_unique<LexicalEntry>(",", ",", "$,");
            else if (t == ".")
                container = std::make_unique<LexicalEntry>(".", ".", "$.");
            else if (!is_white_space_token(t))
                container = std::make_unique<LexicalEntry>(t, t, "$(");
        }
        if (container) {
            // The group gets a raw pointer while r.containers becomes the owner below; moving the
            // unique_ptr leaves the object where it is, so the pointer stays good as long as
            // r.containers keeps it. Item numbers run on across groups, because build_results uses
            // them as indexes into r.labels.
            group->push_back(container.get());
            r.item_of_token[i] = entries++;
        } else {
            container = std::make_unique<WordFormContainer>(t);
        }
        r.token_list.push_back(container.get());
        r.containers.push_back(std::move(container));
    }
    r.item_count = entries;
}

// Runs the corrector over the collected forms, then walks the tokens in order and lets the
// language model choose among the predicted forms. Each choice goes into the history, so an
// earlier correction influences the later ones of the same sentence.
void Quillan::correct_ocr(Request& r) {
    // The handle returned by access() is a temporary that lives until the end of this statement,
    // so the cache pointer is good for this call and must not be kept.
    call_ocr(m_temp_directory, m_pmain_cat, r.word_forms_ocr, m_ocr_corrector_path, m_ocr_model, m_ocr_seg_model,
             r.map_wfc, &*m_map_ocr.access(), r.modified);
    WordHistory history(m_pvocab_wf.get(), m_plm_wf.get(), debug_enabled());
    for (WordFormContainer* c : r.token_list) {
        // A copy is needed here: the container's form may be replaced further down, while the
        // history test still asks about the form as it was read.
        const std::string w = c->get_word_form();
        if (w == "<s>")
            history.clear();
        std::string choice;
        const WordFormContainer& cc = *c;
        if (passes_choice_filter(w) && cc.begin_predicted_ocr_wf() != cc.end_predicted_ocr_wf()) {
            choice = select_ocr_wf(history, m_map_lexicon, cc.begin_predicted_ocr_wf(), cc.end_predicted_ocr_wf(),
                                   m_pvocab_wf.get(), m_plm_wf.get(), m_current_language, m_ocr_rank, m_pmain_cat);
            if (debug_enabled())
                m_pmain_cat->debug("best wf found: " + choice);
            c->set_word_form(choice);
        }
        // Tags, line ends and spaces stay out of the history, so the model sees neighbouring words
        // as neighbours. Where no choice was made, the form as read stands in.
        if (!w.empty() && w[0] != '<' && w != "\n" && w != "\r" && w != " ")
            history.push_back(choice.empty() ? w : choice);
    }
}

// Sets a request up for one tagging iteration. The order matters: lexicon_pass collects the forms
// that the stemmer and the lemmatizer are then given, and the lemmatizer step ends by choosing a
// lemma from what the containers hold. The stemmer runs in iteration 0 only.
void Quillan::prepare_iteration(int iteration, Request& r, CrfFeatureSet& features,
                                const LemmatizerOutputs* read_ahead) {
    features.recycle(r.items);
    r.constraints.clear();

    lexicon_pass(iteration, r);
    if (iteration == 0) {
        m_pmain_cat->info("call stemmer");
        if (!m_stemming_model_filename.empty())
            call_stemmer(m_temp_directory, m_pmain_cat, r.word_forms_stemmer, m_stemmer, m_stemming_model_filename,
                         r.map_wfc);
        m_pmain_cat->info("end stemmer");
    }
    run_lemmatizer(iteration, r, read_ahead);
}

// Marks the containers, builds the CRF items from the sentence groups and sends them to the main
// model's stream. It needs the groups from group_sentences and the state left by
// prepare_iteration.
void Quillan::push_items(int iteration, Request& r, const Request* before, const Request* after,
                         CrfFeatureSet& features, CRFSuite::TaggerStream& stream) {
    std::string scratch;
    // Both captures are references to things that live outside the lambda, so it must not be kept
    // beyond this call.
    auto word_form = [&r, &scratch](std::size_t i) -> const std::string& { return r.word_form(i, scratch); };
    if (before == nullptr && after == nullptr) {
        mark_containers(r.token_list, word_form, &r.token_list, 0);
    } else {
        // The rules read past the chunk's own tokens, as over the whole request.
        std::vector<WordFormContainer*> around;
        if (before != nullptr)
            around.insert(around.end(), before->token_list.begin(), before->token_list.end());
        // The offset is the place of this chunk's first token in the joined list. With 3 tokens
        // before, 5 here and 2 after, the list holds 10 pointers and token 0 of this chunk is
        // around[3]. Either neighbour may be null.
        const std::size_t offset = around.size();
        around.insert(around.end(), r.token_list.begin(), r.token_list.end());
        if (after != nullptr)
            around.insert(around.end(), after->token_list.begin(), after->token_list.end());
        mark_containers(r.token_list, word_form, &around, offset);
    }
    create_crf_sequence_for_sentences(features, r.items, r.groups, r.constraints);

    if (debug_enabled()) {
        std::ostringstream os;
        os << "size: " << r.token_list.size() << "\n";
        for (const auto& constraint : r.constraints)
            os << constraint.first << ":"
               << convert_list_to_string(constraint.second.begin(), constraint.second.end(), ",") << "\n";
        m_pmain_cat->debug(os.str());
        std::ostringstream items;
        display_item_sequence(r.items, items);
        m_pmain_cat->debug("crf sequence: " + items.str());
    }
    // With an attribute space the strings are turned into ids once, here. The ids stay in
    // r.attribute_ids because push_morphology_items uses them again for the category models, so
    // they must keep matching r.items until then.
    if (const CRFSuite::AttributeSpace* space = attribute_space(iteration)) {
        space->find(r.items, r.attribute_ids, r.attribute_room);
        stream.push(r.items, r.attribute_ids);
    } else {
        stream.push(r.items);
    }
}

// Looks each token up in the lexicon. Iteration 0 links the entries found to the container and
// collects forms without a part of speech; later iterations file forms under the part of speech
// that build_results predicted in the iteration before.
void Quillan::lexicon_pass(int iteration, Request& r) {
    // The word sets and maps below only feed the outside programs.
    const bool lemmatizer = !m_lemma_model.empty();
    const bool bookkeeping = lemmatizer || !m_stemming_model_filename.empty();
    // With neither a lemmatizer nor a stemmer model a later iteration has nothing to collect, and
    // the entries linked in iteration 0 still stand.
    if (iteration > 0 && !bookkeeping)
        return;
    const bool debug = debug_enabled();
    std::vector<BaseLexicalEntry*> entries;
    std::set<std::string> lemmas;
    std::string scratch;
    for (std::size_t k = 0; k < r.token_list.size(); ++k) {
        WordFormContainer* c = r.token_list[k];
        // This comes before the filters so that every token loses its old predictions; otherwise
        // choose_lemma could pick from those of an earlier iteration.
        c->remove_predicted_lemmas();
        const std::string& w = r.word_form(k, scratch);
        if (!passes_lookup_filter(w))
            continue;
        entries.clear();
        getLexicalEntriesFromLexicon(w, entries);
        if (entries.empty() && is_overlong_word(w))
            continue;  // nothing for the outside programs
        const FormLemmatizing decision = form_lemmatizing(entries, lemmatizer);
        if (decision == FormLemmatizing::unknown) {
            // In iteration 0 an unknown form is collected for all parts of speech. From iteration
            // 1 on only the predicted one is asked for: a form tagged "NN" is filed under "NN"
            // alone, and one tagged "XY" is not filed.
            if (iteration == 0) {
                r.word_forms.insert(w);
                r.word_forms_stemmer.insert(w);
                r.map_wfc.emplace(w, c);
            } else {
                const std::string p = c->get_em_predicted_pos();
                if (p != "XY") {
                    add_pos_wf_to_hash(r.map_word_forms_pos, p, w);
                    add_pos_wf_to_wfc(r.map_wfc_pos, p, w, c);
                }
            }
            continue;
        }
        // Linking is limited to iteration 0 because the entries stay with the container; doing it
        // again would append the same ones a second time.
        if (iteration == 0 && !entries.empty()) {
            c->get_referred_lexical_entries()->reserve(entries.size());
            for (BaseLexicalEntry* e : entries)
                c->push_back_referred_lexical_entry(e);
        }
        if (debug) {
            lemmas.clear();
            for (BaseLexicalEntry* e : entries)
                lemmas.insert(e->get_lemma());
            m_pmain_cat->debug("lemmas: ");
            for (const std::string& lemma : lemmas)
                m_pmain_cat->debug(lemma);
        }
        if (!bookkeeping)
            continue;
        if (iteration == 0 && decision == FormLemmatizing::ambiguous) {
            r.word_forms.insert(w);
            r.word_forms_stemmer.insert(w);
        }
        // An open-class form that is not ambiguous goes to the stemmer in iteration 0 but not into
        // r.word_forms, so the lemmatizer call for all parts of speech does not get it from this
        // token. It is filed for the lemmatizer from iteration 1 on, once a part of speech has
        // been predicted.
        const bool open_class = has_open_class_entry(decision);
        if (open_class) {
            if (iteration == 0) {
                r.map_wfc.emplace(w, c);
                r.word_forms_stemmer.insert(w);
            } else {
                const std::string p = c->get_em_predicted_pos();
                if (debug)
                    m_pmain_cat->debug("predicted pos: " + p);
                if (p != "XY") {
                    add_pos_wf_to_hash(r.map_word_forms_pos, p, w);
                    add_pos_wf_to_wfc(r.map_wfc_pos, p, w, c);
                }
            }
        }
    }
}

// Iteration 0 asks for the collected forms under all of the lemmatizer's parts of speech, later
// iterations only for the predicted pairs. The lemma choice at the end runs in either case, even
// when m_use_without_crf_model skips the first call.
void Quillan::run_lemmatizer(int iteration, Request& r, const LemmatizerOutputs* read_ahead) {
    m_pmain_cat->info("start lemmatizer");
    if (lemmatizer_on(r)) {
        if (iteration == 0) {
            if (!m_use_without_crf_model) {
                // The handle is held over both the call and the note of use, so both work on the
                // same cache access, and it is released before the lemmas are chosen.
                const auto cache = m_map_lemmatizer.access();
                call_lemmatizer_all_pos(m_temp_directory, m_pmain_cat, r.word_forms, m_lemmatizer_path, m_lemma_model,
                                        m_lemma_seg_model, r.map_wfc, &*cache, lemmatizer_parts_of_speech(),
                                        r.modified, nullptr, read_ahead);
                note_lemmatizer_cache_use(*cache, r.word_forms, {});
            }
        } else {
            const auto cache = m_map_lemmatizer.access();
            call_lemmatizer_pos(m_temp_directory, m_pmain_cat, r.map_word_forms_pos, m_lemmatizer_path, m_lemma_model,
                                m_lemma_seg_model, r.map_wfc_pos, &*cache, r.modified);
            note_lemmatizer_cache_use(*cache, {}, r.map_word_forms_pos);
        }
        std::set<std::string> lexicon_lemmas;
        for (WordFormContainer* c : r.token_list)
            choose_lemma(*c, lexicon_lemmas);
    }
    m_pmain_cat->info("end lemmatizer");
}

// Marks as used the cache keys that belong to the forms just asked for. Keys are lower case, so
// "Arma" and "arma" mark the same one. A form without a part of speech is marked under each of
// them: 2 forms and 3 parts of speech give 6 marks.
void Quillan::note_lemmatizer_cache_use(LemmatizerCache& cache, const std::set<std::string>& all_pos_forms,
                                        const PosWordForms& pos_forms) const {
    for (const std::string& form : all_pos_forms) {
        const std::string key = convert_lowercase(form);
        for (const std::string& pos : lemmatizer_parts_of_speech())
            cache.use(pos, key);
    }
    for (const auto& [pos, forms] : pos_forms) {
        // The form set is held by pointer and may be null, in which case that part of speech is
        // passed over.
        if (forms)
            for (const std::string& form : *forms)
                cache.use(pos, convert_lowercase(form));
    }
}

// The flag is only ever raised here, so a change noted earlier by the lemmatizer call is kept when
// enforce() returns 0.
void Quillan::bound_lemmatizer_cache(LemmatizerCache& cache, bool& modified) const {
    if (cache.enforce() > 0)
        modified = true;
}

// An empty directory setting turns the export off.
void Quillan::save_lemmatizer_cache() const {
    if (!m_tagger_params.lemmatizer_hashdirectory.empty())
        export_lemmatizer_map(*m_map_lemmatizer.access(), m_tagger_params.lemmatizer_hashdirectory, m_pmain_cat);
}

// Chooses one lemma from those of the linked lexicon entries and those predicted by the outside
// programs, then derives the suffix and the part of speech from it. Tokens that fail the filter
// keep what they had. build_results reads the chosen lemma later.
void Quillan::choose_lemma(WordFormContainer& c, std::set<std::string>& lexicon_lemmas) {
    const std::string w = c.get_word_form();
    if (!passes_choice_filter(w))
        return;
    // The history of the language model's choice: emptied at each sentence
    // start and otherwise left empty, as the lemma models are unigram models.
    static const std::vector<std::string> previous_lemmas;
    // The set is shared by all calls of one run to save allocations, so without this the lemmas of
    // the previous word would count as candidates for this one.
    lexicon_lemmas.clear();
    std::vector<BaseLexicalEntry*>& referred = *c.get_referred_lexical_entries();
    for (BaseLexicalEntry* e : referred)
        lexicon_lemmas.insert(e->get_lemma());
    const WordFormContainer& cc = c;
    const std::string best = select_lemma(previous_lemmas, lexicon_lemmas, cc.begin_predicted_lemmas(),
                                          cc.end_predicted_lemmas(), m_pvocab.get(), m_plm.get(), m_current_language,
                                          m_pmain_cat);
    const std::string suffix = get_suffix(Glib::ustring(best), Glib::ustring(w)).raw();
    if (debug_enabled()) {
        m_pmain_cat->debug("best lemma found: " + best);
        m_pmain_cat->debug("best suffix: " + suffix);
    }
    c.set_best_lemma(best);
    c.set_best_suffix(suffix);
    c.set_best_pos(get_pos(referred, best));
}

// Fills one result record for each token, in token order, from the CRF labels, the lexicon entries
// and the chosen lemma. With several iterations it must run before the next prepare_iteration,
// which reads the part of speech stored at the end of the loop.
void Quillan::build_results(int iteration, Request& r, TaggingRun& run) {
    const std::size_t n = r.token_list.size();
    // The storage grows but does not shrink, and it must have its full size before the loop, since
    // r.wtags collects pointers into it. With 500 records from before and 300 tokens now, the last
    // 200 are left alone and not listed.
    if (r.wtag_storage.size() < n)
        r.wtag_storage.resize(n);
    r.wtags.clear();

    const bool debug = debug_enabled();
    const bool ignore_lexicon = m_tagger_params.ignore_lexicon;
    const bool ocr = m_ocr_on;
    // Each iteration has its own carry, and the references below write straight into it. That lets
    // a sentence cut between two chunks go on with its id, word number and lemma history.
    ResultCarry& carry = run.carry[static_cast<std::size_t>(iteration)];
    // Sentence numbers run through the request in every iteration, each
    // iteration's after the earlier ones' (when the request's count is known).
    const long iteration_base =
        run.first_sentence_index + (run.total_sentences >= 0 ? iteration * run.total_sentences : 0);
    std::string& sentence_id = carry.sentence_id;  // carried from a sentence start to the records after it
    int& word_number = carry.word_number;
    bool& sentence_beginning = carry.sentence_beginning;
    WordHistory& sentence_lemmas = carry.sentence_lemmas;
    const std::vector<Glib::ustring>* pgold_standard_lemmas = run.gold_lemmas;
    const std::vector<Glib::ustring>* pgold_standard_pos = run.gold_pos;
    const std::vector<Glib::ustring>* pgold_standard_morpho_tags = run.gold_morphology;

    for (std::size_t k = 0; k < n; ++k) {
        WordFormContainer* c = r.token_list[k];
        const int item = r.item_of_token[k];
        // This is the position in the whole request: token 5 of a chunk that starts at 200 is 205.
        // The gold lists are indexed by it without a bounds check, so they need an entry for every
        // token, tags and blanks included.
        const std::size_t token = r.first_token + k;
        WTag& rec = r.wtag_storage[k];
        rec.reset();
        rec.id = sentence_id;
        rec.counter = static_cast<int>(token);
        // The number is taken before the count goes up, so in CoNLL format the first word after
        // "<s>" has 0 and the second 1. In the other format it is not set back at "<s>".
        rec.conll_counter = word_number;
        std::string scratch;
        rec.word_form = r.word_form(k, scratch);
        if (ocr)
            rec.orig_word_form = c->get_original_wordform();
        else
            rec.orig_word_form = rec.word_form;
        if (pgold_standard_lemmas)
            rec.gold_standard_lemma = (*pgold_standard_lemmas)[token].raw();
        if (pgold_standard_pos)
            rec.gold_standard_pos = (*pgold_standard_pos)[token].raw();
        if (pgold_standard_morpho_tags)
            rec.gold_standard_morpho_tags = (*pgold_standard_morpho_tags)[token].raw();
        // Every record, with an item or not, sees its token's entries: the
        // consistency check reads them for a word before the first sentence too.
        rec.pvec_referred_lexical_entries = c->get_referred_lexical_entries();
        rec.preposition_feature_value.clear();
        rec.symbol_feature_value.clear();
        rec.crf_index = item;
        if (item >= 0 && static_cast<std::size_t>(item) < r.labels.size())
            rec.crf_pos = r.labels[static_cast<std::size_t>(item)];
        r.wtags.push_back(&rec);

        const std::string& w = rec.word_form;
        if (w == "</s>" || w == "<p>" || w == "</p>" || w == "<div>" || w == "</div>") {
            continue;
        }
        if (w == "<s>") {
            sentence_beginning = true;
            sentence_lemmas.clear();
            ++carry.sentences;
            if (m_conll_format) {
                word_number = 0;
            } else {
                sentence_id = "s" + std::to_string(iteration_base + carry.sentences);
                rec.id = sentence_id;
            }
            if (debug)
                m_pmain_cat->debug("index_iteration : " + std::to_string(iteration));
            continue;
        }
        // A lone "<" is not caught here and is treated as a word, as in the writers, although
        // group_sentences gave it no item.
        if (w.size() >= 2 && w[0] == '<')
            continue;
        if (is_white_space_token(w)) {
            // A blank is no word: it is neither numbered nor written as a CoNLL row.
            continue;
        }
        const WordFormContainer& cc = *c;
        get_lemma_pos(rec, sentence_beginning, cc.get_rule_pos(), cc.get_exclude_pos(), cc.get_number_pos(),
                      cc.get_rule_lemma(), sentence_lemmas, cc.begin_predicted_lemmas(), cc.end_predicted_lemmas(),
                      cc.get_best_lemma(), ignore_lexicon);
        // The fallback to the word form comes before the capital is restored and the history
        // extended, so neither meets an empty lemma.
        if (rec.lemma.empty())
            rec.lemma = rec.word_form;
        keep_name_capital(rec, sentence_beginning);
        // Cleared only after both calls above have read it, and only by a word: tags and blanks
        // between "<s>" and the first word leave it set.
        sentence_beginning = false;
        sentence_lemmas.push_back(rec.lemma);
        ++word_number;
        if (m_stores_feature_values) {
            rec.preposition_feature_value = cc.get_feature_value("PREPFEAT");
            rec.symbol_feature_value = cc.get_feature_value("SYMBOL");
        }
        if (m_num_iterations > 1)
            c->set_em_predicted_pos(rec.pos);
    }
}

// Gives the category models the main model's items extended by attributes that depend on the tags
// just found, so build_results must have filled r.wtags for this iteration.
void Quillan::push_morphology_items(Request& r, std::vector<std::unique_ptr<CRFSuite::TaggerStream>>& streams) {
    // The items as the main model read them; the category models read them
    // with the sentence context and "pos=" appended, which go again (their
    // strings to the spares) once the models have them.
    std::vector<std::size_t>& sizes = r.main_item_sizes;
    sizes.clear();
    std::size_t looked_up = 0;
    for (const CRFSuite::Item& item : r.items) {
        // The old sizes are the only mark of where the appended attributes begin; the id merge and
        // the final cut both rely on them.
        sizes.push_back(item.size());
        looked_up += item.size();
    }
    append_pos_attributes(r.wtags, r.items, r.morphology_buffers);
    const CRFSuite::AttributeSpace* space = attribute_space(r.iteration);
    if (space == nullptr) {
        for (auto& stream : streams)
            stream->push(r.items);
    } else {
        // The main attributes were looked up when the items went to the main
        // model: only the appended ones are new.
        std::vector<uint32_t>& ids = r.morphology_attribute_ids;
        // The stored ids can be reused only if there is one for each main attribute; otherwise
        // everything is looked up afresh. With items of 3 and 2 attributes that each gain 2, the 5
        // stored ids are merged as 3 old, 2 new, 2 old, 2 new, giving 9.
        if (looked_up != r.attribute_ids.size()) {
            space->find(r.items, ids, r.attribute_room);
        } else {
            ids.clear();
            const uint32_t* main_id = r.attribute_ids.data();
            for (std::size_t t = 0; t < r.items.size(); ++t) {
                const CRFSuite::Item& item = r.items[t];
                ids.insert(ids.end(), main_id, main_id + sizes[t]);
                main_id += sizes[t];
                for (std::size_t k = sizes[t]; k < item.size(); ++k)
                    ids.push_back(space->find(item[k].attr));
            }
        }
        for (auto& stream : streams)
            stream->push(r.items, ids);
    }
    r.morphology_buffers.take_back(r.items, sizes);
}

// True once each stream has a label for every item, which is the number finish_iteration takes
// from it. With no streams or no items it is true at once.
bool Quillan::morphology_ready(const Request& r,
                               const std::vector<std::unique_ptr<CRFSuite::TaggerStream>>& streams) const {
    for (const auto& stream : streams) {
        if (stream->ready() < r.items.size())
            return false;
    }
    return true;
}

// Completes an iteration after build_results: adds the morphological categories, corrects them,
// writes the debug output and drops the per-iteration maps.
void Quillan::finish_iteration(int iteration, Request& r, TaggingRun& run) {
    const bool debug = debug_enabled();
    if (!m_map_taggers.empty()) {
        const MorphologicalModels& models = morphology_models(iteration);
        auto& streams = run.morphology[static_cast<std::size_t>(iteration)];
        std::size_t m = 0;
        CRFSuite::StringList labels;
        for (const auto& model : models) {
            // Streams and models are paired by position alone, so the streams have to be in the
            // order in which the models are walked here.
            streams[m++]->take(r.items.size(), labels);
            assign_category(r.wtags, labels, model.first);
        }
        for (WTag* rec : r.wtags) {
            if (debug)
                m_pmain_cat->debug("before consistency check: " + rec->to_string());
            make_consistent(*rec);
            if (debug)
                m_pmain_cat->debug("after consistency check: " + rec->to_string());
        }
        // Runs after the loop because it works on the whole list, with every record already
        // checked for consistency.
        agree_with_nouns(r.wtags);
    }

    if (!m_tagger_params.em_debug_directory.empty()) {
        // One file per iteration over the whole request: the first chunk
        // starts it, the others add to it.
        const std::size_t i = static_cast<std::size_t>(iteration);
        // An ofstream adds the output mode itself, so only append or truncate is named. If the
        // file cannot be opened, the stream tests false and the debug output is skipped.
        std::ofstream debug_file(m_tagger_params.em_debug_directory + "/debug_" + std::to_string(iteration) + ".csv",
                                 run.debug_file_started[i] ? std::ios::app : std::ios::trunc);
        run.debug_file_started[i] = true;
        if (debug_file)
            write_conll(r.wtags, debug_file);
    }

    // These maps hold the pairs of this iteration; the next lexicon_pass files the forms again
    // under newly predicted parts of speech.
    free_pos_wf_to_hash(r.map_word_forms_pos);
    free_wfc_hash(r.map_wfc_pos);
}

}  // namespace quillan
