// Public interface of the CRF engine: what the tagging engine and the tools include.
//
// A first-order linear-chain CRF. An item is the list of attributes of one token; a
// sequence of items is labelled as a whole by `Tagger::tag` (Viterbi). Models are
// trained by the program `crfsuite learn` (or quillan::crf::LbfgsTrainer) and stored
// in the binary format described in src/crf/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CRFSuite {

// One attribute of an item: a name and a value (1.0 for a plain binary attribute).
struct Attribute {
    std::string attr;
    double value = 1.0;

    Attribute() = default;
    Attribute(const std::string& name, double v = 1.0) : attr(name), value(v) {}
};

using Item = std::vector<Attribute>;
using ItemSequence = std::vector<Item>;
using StringList = std::vector<std::string>;

// Labels item sequences with a model read from a file. One tagger serves one thread
// at a time: `tag` reuses the tagger's buffers.
class Tagger {
public:
    Tagger();
    ~Tagger();
    Tagger(Tagger&&) noexcept;
    Tagger& operator=(Tagger&&) noexcept;
    Tagger(const Tagger&) = delete;
    Tagger& operator=(const Tagger&) = delete;

    // Reads a model file. False when it is missing, unreadable or malformed; the
    // tagger is then closed and last_error() says why. An open tagger is closed
    // first.
    bool open(const std::string& path);
    // Why the last open() refused its file, naming the file (for example
    // "m.crf: CRF model file is damaged (checksum mismatch)"); empty before any
    // open() and after one that succeeded.
    const std::string& last_error() const { return m_error; }
    // Releases the model; tagging afterwards throws.
    void close();
    // The model's labels in label-id order; empty when no model is open.
    StringList labels() const;
    // The most probable label sequence (Viterbi), one label per item. Attributes the
    // model does not know are ignored. Throws std::invalid_argument
    // "The tagger is not opened" when no model is open.
    StringList tag(const ItemSequence& items);

private:
    friend class TaggerStream;
    friend class AttributeSpace;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

// The attribute names of several models in one dictionary, so that the names of
// a sequence are looked up once for all of them and each model scores from ids
// (the engine's per-category models are trained on the main model's attributes,
// so their dictionaries hold nearly the same strings). The first model's
// attributes keep their own ids; attributes only the other models know come
// after them. A table gives, for each id and each model, the model's own id of
// the attribute, or none. The taggers must stay open, with the same models,
// while the space is used. A space is only read once made, so several threads
// may look up in it at once, each with a Room of its own.
class AttributeSpace {
public:
    // The id of a name no model knows.
    static constexpr uint32_t none = UINT32_MAX;

    // The working room of find(): its owner reuses it from look-up to look-up
    // and lends it to one look-up at a time.
    class Room {
    public:
        Room();
        ~Room();

    private:
        friend class AttributeSpace;
        std::vector<std::string_view> names;
        std::vector<uint64_t> hashes;
    };

    // Over the models of `taggers`, in that order (model 0 is the first).
    // Throws std::invalid_argument "The tagger is not opened" when one is not
    // open, and when there is none.
    explicit AttributeSpace(const std::vector<const Tagger*>& taggers);
    ~AttributeSpace();
    AttributeSpace(const AttributeSpace&) = delete;
    AttributeSpace& operator=(const AttributeSpace&) = delete;

    // Replaces `ids` by the id of every attribute of `items`, item after item.
    void find(const ItemSequence& items, std::vector<uint32_t>& ids, Room& room) const;
    // The same in a room of its own.
    void find(const ItemSequence& items, std::vector<uint32_t>& ids) const;
    // The id of one name.
    uint32_t find(std::string_view name) const;
    // Ids in the space.
    size_t size() const;
    size_t models() const;
    // Model `model`'s own id of the attribute `id`, or none when it lacks it.
    uint32_t model_attribute(size_t model, uint32_t id) const;

private:
    friend class TaggerStream;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Labels one sequence that arrives in pieces, with exactly the labels that
// Tagger::tag gives the whole sequence: push the pieces in order, take the labels
// as they become ready (the label of an item is ready once no item that can still
// follow could change it, which in text is usually a few items later), and finish
// when the sequence ends. Memory follows the items not yet ready, not the length
// of the sequence. The tagger must stay open, with the same model, while the
// stream is used; several streams may use one tagger at once, also on several
// threads: a stream only reads the tagger's model.
class TaggerStream {
public:
    // Throws std::invalid_argument "The tagger is not opened" when no model is open.
    explicit TaggerStream(const Tagger& tagger);
    // A stream of model `model` of `space` (below space.models()), which can
    // also take the items' attributes as the space's ids; the space must
    // outlive the stream.
    TaggerStream(const AttributeSpace& space, size_t model);
    ~TaggerStream();
    TaggerStream(const TaggerStream&) = delete;
    TaggerStream& operator=(const TaggerStream&) = delete;

    // Appends items to the sequence.
    void push(const ItemSequence& items);
    // The same with the attributes already looked up: `ids` holds the space's id
    // of every attribute of `items`, item after item (AttributeSpace::find).
    // Throws std::logic_error when the stream was made without a space.
    void push(const ItemSequence& items, const std::vector<uint32_t>& ids);
    // The sequence ends: every label becomes ready.
    void finish();
    // Labels ready and not yet taken.
    size_t ready() const;
    // Moves the first `n` ready labels (at most ready()) into `labels`, which it
    // empties first.
    void take(size_t n, StringList& labels);

private:
    // Viterbi over the n items whose scores the buffers hold; the labels now fixed become ready.
    void extend(size_t n);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace CRFSuite
