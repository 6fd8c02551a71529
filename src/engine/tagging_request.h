// The working state of the plain-text road. A request is tagged a chunk at a
// time: a chunk is a run of whole sentences of the token stream (a few
// hundred tokens), or a piece of a sentence too long to hold (ChunkSource),
// and Request holds one chunk's containers, items and
// result records. TaggingRun holds what belongs to the request as a whole:
// the CRF label streams that connect the chunks, the state the result pass
// carries from one chunk to the next, and where the result goes.
//
// A request keeps the Request objects of finished chunks in its RequestState
// and reuses their vectors (their capacity, not their contents): release()
// frees every object the chunk made and forgets every value, so nothing of one
// chunk reaches the next.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "engine/Quillan.h"
#include "features/CrfFeatureSet.h"
#include "engine/WTag.h"
#include "features/MorphologyContext.h"
#include "lemmatizer/candidate_lines.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lexicon/WordFormContainer.h"

namespace quillan {

// What the morphological step reuses from chunk to chunk: the sentence
// context, and the strings of the attributes it appended to
// the items last time, given back once the category models have read them,
// so that appending them costs no allocation.
struct Quillan::MorphologyBuffers {
    // Longer strings are not kept (here and in Request) for the next chunk.
    static constexpr std::size_t kLongestKeptText = 1024;

    std::vector<WTag*> by_item;
    MorphologyContext context;
    std::vector<MorphologyContext::Token> tokens;
    std::vector<CRFSuite::Attribute> spares;

    // A new attribute of value 1 at the end of `item`: its name, to be
    // written over.
    std::string& append(CRFSuite::Item& item) {
        if (spares.empty()) {
            item.emplace_back();
        } else {
            item.push_back(std::move(spares.back()));
            spares.pop_back();
        }
        item.back().value = 1.0;
        return item.back().attr;
    }
    // Takes the attributes of item t from sizes[t] on out of the items
    // into the spares.
    void take_back(CRFSuite::ItemSequence& items, const std::vector<std::size_t>& sizes) {
        for (std::size_t t = 0; t < items.size() && t < sizes.size(); ++t) {
            CRFSuite::Item& item = items[t];
            for (std::size_t k = sizes[t]; k < item.size(); ++k) {
                if (item[k].attr.capacity() <= kLongestKeptText)
                    spares.push_back(std::move(item[k]));
            }
            if (sizes[t] < item.size())
                item.erase(item.begin() + static_cast<std::ptrdiff_t>(sizes[t]), item.end());
        }
    }
};

struct Quillan::Request {
    static constexpr std::size_t kLongestKeptText = MorphologyBuffers::kLongestKeptText;

    // The chunk's tokens, when the chunk owns them (the plain-text road).
    std::vector<Glib::ustring> sentence_tokens;

    // The token stream of the chunk (not owned): `stream_size` tokens from
    // `stream`, the first of them token `first_token` of the request, and its
    // markup tokens from the request's markup token `first_markup` on.
    const Glib::ustring* stream = nullptr;
    std::size_t stream_size = 0;
    std::size_t first_token = 0;
    std::size_t first_markup = 0;
    // A sentence group is open at the chunk's start (TokenChunk::in_group).
    bool in_group = false;
    // Whether OCR correction may have changed containers' word forms.
    bool word_forms_changed = false;

    // The word form of token k: the stream's text unless OCR correction ran
    // (a container's word form is its token's text until then).
    const std::string& word_form(std::size_t k, std::string& scratch) const {
        if (!word_forms_changed)
            return stream[k].raw();
        scratch = token_list[k]->get_word_form();
        return scratch;
    }

    // One container per token of the stream, owned here; token_list[i] is
    // the container of token i.
    std::vector<std::unique_ptr<WordFormContainer>> containers;
    std::vector<WordFormContainer*> token_list;
    // The sentence groups; group_storage keeps the vectors (and their
    // capacity) of earlier chunks, `groups` points at the first ones in use.
    std::vector<std::unique_ptr<std::vector<WordFormContainer*>>> group_storage;
    SentenceGroups groups;
    // Token index -> index of its item, -1 for a token without one.
    std::vector<int> item_of_token;
    int item_count = 0;
    ConstraintMap constraints;

    // Outside programs: the forms handed over and the containers that take
    // their answers.
    std::set<std::string> word_forms_ocr;
    std::set<std::string> word_forms;
    std::set<std::string> word_forms_stemmer;
    ContainerMap map_wfc;
    PosWordForms map_word_forms_pos;
    PosContainers map_wfc_pos;
    bool modified = false;

    CRFSuite::ItemSequence items;
    CRFSuite::StringList labels;
    // The attribute space's ids of the items' attributes, item after item (an
    // engine with category models): as the items went to the main model, and
    // with the "pos=" attributes the category models see; the items' sizes
    // before those were appended.
    std::vector<uint32_t> attribute_ids;
    std::vector<uint32_t> morphology_attribute_ids;
    std::vector<std::size_t> main_item_sizes;
    MorphologyBuffers morphology_buffers;
    // The room those look-ups work in (the engine's attribute space is shared
    // by the requests, the room is the chunk's own).
    CRFSuite::AttributeSpace::Room attribute_room;

    // The result records of the current iteration, one per token.
    std::vector<WTag> wtag_storage;
    std::vector<WTag*> wtags;

    // Where the chunk stands in the road (see TaggingRun).
    std::size_t sequence = 0;  // 0 for the request's first chunk, 1 for the next ...
    bool use_lemmatizer = true;  // the request's (TaggingRun::use_lemmatizer)
    int iteration = 0;
    enum class Stage { prepared, pushed, labelled, finished, written } stage = Stage::prepared;

    // A new sentence group, empty, at the end of `groups`.
    std::vector<WordFormContainer*>* open_group() {
        if (groups.size() == group_storage.size())
            group_storage.push_back(std::make_unique<std::vector<WordFormContainer*>>());
        std::vector<WordFormContainer*>* group = group_storage[groups.size()].get();
        group->clear();
        groups.push_back(group);
        return group;
    }

    // Frees the chunk's objects and forgets its values.
    void release() {
        free_pos_wf_to_hash(map_word_forms_pos);
        free_wfc_hash(map_wfc_pos);
        map_wfc.clear();
        word_forms_ocr.clear();
        word_forms.clear();
        word_forms_stemmer.clear();
        constraints.clear();
        for (std::vector<WordFormContainer*>* group : groups)
            group->clear();
        groups.clear();
        token_list.clear();
        item_of_token.clear();
        item_count = 0;
        for (WTag* wtag : wtags)
            wtag->pvec_referred_lexical_entries = nullptr;
        wtags.clear();
        // The records are kept for the next chunk, but not the room of a
        // huge token's texts.
        for (WTag& record : wtag_storage) {
            if (record.word_form.capacity() > kLongestKeptText || record.orig_word_form.capacity() > kLongestKeptText ||
                record.lemma.capacity() > kLongestKeptText)
                record = WTag();
        }
        containers.clear();
        labels.clear();
        attribute_ids.clear();
        morphology_attribute_ids.clear();
        main_item_sizes.clear();
        sentence_tokens.clear();
        stream = nullptr;
        stream_size = 0;
        first_token = 0;
        first_markup = 0;
        in_group = false;
        word_forms_changed = false;
        modified = false;
        sequence = 0;
        use_lemmatizer = true;
        iteration = 0;
        stage = Stage::prepared;
    }
};

// What the result pass of one iteration carries from a chunk to the next.
struct ResultCarry {
    std::string sentence_id;  // "s" and the number of the sentence begun last
    int word_number = 1;
    bool sentence_beginning = false;
    WordHistory sentence_lemmas{nullptr, nullptr};  // of the engine's lemma model (Quillan::lemma_history)
    long sentences = 0;  // sentence starts seen in this iteration
};

// The tokens of one chunk: whole sentences of the request's token stream.
struct TokenChunk {
    const Glib::ustring* tokens = nullptr;  // into `owned`, or into the caller's stream
    std::size_t size = 0;
    std::size_t first_token = 0;   // index in the request's stream of tokens[0]
    std::size_t first_markup = 0;  // markup tokens of the request before it
    // A token beginning with '<' came before it: the tokens before its own
    // first such token belong to a sentence group (one cut before it).
    bool in_group = false;
    std::vector<Glib::ustring> owned;
};

// Cuts a request's token stream into chunks: each ends before the first "<s>"
// that comes `chunk_tokens` or more tokens after its start (or at the end of
// the stream), so that every chunk but the first begins with a sentence --
// unless no sentence begins within kSentencePieceTokens tokens after that:
// then the chunk ends there, in the middle of a sentence, and the next chunk
// goes on with it. A sentence of kSentencePieceTokens tokens or fewer is
// never cut. Chunks are read when they are asked for, and kept until they are
// taken. `chunk_tokens` 0: the whole stream is one chunk.
constexpr std::size_t kUndecided = static_cast<std::size_t>(-1);

// Where the chunk that begins at tokens[0] ends by the rule above, given the
// `size` tokens known so far: the number of tokens it takes, or kUndecided
// when the tokens known do not decide it yet (at the stream's end the chunk
// takes them all). `scanned` (0 for a new chunk) keeps how far the tokens
// were looked at between calls, so that a growing stream is read once.
std::size_t chunk_end(const Glib::ustring* tokens, std::size_t size, std::size_t chunk_tokens, std::size_t& scanned);

class ChunkSource {
public:
    virtual ~ChunkSource() = default;

    // The chunk `ahead` places after the next one to be taken (0: the next
    // one); null when the stream ends before it.
    const TokenChunk* peek(std::size_t ahead);
    // Moves the next chunk into `chunk` (its token fields). False when the
    // stream has ended.
    bool take(Quillan::Request& chunk);

protected:
    explicit ChunkSource(std::size_t chunk_tokens) : m_chunk_tokens(chunk_tokens) {}
    // Reads the next chunk; false at the end of the stream.
    virtual bool read(TokenChunk& chunk) = 0;
    std::size_t chunk_tokens() const { return m_chunk_tokens; }

private:
    std::size_t m_chunk_tokens;
    std::vector<std::unique_ptr<TokenChunk>> m_ready;  // read, not yet taken, in order
    bool m_ended = false;
};

// What one request writes besides its chunks' contents: its own feature set
// (the selectors' sentence, the items it hands out again) and the spare
// chunk objects. A finished request gives its state back to the engine,
// which lends it to the next request, so that buffers are reused from
// request to request; two requests never hold one state at a time.
struct Quillan::RequestState {
    std::unique_ptr<CrfFeatureSet> features;
    std::vector<std::unique_ptr<Request>> spare_chunks;
};

// A request state for as long as a request runs.
class RequestStateLease {
public:
    explicit RequestStateLease(const Quillan& engine) : m_engine(engine), m_state(engine.take_request_state()) {}
    ~RequestStateLease() { m_engine.give_back_request_state(std::move(m_state)); }
    RequestStateLease(const RequestStateLease&) = delete;
    RequestStateLease& operator=(const RequestStateLease&) = delete;

    Quillan::RequestState& operator*() const { return *m_state; }
    Quillan::RequestState* operator->() const { return m_state.get(); }

private:
    const Quillan& m_engine;
    std::unique_ptr<Quillan::RequestState> m_state;
};

struct Quillan::TaggingRun {
    // The request's own state (set by the road).
    RequestState* state = nullptr;
    std::ostream* out = nullptr;
    bool write_tei_header = true;
    const std::vector<Glib::ustring>* gold_lemmas = nullptr;
    const std::vector<Glib::ustring>* gold_pos = nullptr;
    const std::vector<Glib::ustring>* gold_morphology = nullptr;
    int first_sentence_index = 0;  // the caller's index before the request
    // Sentence starts of the whole stream, when known (-1 otherwise): the
    // sentence identifiers of an iteration continue after the earlier ones'.
    long total_sentences = -1;

    // The request's text or token stream, for the markup decisions.
    const std::string* text = nullptr;  // null when it holds no '<' of its own
    bool less_than_marks = false;
    // Off for a request that asks the engine not to use the outside
    // lemmatizer: its chunks then run as if the setting use_lemmatizer were off.
    bool use_lemmatizer = true;
    const std::vector<Glib::ustring>* tokens = nullptr;
    // Whether each markup token of the request is copied as markup, by its
    // number among the request's markup tokens. Not decided: each chunk
    // decides over its own records, which is the same when no markup spans
    // two chunks (the sentence marks never do).
    bool markup_decided = false;
    std::vector<bool> markup_copied;

    // One label stream per iteration, and per iteration one per category
    // model (in the order of the models' map).
    std::vector<std::unique_ptr<CRFSuite::TaggerStream>> main;
    std::vector<std::vector<std::unique_ptr<CRFSuite::TaggerStream>>> morphology;
    std::vector<bool> main_ended, morphology_ended;
    std::vector<ResultCarry> carry;
    // Per iteration, by sequence number: the next chunk to push its items, to
    // take its labels (and push its category items), to finish the
    // iteration; and the next chunk to be written.
    std::vector<std::size_t> next_push, next_label, next_finish;
    std::size_t next_write = 0;
    std::vector<bool> debug_file_started;
    std::size_t chunks_read = 0;
    bool all_read = false;
    bool modified = false;

    // The lemmatizer's first-iteration output read ahead for the coming
    // chunks, and the sequence number of the first chunk it does not cover.
    LemmatizerOutputs lemmatizer_outputs;
    std::size_t read_ahead_until = 0;

    // Sentence starts of the request (counted by the first iteration).
    long sentences() const { return carry.empty() ? 0 : carry.front().sentences; }
};

}  // namespace quillan
