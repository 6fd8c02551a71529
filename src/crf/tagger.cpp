// CRFSuite::Tagger: a model read from its file, and Viterbi over the items' scores.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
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

size_t attribute_count(const ItemSequence& items) {
    size_t n = 0;
    for (const Item& item : items)
        n += item.size();
    return n;
}

// Looks up the names of all attributes of the items in one batch: their ids
// go to buffers.ids (npos for a name not in `dictionary`), their hashes to
// buffers.hashes.
void find_names(const quillan::crf::Dictionary& dictionary, const ItemSequence& items, ScoreBuffers& buffers) {
    buffers.names.clear();
    for (const Item& item : items)
        for (const Attribute& a : item)
            buffers.names.emplace_back(a.attr);
    const size_t n = buffers.names.size();
    if (buffers.ids.size() < n) {
        buffers.ids.resize(n);
        buffers.hashes.resize(n);
    }
    dictionary.find_all(buffers.names.data(), n, buffers.ids.data(), buffers.hashes.data());
}

// Fills buffers.state with the T×L label scores of the items: for each
// attribute the model knows (its id in `ids`, one per attribute, item after
// item; npos for one it does not know), its value times the weight of each of
// its features.
void add_scores(const quillan::crf::Model& model, const ItemSequence& items, const uint32_t* ids,
                ScoreBuffers& buffers) {
    const size_t T = items.size();
    const size_t L = model.num_labels();
    if (buffers.state.size() < T * L)
        buffers.state.resize(T * L);
    double* state = buffers.state.data();
    std::fill(state, state + T * L, 0.0);
    const uint32_t* labels = model.feature_labels().data();
    const double* weights = model.feature_weights().data();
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

void score_items(const quillan::crf::Model& model, const ItemSequence& items, ScoreBuffers& buffers) {
    find_names(model.attributes(), items, buffers);
    add_scores(model, items, buffers.ids.data(), buffers);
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

static_assert(AttributeSpace::none == quillan::crf::Dictionary::npos, "one mark for an unknown attribute");

struct AttributeSpace::Impl {
    // Model 0's attributes, ids [0, first->size()).
    const quillan::crf::Dictionary* first = nullptr;
    // The attributes only the other models know, ids from first->size() on.
    quillan::crf::Dictionary others;
    std::vector<const quillan::crf::Model*> models;
    // Row `id`, models.size() - 1 entries: the own id of the attribute in
    // model 1, 2, ... (model 0's is the id itself), npos where it lacks it.
    std::vector<uint32_t> table;

    size_t size() const { return first->size() + others.size(); }

    uint32_t own_id(size_t model, uint32_t id) const {
        if (model == 0)
            return id < first->size() ? id : AttributeSpace::none;
        if (id >= size())
            return AttributeSpace::none;
        return table[static_cast<size_t>(id) * (models.size() - 1) + (model - 1)];
    }

    // own_id of n ids at once (a stream's every push runs through all of
    // them for every model).
    void own_ids(size_t model, const uint32_t* ids, size_t n, uint32_t* own) const {
        if (model == 0) {
            const size_t limit = first->size();
            for (size_t i = 0; i < n; ++i)
                own[i] = ids[i] < limit ? ids[i] : AttributeSpace::none;
            return;
        }
        const size_t limit = size();
        const size_t columns = models.size() - 1;
        const uint32_t* column = table.data() + (model - 1);
        for (size_t i = 0; i < n; ++i)
            own[i] = ids[i] < limit ? column[static_cast<size_t>(ids[i]) * columns] : AttributeSpace::none;
    }
};

AttributeSpace::AttributeSpace(const std::vector<const Tagger*>& taggers) : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    for (const Tagger* tagger : taggers) {
        if (tagger == nullptr || !tagger->m_impl)
            throw std::invalid_argument("The tagger is not opened");
        impl.models.push_back(&tagger->m_impl->model);
    }
    if (impl.models.empty())
        throw std::invalid_argument("The tagger is not opened");
    impl.first = &impl.models[0]->attributes();
    const size_t first_size = impl.first->size();
    const size_t columns = impl.models.size() - 1;
    // The space's id of each attribute of models 1, 2, ...: known once every
    // model's names are in, when the table's size is.
    std::vector<std::vector<uint32_t>> space_ids(columns);
    for (size_t m = 0; m < columns; ++m) {
        const quillan::crf::Dictionary& names = impl.models[m + 1]->attributes();
        std::vector<uint32_t>& ids = space_ids[m];
        ids.resize(names.size());
        // Models trained on the same attributes number them in nearly the same
        // order (the order of first appearance in the training data), so the
        // name after a match is tried first: a comparison in memory read in
        // order, where a hash look-up would miss the cache for every name.
        uint32_t next = 0;
        for (uint32_t a = 0; a < names.size(); ++a) {
            const std::string_view name = names.at(a);
            uint32_t id = next < first_size && impl.first->at(next) == name ? next : impl.first->find(name);
            if (id != quillan::crf::Dictionary::npos)
                next = id + 1;
            else
                id = static_cast<uint32_t>(first_size + impl.others.intern(name));
            ids[a] = id;
        }
    }
    impl.table.assign(impl.size() * columns, none);
    for (size_t m = 0; m < columns; ++m)
        for (uint32_t a = 0; a < space_ids[m].size(); ++a)
            impl.table[static_cast<size_t>(space_ids[m][a]) * columns + m] = a;
}

AttributeSpace::~AttributeSpace() = default;

AttributeSpace::Room::Room() = default;
AttributeSpace::Room::~Room() = default;

void AttributeSpace::find(const ItemSequence& items, std::vector<uint32_t>& ids, Room& room) const {
    const Impl& impl = *m_impl;
    room.names.clear();
    for (const Item& item : items)
        for (const Attribute& a : item)
            room.names.emplace_back(a.attr);
    const size_t n = room.names.size();
    ids.resize(n);
    if (room.hashes.size() < n)
        room.hashes.resize(n);
    impl.first->find_all(room.names.data(), n, ids.data(), room.hashes.data());
    if (impl.others.empty())
        return;
    const uint32_t first_size = static_cast<uint32_t>(impl.first->size());
    for (size_t i = 0; i < n; ++i) {
        if (ids[i] != none)
            continue;
        const uint32_t other = impl.others.find(room.names[i], room.hashes[i]);
        if (other != quillan::crf::Dictionary::npos)
            ids[i] = first_size + other;
    }
}

void AttributeSpace::find(const ItemSequence& items, std::vector<uint32_t>& ids) const {
    Room room;
    find(items, ids, room);
}

uint32_t AttributeSpace::find(std::string_view name) const {
    const Impl& impl = *m_impl;
    const uint64_t hash = quillan::crf::hash_string(name);
    const uint32_t id = impl.first->find(name, hash);
    if (id != quillan::crf::Dictionary::npos)
        return id;
    const uint32_t other = impl.others.find(name, hash);
    return other == quillan::crf::Dictionary::npos ? none : static_cast<uint32_t>(impl.first->size()) + other;
}

size_t AttributeSpace::size() const { return m_impl->size(); }

size_t AttributeSpace::models() const { return m_impl->models.size(); }

uint32_t AttributeSpace::model_attribute(size_t model, uint32_t id) const {
    if (model >= m_impl->models.size())
        throw std::out_of_range("AttributeSpace: no model " + std::to_string(model));
    return m_impl->own_id(model, id);
}

struct TaggerStream::Impl {
    const quillan::crf::Model* model = nullptr;
    // With a space: the space and this model's number in it.
    const AttributeSpace::Impl* space = nullptr;
    size_t space_model = 0;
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

TaggerStream::TaggerStream(const AttributeSpace& space, size_t model) {
    if (model >= space.models())
        throw std::out_of_range("AttributeSpace: no model " + std::to_string(model));
    m_impl = std::make_unique<Impl>();
    m_impl->model = space.m_impl->models[model];
    m_impl->space = space.m_impl.get();
    m_impl->space_model = model;
    m_impl->viterbi.reset(m_impl->model->num_labels());
}

TaggerStream::~TaggerStream() = default;

void TaggerStream::push(const ItemSequence& items) {
    Impl& impl = *m_impl;
    if (items.empty())
        return;
    score_items(*impl.model, items, impl.buffers);
    extend(items.size());
}

void TaggerStream::push(const ItemSequence& items, const std::vector<uint32_t>& ids) {
    Impl& impl = *m_impl;
    if (impl.space == nullptr)
        throw std::logic_error("TaggerStream: attribute ids need a stream of an attribute space");
    if (ids.size() != attribute_count(items))
        throw std::invalid_argument("TaggerStream: the ids are not one per attribute of the items");
    if (items.empty())
        return;
    const size_t n = ids.size();
    if (impl.buffers.ids.size() < n)
        impl.buffers.ids.resize(n);
    uint32_t* own = impl.buffers.ids.data();
    impl.space->own_ids(impl.space_model, ids.data(), n, own);
    add_scores(*impl.model, items, own, impl.buffers);
    extend(items.size());
}

void TaggerStream::extend(size_t n) {
    Impl& impl = *m_impl;
    impl.viterbi.extend(impl.buffers.state.data(), impl.model->transitions().data(), n);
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
