// Public interface of the CRF engine: what the tagging engine and the tools include.
//
// A first-order linear-chain CRF. An item is the list of attributes of one token; a
// sequence of items is labelled as a whole by `Tagger::tag` (Viterbi). Models are
// trained by the program `crfsuite learn` (or quillan::crf::LbfgsTrainer) and stored
// in the binary format described in src/crf/README.md.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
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
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

// Labels one sequence that arrives in pieces, with exactly the labels that
// Tagger::tag gives the whole sequence: push the pieces in order, take the labels
// as they become ready (the label of an item is ready once no item that can still
// follow could change it, which in text is usually a few items later), and finish
// when the sequence ends. Memory follows the items not yet ready, not the length
// of the sequence. The tagger must stay open, with the same model, while the
// stream is used; several streams may use one tagger, one thread at a time.
class TaggerStream {
public:
    // Throws std::invalid_argument "The tagger is not opened" when no model is open.
    explicit TaggerStream(const Tagger& tagger);
    ~TaggerStream();
    TaggerStream(const TaggerStream&) = delete;
    TaggerStream& operator=(const TaggerStream&) = delete;

    // Appends items to the sequence.
    void push(const ItemSequence& items);
    // The sequence ends: every label becomes ready.
    void finish();
    // Labels ready and not yet taken.
    size_t ready() const;
    // Moves the first `n` ready labels (at most ready()) into `labels`, which it
    // empties first.
    void take(size_t n, StringList& labels);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace CRFSuite
