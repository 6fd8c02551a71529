// The road of a request, a chunk at a time.
//
// A request's token stream is cut into chunks of whole sentences (ChunkSource)
// and every chunk goes through the stages of each tagging iteration:
//
//   prepared   containers (iteration 0: grouped, OCR-corrected), lexicon,
//              stemmer and lemmatizer passes of the iteration done
//   pushed     rules, number marks and CRF items made, items given to the
//              iteration's label stream
//   labelled   its labels taken from the stream, result records built (and,
//              with per-category models, "pos=" items given to their streams)
//   finished   categories and consistency done, debug file written; the next
//              iteration starts at `prepared`, after the last the chunk is
//              written, in order, and released.
//
// The label streams (CRFSuite::TaggerStream) connect the chunks: a chunk's
// labels are the ones the whole request's sequence gets, and become ready once
// the following items cannot change them, usually a few items into the next
// chunk. So only a few chunks are alive at a time, whatever the request's
// length. The rules read the tokens around a chunk's own, so the chunk before
// and the chunk after are kept while a chunk pushes its items. Everything else
// of a chunk is its own: sentence groups, the lemma history (reset at "<s>"),
// the lemmatizer's and stemmer's answers (per form), OCR histories (reset at
// "<s>"). What the result pass counts through the request (word numbers,
// sentence numbers) goes from chunk to chunk in ResultCarry.
#include <log4cpp/Category.hh>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/Quillan.h"
#include "engine/engine_names.h"
#include "engine/markup_balance.h"
#include "engine/tagging_request.h"
#include "engine/text_segments.h"
#include "features/CrfFeatureSet.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/spelling_variants.h"
#include "text/utf8_input.h"
#include "util/library_output.h"

namespace quillan {

namespace {

using engine_detail::passes_lookup_filter;

// The forms of the lemmatizer's first iteration read ahead at a time at most.
constexpr std::size_t kReadAheadForms = 20000;

bool is_markup_token(const std::string& w) { return w.size() > 1 && w[0] == '<'; }

bool is_sentence_start(const Glib::ustring& token) { return token.raw() == "<s>"; }

// Runs its function when it goes out of scope.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

std::size_t count_markup(const Glib::ustring* tokens, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += is_markup_token(tokens[i].raw());
    return count;
}

// Whether a token of the chunk opens a sentence group (group_sentences).
bool opens_group(const Glib::ustring* tokens, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!tokens[i].empty() && tokens[i].raw()[0] == '<')
            return true;
    }
    return false;
}

// Chunks of a token stream the caller holds.
class VectorChunks : public ChunkSource {
public:
    VectorChunks(const std::vector<Glib::ustring>& tokens, std::size_t chunk_tokens)
        : ChunkSource(chunk_tokens), m_tokens(tokens) {}

protected:
    bool read(TokenChunk& chunk) override {
        const std::size_t n = m_tokens.size();
        if (m_at >= n)
            return false;
        std::size_t scanned = 0;
        const std::size_t length = chunk_end(m_tokens.data() + m_at, n - m_at, chunk_tokens(), scanned);
        const std::size_t end = length == kUndecided ? n : m_at + length;
        chunk.tokens = m_tokens.data() + m_at;
        chunk.size = end - m_at;
        chunk.first_token = m_at;
        chunk.first_markup = m_markup;
        chunk.in_group = m_in_group;
        m_markup += count_markup(chunk.tokens, chunk.size);
        m_in_group = m_in_group || opens_group(chunk.tokens, chunk.size);
        m_at = end;
        return true;
    }

private:
    const std::vector<Glib::ustring>& m_tokens;
    std::size_t m_at = 0;
    std::size_t m_markup = 0;
    bool m_in_group = false;
};

// Chunks of a plain text, tokenized and marked as they are asked for.
class TextChunks : public ChunkSource {
public:
    TextChunks(const std::string& text, LetterTrieNode* abbreviations, const Lexicon& lexicon, KnownForm known,
               bool less_than_marks, std::size_t chunk_tokens)
        : ChunkSource(chunk_tokens), m_segments(text, abbreviations, lexicon, std::move(known), less_than_marks) {}

protected:
    bool read(TokenChunk& chunk) override {
        const std::size_t least = std::max<std::size_t>(chunk_tokens(), 1);
        std::size_t scanned = 0;
        std::size_t cut = kUndecided;
        while (true) {
            cut = chunk_end(m_buffer.data(), m_buffer.size(), chunk_tokens(), scanned);
            if (cut != kUndecided || m_segments.done())
                break;
            m_segments.next(m_buffer, least);
        }
        if (m_buffer.empty())
            return false;
        if (cut == kUndecided)
            cut = m_buffer.size();
        const auto end = m_buffer.begin() + static_cast<std::ptrdiff_t>(cut);
        chunk.owned.assign(std::make_move_iterator(m_buffer.begin()), std::make_move_iterator(end));
        m_buffer.erase(m_buffer.begin(), end);
        chunk.tokens = chunk.owned.data();
        chunk.size = chunk.owned.size();
        chunk.first_token = m_token;
        chunk.first_markup = m_markup;
        chunk.in_group = m_in_group;
        m_token += chunk.size;
        m_markup += count_markup(chunk.tokens, chunk.size);
        m_in_group = m_in_group || opens_group(chunk.tokens, chunk.size);
        return true;
    }

private:
    TextSegments m_segments;
    std::vector<Glib::ustring> m_buffer;  // marked, not yet in a chunk
    std::size_t m_token = 0;
    std::size_t m_markup = 0;
    bool m_in_group = false;
};

// Whether each markup token of a text is copied as markup when the whole
// text is written: one more pass over its segments, keeping only the open
// tags.
std::vector<bool> markup_decisions_of_text(const std::string& text, LetterTrieNode* abbreviations,
                                           const Lexicon& lexicon, KnownForm known, bool less_than_marks,
                                           PrefixScope scope) {
    TextSegments segments(text, abbreviations, lexicon, std::move(known), less_than_marks);
    MarkupBalance balance(scope);
    std::vector<Glib::ustring> piece;
    while (!segments.done()) {
        piece.clear();
        segments.next(piece, 4096);
        for (const Glib::ustring& token : piece) {
            if (is_markup_token(token.raw()))
                balance.add(token.raw());
        }
    }
    return balance.decisions();
}

}  // namespace

std::size_t chunk_end(const Glib::ustring* tokens, std::size_t size, std::size_t chunk_tokens,
                      std::size_t& scanned) {
    if (chunk_tokens == 0)
        return kUndecided;
    const std::size_t most = chunk_tokens + Quillan::kSentencePieceTokens;
    scanned = std::max(scanned, chunk_tokens);
    for (; scanned < size && scanned < most; ++scanned) {
        if (is_sentence_start(tokens[scanned]))
            return scanned;
    }
    // No sentence begins soon enough: the sentence is cut.
    return size >= most ? most : kUndecided;
}

const TokenChunk* ChunkSource::peek(std::size_t ahead) {
    while (m_ready.size() <= ahead && !m_ended) {
        auto chunk = std::make_unique<TokenChunk>();
        if (!read(*chunk)) {
            m_ended = true;
            break;
        }
        m_ready.push_back(std::move(chunk));
    }
    return ahead < m_ready.size() ? m_ready[ahead].get() : nullptr;
}

bool ChunkSource::take(Quillan::Request& r) {
    if (peek(0) == nullptr)
        return false;
    TokenChunk& chunk = *m_ready.front();
    // Moving the vector keeps its buffer, so `tokens` stays valid.
    r.sentence_tokens = std::move(chunk.owned);
    r.stream = chunk.tokens;
    r.stream_size = chunk.size;
    r.first_token = chunk.first_token;
    r.first_markup = chunk.first_markup;
    r.in_group = chunk.in_group;
    m_ready.erase(m_ready.begin());
    return true;
}

KnownForm Quillan::known_form_test() const {
    // Before the sentence detector, which asks the lexicon about the words.
    if (!splits_enclitics())
        return KnownForm();
    // A word written otherwise than the lexicon writes it ("quicunque") is
    // no host with an enclitic.
    return [this](const std::string& form) {
        return known_in_some_spelling(form, [this](const std::string& spelling) { return knows_form(spelling); });
    };
}

void Quillan::set_chunk_size(std::size_t chunk_tokens, std::size_t read_ahead_tokens) {
    m_chunk_tokens = chunk_tokens;
    m_read_ahead_tokens = read_ahead_tokens;
}

std::string Quillan::tag(const std::string& text, bool debug_info, bool write_tei_header,
                         int& current_sentence_index) {
    std::ostringstream out;
    tag_to(text, debug_info, write_tei_header, current_sentence_index, out);
    return out.str();
}

void Quillan::tag_to(const std::string& text, bool /*debug_info*/, bool write_tei_header,
                     int& current_sentence_index, std::ostream& out, bool use_lemmatizer) {
    const std::size_t bad = text_detail::invalid_utf8_offset(text);
    if (bad != std::string::npos)
        throw std::invalid_argument("the text to tag " + text_detail::invalid_text_reason(text, bad));
    tag_text_to(text, false, write_tei_header, current_sentence_index, out, use_lemmatizer);
}

bool Quillan::lemmatizer_on(const Request& chunk) const {
    return !m_lemma_model.empty() && m_tagger_params.use_lemmatizer && chunk.use_lemmatizer;
}

void Quillan::tag_text_to(const std::string& text, bool less_than_marks, bool write_tei_header,
                          int& current_sentence_index, std::ostream& out, bool use_lemmatizer) {
    if (!m_initialized)
        throw std::logic_error("the engine has not been started (Quillan::init)");
    library_output() << "start tokenization" << std::endl;
    library_output() << "start sentence detection" << std::endl;
    TextChunks source(text, &m_letter_trie_node_abbreviations, m_map_lexicon, known_form_test(), less_than_marks,
                      m_chunk_tokens);
    TaggingRun run;
    run.out = &out;
    run.write_tei_header = write_tei_header;
    run.first_sentence_index = current_sentence_index;
    // Markup can span chunks only when the text holds a '<' of its own: then
    // the decisions come from one pass over the whole text, made once a
    // second chunk shows that they are needed (see write_chunk).
    run.text = text.find('<') != std::string::npos ? &text : nullptr;
    run.less_than_marks = less_than_marks;
    run.use_lemmatizer = use_lemmatizer;
    run_road(source, run);
    library_output() << "end tokenization" << std::endl;
    library_output() << "end sentence detection" << std::endl;
    current_sentence_index = run.first_sentence_index + static_cast<int>(run.sentences() * m_num_iterations);
}

std::string Quillan::tag_sentences(const std::vector<Glib::ustring>& vec_sentence_tokens, bool /*debug_info*/,
                                   bool write_tei_header, int& current_sentence_index,
                                   const std::vector<Glib::ustring>* pgold_standard_lemmas,
                                   const std::vector<Glib::ustring>* pgold_standard_pos,
                                   const std::vector<Glib::ustring>* pgold_standard_morpho_tags) {
    if (!m_initialized)
        throw std::logic_error("the engine has not been started (Quillan::init)");
    const std::size_t n = vec_sentence_tokens.size();
    for (const auto* gold : {pgold_standard_lemmas, pgold_standard_pos, pgold_standard_morpho_tags}) {
        if (gold != nullptr && gold->size() < n)
            throw std::invalid_argument("a gold list is shorter than the token stream");
    }
    std::ostringstream out;
    VectorChunks source(vec_sentence_tokens, m_chunk_tokens);
    TaggingRun run;
    run.out = &out;
    run.write_tei_header = write_tei_header;
    run.gold_lemmas = pgold_standard_lemmas;
    run.gold_pos = pgold_standard_pos;
    run.gold_morphology = pgold_standard_morpho_tags;
    run.first_sentence_index = current_sentence_index;
    run.tokens = &vec_sentence_tokens;
    if (m_num_iterations > 1)
        run.total_sentences = std::count_if(vec_sentence_tokens.begin(), vec_sentence_tokens.end(), is_sentence_start);
    run_road(source, run);
    current_sentence_index = run.first_sentence_index + static_cast<int>(run.sentences() * m_num_iterations);
    return out.str();
}

Quillan::Request* Quillan::acquire_request(RequestState& state) {
    if (state.spare_chunks.empty())
        return new Request;
    Request* r = state.spare_chunks.back().release();
    state.spare_chunks.pop_back();
    return r;
}

void Quillan::return_request(Request* r, RequestState& state) {
    state.features->recycle(r->items);
    r->release();
    state.spare_chunks.emplace_back(r);
}

std::unique_ptr<Quillan::RequestState> Quillan::take_request_state() const {
    {
        auto spare = m_spare_request_states.access();
        if (!spare->empty()) {
            std::unique_ptr<RequestState> state = std::move(spare->back());
            spare->pop_back();
            return state;
        }
    }
    auto state = std::make_unique<RequestState>();
    state->features = make_feature_set(nullptr);
    return state;
}

void Quillan::give_back_request_state(std::unique_ptr<RequestState> state) const {
    if (state)
        m_spare_request_states.access()->push_back(std::move(state));
}

CRFSuite::Tagger& Quillan::main_tagger(int iteration) const {
    CRFSuite::Tagger* tagger = m_ptagger.get();
    if (iteration == 0 && m_use_without_crf_model)
        tagger = m_ptagger_without_lemmatizer.get();
    if (tagger == nullptr)
        throw std::invalid_argument("The tagger is not opened");
    return *tagger;
}

const MorphologicalModels& Quillan::morphology_models(int iteration) const {
    return (m_use_without_crf_model && iteration == 0) ? m_map_taggers_without_lemmatizer : m_map_taggers;
}

const CRFSuite::AttributeSpace* Quillan::attribute_space(int iteration) const {
    return (m_use_without_crf_model && iteration == 0) ? m_attribute_space_without_lemmatizer.get()
                                                       : m_attribute_space.get();
}

void Quillan::run_road(ChunkSource& source, TaggingRun& run) {
    if (!m_feature_error.empty())
        throw std::runtime_error(m_feature_error);
    const int iterations = m_num_iterations;
    const bool morphology = !m_map_taggers.empty();
    const bool rules = m_tagger_rules.size() > 0 && iterations > 0;

    // The label streams first: an engine without its model fails here,
    // before anything is written.
    const std::size_t n = iterations > 0 ? static_cast<std::size_t>(iterations) : 0;
    run.main.resize(n);
    run.morphology.resize(n);
    run.carry.resize(n);
    for (ResultCarry& carry : run.carry)
        carry.sentence_lemmas = lemma_history();
    run.next_push.assign(n, 0);
    run.next_label.assign(n, 0);
    run.next_finish.assign(n, 0);
    run.debug_file_started.assign(n, false);
    run.main_ended.assign(n, false);
    run.morphology_ended.assign(n, false);
    for (std::size_t it = 0; it < n; ++it) {
        CRFSuite::Tagger& main = main_tagger(static_cast<int>(it));
        const CRFSuite::AttributeSpace* space = attribute_space(static_cast<int>(it));
        run.main[it] = space != nullptr ? std::make_unique<CRFSuite::TaggerStream>(*space, 0)
                                        : std::make_unique<CRFSuite::TaggerStream>(main);
        if (morphology) {
            std::size_t m = 0;
            for (const auto& model : morphology_models(static_cast<int>(it))) {
                ++m;
                run.morphology[it].push_back(space != nullptr
                                                 ? std::make_unique<CRFSuite::TaggerStream>(*space, m)
                                                 : std::make_unique<CRFSuite::TaggerStream>(*model.second));
            }
        }
    }

    const RequestStateLease state(*this);
    run.state = &*state;
    std::vector<Request*> chunks;  // alive, in order
    ScopeExit release_all([this, &chunks, &state]() {
        for (Request* r : chunks)
            return_request(r, *state);
    });

    if (run.write_tei_header && !m_conll_format)
        write_tei_start(*run.out);

    while (true) {
        bool progress = false;
        for (std::size_t k = 0; k < chunks.size(); ++k)
            progress = advance_chunk(k, chunks, run) || progress;
        // A written chunk goes once the next one no longer needs it as the
        // rules' context (it has pushed the items of the last iteration).
        while (!chunks.empty() && chunks.front()->stage == Request::Stage::written &&
               (!rules || (chunks.size() == 1 ? run.all_read
                                              : chunks[1]->iteration == iterations - 1 &&
                                                    chunks[1]->stage != Request::Stage::prepared))) {
            run.modified = run.modified || chunks.front()->modified;
            return_request(chunks.front(), *state);
            chunks.erase(chunks.begin());
            progress = true;
        }
        if (progress)
            continue;
        if (!run.all_read) {
            Request* r = acquire_request(*state);
            if (!source.take(*r)) {
                return_request(r, *state);
                run.all_read = true;
                continue;
            }
            r->sequence = run.chunks_read++;
            r->use_lemmatizer = run.use_lemmatizer;
            chunks.push_back(r);
            begin_chunk(*r, source, run);
            continue;
        }
        if (chunks.empty())
            break;
        // Nothing more comes: the streams whose every chunk is in can end.
        bool ended = false;
        for (std::size_t it = 0; it < n; ++it) {
            if (!run.main_ended[it] && run.next_push[it] == run.chunks_read) {
                run.main[it]->finish();
                run.main_ended[it] = true;
                ended = true;
            }
            if (!run.morphology_ended[it] && run.next_label[it] == run.chunks_read) {
                for (auto& stream : run.morphology[it])
                    stream->finish();
                run.morphology_ended[it] = true;
                ended = true;
            }
        }
        if (!ended)
            throw std::logic_error("the tagging road stalled");
    }

    if (run.write_tei_header && !m_conll_format)
        write_tei_end(*run.out);
    // The lemmatizer cache is brought within its bound once the whole
    // request is tagged (the entries the chunks used are its newest).
    if (!m_lemma_model.empty() && m_tagger_params.use_lemmatizer)
        bound_lemmatizer_cache(*m_map_lemmatizer.access(), run.modified);
    if (run.modified)
        save_lemmatizer_cache();
}

void Quillan::begin_chunk(Request& r, ChunkSource& source, TaggingRun& run) {
    group_sentences(r);
    if (m_ocr_on)
        prepare_ocr(r);
    if (m_num_iterations <= 0) {
        // Nothing is tagged; the chunk is done.
        r.stage = Request::Stage::written;
        return;
    }
    read_ahead_lemmatizer(r, source, run);
    prepare_iteration(0, r, *run.state->features, &run.lemmatizer_outputs);
    r.iteration = 0;
    r.stage = Request::Stage::prepared;
}

void Quillan::read_ahead_lemmatizer(Request& r, ChunkSource& source, TaggingRun& run) {
    // Only the first iteration's all-parts-of-speech run over forms known
    // before tagging; OCR may change the forms.
    if (!lemmatizer_on(r) || m_use_without_crf_model || m_ocr_on)
        return;
    if (r.sequence < run.read_ahead_until)
        return;
    // This chunk's forms were not read ahead: run the lemmatizer over the
    // forms of this chunk and of the chunks after it, so that the program
    // starts once for many chunks. The chunks after it are read now.
    run.lemmatizer_outputs.clear();
    std::set<std::string> forms;
    std::vector<BaseLexicalEntry*> entries;
    std::size_t tokens = 0;
    std::size_t covered = r.sequence;
    auto add_forms = [&](const Glib::ustring* stream, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::string& w = stream[i].raw();
            if (!passes_lookup_filter(w))
                continue;
            entries.clear();
            getLexicalEntriesFromLexicon(w, entries);
            // The forms the first lexicon pass gives the lemmatizer (lexicon_pass).
            if (entries.empty() && engine_detail::is_overlong_word(w))
                continue;
            const FormLemmatizing decision = form_lemmatizing(entries, !m_lemma_model.empty());
            if (decision == FormLemmatizing::unknown || decision == FormLemmatizing::ambiguous)
                forms.insert(w);
        }
        tokens += size;
    };
    add_forms(r.stream, r.stream_size);
    ++covered;
    for (std::size_t ahead = 0; tokens < m_read_ahead_tokens && forms.size() < kReadAheadForms; ++ahead) {
        const TokenChunk* next = source.peek(ahead);
        if (next == nullptr)
            break;
        add_forms(next->tokens, next->size);
        ++covered;
    }
    run.read_ahead_until = covered;
    read_ahead_lemmatizer_all_pos(m_temp_directory, m_pmain_cat, forms, m_lemmatizer_path, m_lemma_model,
                                  m_lemma_seg_model, &*m_map_lemmatizer.access(), lemmatizer_parts_of_speech(),
                                  run.lemmatizer_outputs);
}

bool Quillan::advance_chunk(std::size_t k, std::vector<Request*>& chunks, TaggingRun& run) {
    Request& r = *chunks[k];
    const int it = r.iteration;
    const std::size_t i = static_cast<std::size_t>(it);
    switch (r.stage) {
    case Request::Stage::prepared: {
        if (r.sequence != run.next_push[i])
            return false;
        const bool rules = m_tagger_rules.size() > 0;
        const Request* after = k + 1 < chunks.size() ? chunks[k + 1] : nullptr;
        // The rules look at the next chunk's tokens: wait for it.
        if (rules && after == nullptr && !run.all_read)
            return false;
        const Request* before = k > 0 ? chunks[k - 1] : nullptr;
        push_items(it, r, rules ? before : nullptr, rules ? after : nullptr, *run.state->features, *run.main[i]);
        ++run.next_push[i];
        r.stage = Request::Stage::pushed;
        return true;
    }
    case Request::Stage::pushed: {
        if (r.sequence != run.next_label[i] || run.main[i]->ready() < r.items.size())
            return false;
        run.main[i]->take(r.items.size(), r.labels);
        build_results(it, r, run);
        if (!m_map_taggers.empty())
            push_morphology_items(r, run.morphology[i]);
        ++run.next_label[i];
        r.stage = Request::Stage::labelled;
        return true;
    }
    case Request::Stage::labelled: {
        if (r.sequence != run.next_finish[i] || !morphology_ready(r, run.morphology[i]))
            return false;
        finish_iteration(it, r, run);
        ++run.next_finish[i];
        if (it + 1 < m_num_iterations) {
            r.iteration = it + 1;
            prepare_iteration(it + 1, r, *run.state->features, nullptr);
            r.stage = Request::Stage::prepared;
        } else {
            r.stage = Request::Stage::finished;
        }
        return true;
    }
    case Request::Stage::finished: {
        if (r.sequence != run.next_write)
            return false;
        write_chunk(r, run);
        ++run.next_write;
        r.stage = Request::Stage::written;
        return true;
    }
    case Request::Stage::written:
        return false;
    }
    return false;
}

void Quillan::write_chunk(Request& r, TaggingRun& run) {
    std::ostream& out = *run.out;
    if (m_conll_format) {
        write_conll(r.wtags, out);
        return;
    }
    // A document of its own declares the prefixes its markup uses; tokens
    // that go inside another document may use that document's.
    const PrefixScope scope = run.write_tei_header ? PrefixScope::tokens : PrefixScope::enclosing_document;
    // A request of one chunk decides over its records, as it always did.
    const bool alone = r.sequence == 0 && run.all_read && run.chunks_read == 1;
    if (!alone && run.text != nullptr && !run.markup_decided) {
        run.markup_copied = markup_decisions_of_text(*run.text, &m_letter_trie_node_abbreviations, m_map_lexicon,
                                                     known_form_test(), run.less_than_marks, scope);
        run.markup_decided = true;
    } else if (!alone && run.tokens != nullptr && !run.markup_decided) {
        MarkupBalance balance(scope);
        for (const Glib::ustring& token : *run.tokens) {
            if (is_markup_token(token.raw()))
                balance.add(token.raw());
        }
        run.markup_copied = balance.decisions();
        run.markup_decided = true;
    }
    if (!run.markup_decided && run.text == nullptr && run.tokens == nullptr) {
        // A text without a '<' of its own: its only markup is the sentence
        // marks, in balance over the whole text also where a chunk holds a
        // piece of a sentence.
        write_tei_tokens(r.wtags, out, std::vector<bool>(r.wtags.size(), true));
        return;
    }
    if (!run.markup_decided) {
        write_token_elements(r.wtags, out, scope);
        return;
    }
    std::vector<bool> copied(r.wtags.size(), false);
    std::size_t ordinal = r.first_markup;
    for (std::size_t k = 0; k < r.stream_size && k < copied.size(); ++k) {
        if (!is_markup_token(r.stream[k].raw()))
            continue;
        copied[k] = ordinal < run.markup_copied.size() && run.markup_copied[ordinal];
        ++ordinal;
    }
    write_tei_tokens(r.wtags, out, copied);
}

}  // namespace quillan
