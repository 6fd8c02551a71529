// Public interface of the CRF engine: what the tagging engine and the tools include.
//
// A first-order linear-chain CRF. An item is the list of attributes of one token; a
// sequence of items is labelled as a whole by `Tagger::tag` (Viterbi). Models are
// trained by the program `crfsuite learn` (or quillan::crf::LbfgsTrainer) and stored
// in the binary format described in src/crf/README.md.
#pragma once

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
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

}  // namespace CRFSuite
