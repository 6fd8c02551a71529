// CRFSuite::Tagger: a model read from its file, and Viterbi over the items' scores.
#include <stdexcept>
#include <string_view>

#include "crf/crfsuite.h"
#include "crf/model.h"
#include "crf/viterbi.h"

namespace CRFSuite {

struct Tagger::Impl {
    quillan::crf::Model model;
    quillan::crf::Viterbi viterbi;
    // Reused from call to call, so that tagging allocates only the result.
    std::vector<std::string_view> names;
    std::vector<uint32_t> ids;
    std::vector<uint64_t> hashes;
    std::vector<double> state;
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

    // All attribute names of the sequence are looked up in one batch.
    impl.names.clear();
    for (const Item& item : items)
        for (const Attribute& a : item)
            impl.names.emplace_back(a.attr);
    const size_t n = impl.names.size();
    if (impl.ids.size() < n) {
        impl.ids.resize(n);
        impl.hashes.resize(n);
    }
    model.attributes().find_all(impl.names.data(), n, impl.ids.data(), impl.hashes.data());

    if (impl.state.size() < T * L)
        impl.state.resize(T * L);
    if (impl.path.size() < T)
        impl.path.resize(T);
    double* state = impl.state.data();
    std::fill(state, state + T * L, 0.0);
    const uint32_t* labels = model.feature_labels().data();
    const double* weights = model.feature_weights().data();
    const uint32_t* ids = impl.ids.data();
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
    impl.viterbi.decode(state, model.transitions().data(), T, L, impl.path.data());

    StringList out;
    out.reserve(T);
    for (size_t t = 0; t < T; ++t)
        out.emplace_back(model.labels().at(impl.path[t]));
    return out;
}

}  // namespace CRFSuite
