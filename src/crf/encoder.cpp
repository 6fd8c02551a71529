/*
 * Turns a data set into numbered features and evaluates the regularised loss of a linear-chain CRF
 * and its gradient. The constructor builds the index tables once, and later steps read the tables
 * of earlier ones. An evaluation makes two parallel passes: the first runs forward-backward over
 * each shard's sequences and gathers expected counts, the second folds those counts, less the
 * observed ones, into the gradient block by block. The calling thread then does the transitions
 * and the final sums. An evaluation writes member buffers, so two evaluations of one encoder must
 * not overlap.
 */
#include "crf/encoder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

#include "crf/lanes.h"

namespace quillan::crf {

namespace {

// More shards than any thread count we expect, few enough that the frequent
// attributes, which appear in every shard, do not multiply the memory much.
constexpr size_t kMaxShards = 64;

// The number of labels from which an attribute's features are kept as a dense row:
// a quarter of all labels, measured on chunking data (22 labels).
size_t dense_threshold(size_t labels) { return std::max<size_t>(2, labels / 4); }

}  // namespace

Encoder::Encoder(const DataSet& data, unsigned threads) : m_data(data) {
    m_labels = data.labels().size();
    m_attributes = data.attributes().size();
    for (size_t s = 0; s < data.num_sequences(); ++s)
        m_max_length = std::max(m_max_length, data.sequence_begin(s + 1) - data.sequence_begin(s));
    build_features();
    build_dense_rows();
    build_empirical_counts();
    build_shards();
    build_blocks();
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // A thread beyond the number of shards would find no work in the first pass. The outer maximum
    // keeps one worker, and so one workspace, when an empty data set gives no shards.
    m_threads = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(threads, m_shards.size())));
    m_workspaces.resize(m_threads);
}

void Encoder::build_features() {
    // Bucket the gold label of every occurrence by attribute, then keep each
    // attribute's distinct labels in increasing order.
    const size_t A = m_attributes;
    // Counts go one place to the right, so the running sum turns start[a] into the first bucket
    // position of attribute a: counts 2, 0, 3 give starts 0, 2, 2, 5.
    std::vector<size_t> start(A + 1, 0);
    for (size_t k = 0; k < m_data.num_occurrences(); ++k)
        ++start[m_data.occurrence_attribute(k) + 1];
    for (size_t a = 0; a < A; ++a)
        start[a + 1] += start[a];
    std::vector<uint32_t> bucket(m_data.num_occurrences());
    {
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < m_data.num_items(); ++i) {
            uint32_t y = m_data.item_label(i);
            for (size_t k = m_data.item_begin(i); k < m_data.item_begin(i + 1); ++k)
                bucket[fill[m_data.occurrence_attribute(k)]++] = y;
        }
    }
    m_feature_begin.assign(A + 1, 0);
    m_feature_label.clear();
    for (size_t a = 0; a < A; ++a) {
        auto first = bucket.begin() + static_cast<std::ptrdiff_t>(start[a]);
        auto last = bucket.begin() + static_cast<std::ptrdiff_t>(start[a + 1]);
        // Labels 3, 1, 3 become 1, 3, which makes two features. The binary search in
        // build_empirical_counts relies on the increasing order.
        std::sort(first, last);
        last = std::unique(first, last);
        m_feature_label.insert(m_feature_label.end(), first, last);
        if (m_feature_label.size() >= UINT32_MAX)
            throw std::length_error("too many CRF features");
        m_feature_begin[a + 1] = static_cast<uint32_t>(m_feature_label.size());
    }
}

void Encoder::build_dense_rows() {
    // A dense row costs L additions per occurrence, a sparse attribute one indexed
    // addition per feature, several times dearer each.
    const size_t threshold = dense_threshold(m_labels);
    // With 22 labels the threshold is 5: an attribute seen with 5 labels gets a dense row, one
    // seen with 4 stays sparse. With fewer than 8 labels the floor of 2 applies.
    m_dense_row.assign(m_attributes, UINT32_MAX);
    m_dense_rows = 0;
    for (size_t a = 0; a < m_attributes; ++a)
        if (m_feature_begin[a + 1] - m_feature_begin[a] >= threshold)
            m_dense_row[a] = static_cast<uint32_t>(m_dense_rows++);
    // Places of labels the attribute has no feature for keep this 0.0, because an evaluation
    // rewrites the feature places alone.
    m_dense_weights.assign(m_dense_rows * lanes::padded(m_labels), 0.0);
}

// Sums, for each feature, the values of its occurrences under the gold labels. These totals do not
// depend on the weights, so they are computed once and subtracted in each evaluation.
void Encoder::build_empirical_counts() {
    const size_t F = m_feature_label.size();
    const size_t L = m_labels;
    m_empirical.assign(F + L * L, 0.0);
    for (size_t s = 0; s < m_data.num_sequences(); ++s) {
        for (size_t i = m_data.sequence_begin(s); i < m_data.sequence_begin(s + 1); ++i) {
            uint32_t y = m_data.item_label(i);
            for (size_t k = m_data.item_begin(i); k < m_data.item_begin(i + 1); ++k) {
                uint32_t a = m_data.occurrence_attribute(k);
                auto first = m_feature_label.begin() + m_feature_begin[a];
                auto last = m_feature_label.begin() + m_feature_begin[a + 1];
                // The label is found exactly, since build_features made a feature of each
                // attribute and gold label that occur together.
                auto f = std::lower_bound(first, last, y);
                m_empirical[static_cast<size_t>(f - m_feature_label.begin())] += m_data.occurrence_value(k);
            }
            // The first item of a sequence has no predecessor, so no transition crosses a sequence
            // border. With 3 labels, going from label 2 to label 1 counts at F + 7.
            if (i > m_data.sequence_begin(s))
                m_empirical[F + m_data.item_label(i - 1) * L + y] += 1.0;
        }
    }
}

void Encoder::build_shards() {
    const size_t S = m_data.num_sequences();
    const size_t N = m_data.num_items();
    const size_t K = std::max<size_t>(1, std::min(kMaxShards, S));
    m_shards.clear();
    m_occurrence_code.assign(m_data.num_occurrences(), 0);

    // Cut at sequence borders into shards of about equal item counts.
    size_t s = 0;
    for (size_t k = 0; k < K && s < S; ++k) {
        const size_t target = N * (k + 1) / K;
        Shard shard;
        shard.first_sequence = s;
        // 100 items in 4 shards give the targets 25, 50, 75 and 100. A shard takes at least one
        // sequence even when the target is already passed, and the last round takes what is left,
        // including empty sequences that begin at N. The sequences can run out early, which leaves
        // fewer than K shards.
        while (s < S && (s == shard.first_sequence || m_data.sequence_begin(s) < target || k + 1 == K))
            ++s;
        shard.end_sequence = s;
        m_shards.push_back(std::move(shard));
    }

    // local[a]: attribute a's index in the shard at hand, UINT32_MAX when it does not
    // occur there; reset after each shard.
    std::vector<uint32_t> local(m_attributes, UINT32_MAX);
    for (Shard& shard : m_shards) {
        const size_t occ_begin = m_data.item_begin(m_data.sequence_begin(shard.first_sequence));
        const size_t occ_end = m_data.item_begin(m_data.sequence_begin(shard.end_sequence));
        for (size_t k = occ_begin; k < occ_end; ++k) {
            const uint32_t a = m_data.occurrence_attribute(k);
            if (local[a] == UINT32_MAX) {
                local[a] = 0;
                shard.attributes.push_back(a);
            }
        }
        // evaluate() searches this list by bisection for the start of a block, so it must be
        // increasing.
        std::sort(shard.attributes.begin(), shard.attributes.end());
        shard.attribute_code.resize(shard.attributes.size());
        const size_t dense = static_cast<size_t>(std::count_if(shard.attributes.begin(), shard.attributes.end(),
                                                               [&](uint32_t a) { return m_dense_row[a] != UINT32_MAX; }));
        shard.dense_rows.reserve(dense);
        shard.sparse.reserve(shard.attributes.size() - dense);
        size_t slots = 0;
        for (size_t la = 0; la < shard.attributes.size(); ++la) {
            const uint32_t a = shard.attributes[la];
            if (m_dense_row[a] != UINT32_MAX) {
                // The code holds the row's index within the shard, which addresses dense_expected
                // directly and reaches the global weights through dense_rows. The third dense
                // attribute of a shard gets 0x80000002.
                shard.attribute_code[la] = kDenseCode | static_cast<uint32_t>(shard.dense_rows.size());
                shard.dense_rows.push_back(m_dense_row[a]);
            } else {
                shard.attribute_code[la] = static_cast<uint32_t>(shard.sparse.size());
                // The slot is the running total of sparse features so far: attributes with 3 and 2
                // features start at 0 and 3.
                shard.sparse.push_back({m_feature_begin[a], m_feature_begin[a + 1], static_cast<uint32_t>(slots)});
                slots += m_feature_begin[a + 1] - m_feature_begin[a];
                if (slots >= UINT32_MAX)
                    throw std::length_error("too many CRF features in one shard");
            }
        }
        for (size_t la = 0; la < shard.attributes.size(); ++la)
            local[shard.attributes[la]] = shard.attribute_code[la];
        for (size_t k = occ_begin; k < occ_end; ++k)
            m_occurrence_code[k] = local[m_data.occurrence_attribute(k)];
        for (uint32_t a : shard.attributes)
            local[a] = UINT32_MAX;
        shard.dense_expected.assign(shard.dense_rows.size() * lanes::padded(m_labels), 0.0);
        shard.expected.assign(slots, 0.0);
        shard.transitions.assign(m_labels * m_labels, 0.0);
    }
}

// Blocks hold whole attributes and do not overlap, so the threads of the gradient pass write
// separate parts of g and of the shard buffers without locks.
void Encoder::build_blocks() {
    // Cut the attributes into blocks of about equal feature counts. The cut depends
    // on the data alone, like the shards.
    const size_t A = m_attributes;
    const size_t F = m_feature_label.size();
    const size_t K = std::max<size_t>(1, std::min(kMaxShards, A));
    m_blocks.clear();
    uint32_t a = 0;
    for (size_t k = 0; k < K && a < A; ++k) {
        const size_t target = F * (k + 1) / K;
        Block block;
        block.first_attribute = a;
        while (a < A && (a == block.first_attribute || m_feature_begin[a] < target || k + 1 == K))
            ++a;
        block.end_attribute = a;
        m_blocks.push_back(block);
    }
}

// Writes only to the shard and to ws, so different shards can run at once if each thread has its
// own workspace. kValues is fixed at compile time, which keeps the multiplication out of the loops
// when the data carries no values.
template <bool kValues>
void Encoder::process_shard(Shard& shard, const double* w, Workspace& ws) const {
    const size_t L = m_labels;
    const size_t S = lanes::padded(L);  // entries of a row of label values
    const uint32_t* code = m_occurrence_code.data();
    const uint32_t* dense_rows = shard.dense_rows.data();
    const SparseAttribute* sparse = shard.sparse.data();
    const uint32_t* feature_label = m_feature_label.data();
    const double* dense_weights = m_dense_weights.data();
    double* dense_expected = shard.dense_expected.data();
    double* expected = shard.expected.data();
    const double* values = m_data.occurrence_values();
    const double* trans = w + m_feature_label.size();

    // The expected counts start at zero: the gradient's assembly clears what it reads.
    std::fill(shard.transitions.begin(), shard.transitions.end(), 0.0);
    double loss = 0.0;

    for (size_t s = shard.first_sequence; s < shard.end_sequence; ++s) {
        const size_t first = m_data.sequence_begin(s);
        const size_t T = m_data.sequence_begin(s + 1) - first;
        double* state = ws.state.data();
        double* marg = ws.marginals.data();

        // Label scores: the sum of the weights of the features of each attribute.
        std::fill(state, state + T * S, 0.0);
        for (size_t t = 0; t < T; ++t) {
            double* __restrict row = state + t * S;
            for (size_t k = m_data.item_begin(first + t), e = m_data.item_begin(first + t + 1); k < e; ++k) {
                const uint32_t c = code[k];
                const double v = kValues ? values[k] : 1.0;
                if (c & kDenseCode) {
                    const double* in = dense_weights + size_t{dense_rows[c & ~kDenseCode]} * S;
                    if constexpr (kValues)
                        lanes::add_scaled(row, in, v, S);
                    else
                        lanes::add(row, in, S);
                } else {
                    const SparseAttribute& sa = sparse[c];
                    for (uint32_t f = sa.feature_begin; f < sa.feature_end; ++f)
                        row[feature_label[f]] += kValues ? w[f] * v : w[f];
                }
            }
        }

        // The score of the labelled path; log_z less this score is -log of the path's probability.
        // Label scores 2 and 1 joined by a transition of 0.5 give 3.5.
        double gold = 0.0;
        for (size_t t = 0; t < T; ++t) {
            const uint32_t y = m_data.item_label(first + t);
            gold += state[t * S + y];
            if (t > 0)
                gold += trans[m_data.item_label(first + t - 1) * L + y];
        }
        // compute() adds to the shard's transition counts, so they build up over its sequences,
        // but it overwrites the marginals.
        const double log_z = ws.forward_backward.compute(m_transitions, state, T, marg, shard.transitions.data());
        loss += log_z - gold;

        // Expected feature counts under the model.
        for (size_t t = 0; t < T; ++t) {
            const double* p = marg + t * S;
            for (size_t k = m_data.item_begin(first + t), e = m_data.item_begin(first + t + 1); k < e; ++k) {
                const uint32_t c = code[k];
                const double v = kValues ? values[k] : 1.0;
                if (c & kDenseCode) {
                    double* out = dense_expected + size_t{c & ~kDenseCode} * S;
                    if constexpr (kValues)
                        lanes::add_scaled(out, p, v, S);
                    else
                        lanes::add(out, p, S);
                } else {
                    // Slots follow the order of the features, so the output pointer moves in step
                    // with f; evaluate() reads them back in the same order.
                    const SparseAttribute& sa = sparse[c];
                    double* out = expected + sa.slot;
                    for (uint32_t f = sa.feature_begin; f < sa.feature_end; ++f)
                        *out++ += kValues ? p[feature_label[f]] * v : p[feature_label[f]];
                }
            }
        }
    }
    shard.loss = loss;
}

// Workers draw indices from a shared counter, so which thread runs which task varies between runs
// and results must not depend on it. The calling thread is worker 0, and a worker keeps to its own
// workspace throughout.
template <typename Task>
void Encoder::run_parallel(size_t count, Task task) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    auto work = [&](unsigned worker) {
        try {
            // A worker that sees the failed flag takes no further task; tasks already running go
            // on to their end.
            for (size_t k = next++; k < count && !failed; k = next++)
                task(k, m_workspaces[worker]);
        } catch (...) {
            // The exchange lets just the first failing worker write the exception, which therefore
            // needs no lock; it is read after the joins.
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    };
    const unsigned threads = static_cast<unsigned>(std::min<size_t>(m_threads, count));
    if (threads <= 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        pool.reserve(threads - 1);
        for (unsigned i = 1; i < threads; ++i)
            pool.emplace_back(work, i);
        work(0);
        for (auto& t : pool)
            t.join();
    }
    if (failure)
        std::rethrow_exception(failure);
}

double Encoder::evaluate(const double* w, double* g, double c2) {
    const size_t F = m_feature_label.size();
    const size_t L = m_labels;
    // Prepared before the threads start, since they share it and only read it.
    m_transitions.assign(w + F, L);
    if (!m_counts_clear)  // an earlier evaluation failed half-way
        for (Shard& shard : m_shards) {
            std::fill(shard.dense_expected.begin(), shard.dense_expected.end(), 0.0);
            std::fill(shard.expected.begin(), shard.expected.end(), 0.0);
        }
    // Stays false until both passes are done, so an exception in either makes the next evaluation
    // clear the buffers first.
    m_counts_clear = false;
    for (size_t a = 0; a < m_attributes; ++a)
        if (m_dense_row[a] != UINT32_MAX) {
            double* row = m_dense_weights.data() + size_t{m_dense_row[a]} * lanes::padded(L);
            for (uint32_t f = m_feature_begin[a]; f < m_feature_begin[a + 1]; ++f)
                row[m_feature_label[f]] = w[f];
        }

    run_parallel(m_shards.size(), [&](size_t k, Workspace& ws) {
        const size_t rows = m_max_length * lanes::padded(L);
        // Sized for the longest sequence, so a workspace grows once and later evaluations allocate
        // nothing here.
        if (ws.state.size() < rows) {
            ws.state.resize(rows);
            ws.marginals.resize(rows);
        }
        if (m_data.has_values())
            process_shard<true>(m_shards[k], w, ws);
        else
            process_shard<false>(m_shards[k], w, ws);
    });

    // The gradient of each block of state features: the shards' expected counts added
    // in shard order, so each sum is the same whichever thread computed which shard
    // and which block.
    run_parallel(m_blocks.size(), [&](size_t b, Workspace&) {
        Block& block = m_blocks[b];
        const size_t fb = m_feature_begin[block.first_attribute];
        const size_t fe = m_feature_begin[block.end_attribute];
        // The gradient is the expected count less the observed one. g is overwritten, not added
        // to, so its old contents do not matter.
        for (size_t f = fb; f < fe; ++f)
            g[f] = -m_empirical[f];
        for (Shard& shard : m_shards) {
            auto la = static_cast<size_t>(
                std::lower_bound(shard.attributes.begin(), shard.attributes.end(), block.first_attribute) -
                shard.attributes.begin());
            for (; la < shard.attributes.size() && shard.attributes[la] < block.end_attribute; ++la) {
                const uint32_t a = shard.attributes[la];
                const uint32_t c = shard.attribute_code[la];
                // These fb and fe are one attribute's range and hide the block's range of the same
                // names.
                const uint32_t fb = m_feature_begin[a], fe = m_feature_begin[a + 1];
                if (c & kDenseCode) {
                    const size_t S = lanes::padded(L);
                    double* in = shard.dense_expected.data() + size_t{c & ~kDenseCode} * S;
                    for (uint32_t f = fb; f < fe; ++f)
                        g[f] += in[m_feature_label[f]];
                    // An attribute falls in exactly one block, so once this pass is over all the
                    // shard's counts are zero again, ready for the next evaluation.
                    for (size_t j = 0; j < S; j += lanes::kWidth)
                        lanes::store(in + j, lanes::broadcast(0.0));
                } else {
                    double* in = shard.expected.data() + shard.sparse[c].slot;
                    for (uint32_t f = fb; f < fe; ++f) {
                        g[f] += *in;
                        *in++ = 0.0;
                    }
                }
            }
        }
        double norm2 = 0.0;
        if (c2 != 0.0)
            for (size_t f = fb; f < fe; ++f) {
                // The penalty c2 · w² has the derivative 2 · c2 · w: with c2 = 0.5 and w = 3 the
                // loss gains 4.5 and the gradient 3.
                norm2 += w[f] * w[f];
                g[f] += 2.0 * c2 * w[f];
            }
        block.norm2 = norm2;
    });

    double* gt = g + F;
    const double* wt = w + F;
    for (size_t q = 0; q < L * L; ++q)
        gt[q] = -m_empirical[F + q];
    double loss = 0.0;
    // Added in shard order on one thread, so rounding, and with it the loss, does not vary with
    // the thread count.
    for (const Shard& shard : m_shards) {
        loss += shard.loss;
        for (size_t q = 0; q < L * L; ++q)
            gt[q] += shard.transitions[q];
    }
    double norm2 = 0.0;
    for (const Block& block : m_blocks)
        norm2 += block.norm2;
    if (c2 != 0.0)
        for (size_t q = 0; q < L * L; ++q) {
            norm2 += wt[q] * wt[q];
            gt[q] += 2.0 * c2 * wt[q];
        }
    m_counts_clear = true;
    return loss + c2 * norm2;
}

}  // namespace quillan::crf
