// CRFSuite::Tagger: a model read from its file, and Viterbi over the items' scores.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "crf/crfsuite.h"
#include "crf/model.h"
#include "crf/viterbi.h"

namespace CRFSuite {

namespace {

// Buffers of the item scores, reused from call to call.
struct ScoreBuffers {
    std::vector<std::string_view> names;
    std::vector<uint32_t> ids;
    std::vector<uint64_t> hashes;
    std::vector<double> state;
};

// Fills buffers.state with the T×L label scores of the items: for each
// attribute the model knows, its value times the weight of each of its features.
void score_items(const quillan::crf::Model& model, const ItemSequence& items, ScoreBuffers& buffers) {
    const size_t T = items.size();
    const size_t L = model.num_labels();

    // All attribute names of the sequence are looked up in one batch.
    buffers.names.clear();
    for (const Item& item : items)
        for (const Attribute& a : item)
            buffers.names.emplace_back(a.attr);
    const size_t n = buffers.names.size();
    if (buffers.ids.size() < n) {
        buffers.ids.resize(n);
        buffers.hashes.resize(n);
    }
    model.attributes().find_all(buffers.names.data(), n, buffers.ids.data(), buffers.hashes.data());

    if (buffers.state.size() < T * L)
        buffers.state.resize(T * L);
    double* state = buffers.state.data();
    std::fill(state, state + T * L, 0.0);
    const uint32_t* labels = model.feature_labels().data();
    const double* weights = model.feature_weights().data();
    const uint32_t* ids = buffers.ids.data();
    for (size_t t = 0; t < T; ++t) {
        double* row = state + t * L;
        for (const Attribute& a : items[t]) {
            const uint32_t id = *ids++;
            if (id == quillan::crf::Dictionary::npos)
                continue;  // not in the model
            const double v = a.value;
            for (uint32_t f = model.features_begin(id), e = model.features_end(id); f < e; ++f)
                row[labels[f]] += weights[f] * v;
        }
    }
}

}  // namespace

struct Tagger::Impl {
    quillan::crf::Model model;
    quillan::crf::Viterbi viterbi;
    // Reused from call to call, so that tagging allocates only the result.
    ScoreBuffers buffers;
    std::vector<uint32_t> path;
};

Tagger::Tagger() = default;
Tagger::~Tagger() = default;
Tagger::Tagger(Tagger&&) noexcept = default;
Tagger& Tagger::operator=(Tagger&&) noexcept = default;

bool Tagger::open(const std::string& path) {
    close();
    auto impl = std::make_unique<Impl>();
    if (!quillan::crf::Model::load(path, impl->model, m_error))
        return false;
    m_impl = std::move(impl);
    m_error.clear();
    return true;
}

void Tagger::close() { m_impl.reset(); }

StringList Tagger::labels() const {
    StringList out;
    if (!m_impl)
        return out;
    const auto& labels = m_impl->model.labels();
    out.reserve(labels.size());
    for (uint32_t i = 0; i < labels.size(); ++i)
        out.emplace_back(labels.at(i));
    return out;
}

StringList Tagger::tag(const ItemSequence& items) {
    if (!m_impl)
        throw std::invalid_argument("The tagger is not opened");
    Impl& impl = *m_impl;
    const quillan::crf::Model& model = impl.model;
    const size_t T = items.size();
    const size_t L = model.num_labels();
    score_items(model, items, impl.buffers);
    if (impl.path.size() < T)
        impl.path.resize(T);
    impl.viterbi.decode(impl.buffers.state.data(), model.transitions().data(), T, L, impl.path.data());

    StringList out;
    out.reserve(T);
    for (size_t t = 0; t < T; ++t)
        out.emplace_back(model.labels().at(impl.path[t]));
    return out;
}

struct TaggerStream::Impl {
    const quillan::crf::Model* model = nullptr;
    quillan::crf::StreamingViterbi viterbi;
    ScoreBuffers buffers;
    std::vector<uint32_t> settled;
    // Label ids ready and not yet taken.
    std::deque<uint32_t> ready;
};

TaggerStream::TaggerStream(const Tagger& tagger) {
    if (!tagger.m_impl)
        throw std::invalid_argument("The tagger is not opened");
    m_impl = std::make_unique<Impl>();
    m_impl->model = &tagger.m_impl->model;
    m_impl->viterbi.reset(m_impl->model->num_labels());
}

TaggerStream::~TaggerStream() = default;

void TaggerStream::push(const ItemSequence& items) {
    Impl& impl = *m_impl;
    if (items.empty())
        return;
    score_items(*impl.model, items, impl.buffers);
    impl.viterbi.extend(impl.buffers.state.data(), impl.model->transitions().data(), items.size());
    impl.settled.clear();
    impl.viterbi.settle(impl.settled);
    impl.ready.insert(impl.ready.end(), impl.settled.begin(), impl.settled.end());
}

void TaggerStream::finish() {
    Impl& impl = *m_impl;
    impl.settled.clear();
    impl.viterbi.finish(impl.settled);
    impl.ready.insert(impl.ready.end(), impl.settled.begin(), impl.settled.end());
}

size_t TaggerStream::ready() const { return m_impl->ready.size(); }

void TaggerStream::take(size_t n, StringList& labels) {
    Impl& impl = *m_impl;
    n = std::min(n, impl.ready.size());
    labels.clear();
    labels.reserve(n);
    const auto& names = impl.model->labels();
    for (size_t i = 0; i < n; ++i)
        labels.emplace_back(names.at(impl.ready[i]));
    impl.ready.erase(impl.ready.begin(), impl.ready.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace CRFSuite
