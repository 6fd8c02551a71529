// The training objective of a linear-chain CRF over a data set: the features, the
// negative log-likelihood with its L2 term, and the gradient.
//
// Features: one state feature per (attribute, label) pair seen in the data, numbered
// by attribute and, within an attribute, by label; then the L×L transition weights.
//
// The gradient is summed over sequences on several threads, yet the result does not
// depend on the number of threads: the sequences are cut into a fixed number of
// shards (fixed by the data alone), each shard is summed by one thread into a buffer
// of its own, and the shards are added together in shard order (itself split over
// threads by blocks of features, also fixed by the data). A shard's buffer holds only
// the features of the attributes that occur in it, which keeps the buffers small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crf/data_set.h"
#include "crf/forward_backward.h"

namespace quillan::crf {

class Encoder {
public:
    // The data set must outlive the encoder. threads 0 means one per core.
    Encoder(const DataSet& data, unsigned threads);

    size_t num_labels() const { return m_labels; }
    size_t num_attributes() const { return m_attributes; }
    size_t num_state_features() const { return m_feature_label.size(); }
    // State features, then the transitions.
    size_t num_weights() const { return num_state_features() + m_labels * m_labels; }
    // Attribute a owns the state features [feature_begin()[a], feature_begin()[a + 1]).
    const std::vector<uint32_t>& feature_begin() const { return m_feature_begin; }
    const std::vector<uint32_t>& feature_label() const { return m_feature_label; }
    size_t num_shards() const { return m_shards.size(); }
    unsigned threads() const { return m_threads; }

    // Σ over sequences of -log p(labels | items) + c2 · |w|², and its gradient in g.
    // w and g have num_weights() entries.
    double evaluate(const double* w, double* g, double c2);

private:
    // Attributes seen with many labels have their weights and expected counts in dense
    // rows of L entries (zero where the attribute has no feature), so the state scores
    // and the expected counts are sums of whole rows that the compiler vectorises;
    // adding the zeros changes no score. The others keep one slot per feature.
    //
    // A shard's expected counts hold only the attributes that occur in it. An
    // occurrence's code (m_occurrence_code) is the index of its attribute among the
    // shard's dense rows with kDenseCode set, or among its sparse attributes.
    static constexpr uint32_t kDenseCode = 0x80000000u;
    struct SparseAttribute {
        uint32_t feature_begin;  // the attribute's features in the global numbering
        uint32_t feature_end;
        uint32_t slot;  // its first entry in Shard::expected
    };
    struct Shard {
        size_t first_sequence = 0;
        size_t end_sequence = 0;
        std::vector<uint32_t> attributes;        // the attributes that occur, increasing
        std::vector<uint32_t> attribute_code;    // the code of each of them
        std::vector<uint32_t> dense_rows;        // dense row in the shard -> global dense row
        std::vector<SparseAttribute> sparse;     // sparse attributes of the shard
        std::vector<double> dense_expected;      // expected counts, dense_rows.size() × lanes::padded(L)
        std::vector<double> expected;            // expected counts, one slot per sparse feature
        std::vector<double> transitions;         // expected transition counts, L×L
        double loss = 0.0;
    };
    // A range of attributes whose part of the gradient one thread assembles.
    struct Block {
        uint32_t first_attribute = 0;
        uint32_t end_attribute = 0;
        double norm2 = 0.0;  // Σ w² over the block's features
    };
    struct Workspace {
        std::vector<double> state;
        std::vector<double> marginals;
        ForwardBackward forward_backward;
    };

    void build_features();
    void build_dense_rows();
    void build_empirical_counts();
    void build_shards();
    void build_blocks();
    // Runs task(index, workspace) for every index below count on up to m_threads
    // threads; rethrows the first exception of a task.
    template <typename Task>
    void run_parallel(size_t count, Task task);
    template <bool kValues>
    QUILLAN_CRF_VECTOR_CLONES void process_shard(Shard& shard, const double* w, Workspace& ws) const;

    const DataSet& m_data;
    size_t m_labels = 0;
    size_t m_attributes = 0;
    size_t m_max_length = 0;
    unsigned m_threads = 1;
    std::vector<uint32_t> m_feature_begin;
    std::vector<uint32_t> m_feature_label;
    std::vector<double> m_empirical;
    std::vector<uint32_t> m_dense_row;         // attribute -> global dense row, or UINT32_MAX
    size_t m_dense_rows = 0;
    std::vector<double> m_dense_weights;       // m_dense_rows × lanes::padded(L), filled per evaluation
    bool m_counts_clear = true;                // every shard's expected counts are zero
    std::vector<uint32_t> m_occurrence_code;   // occurrence -> code in its shard
    std::vector<Shard> m_shards;
    std::vector<Block> m_blocks;
    std::vector<Workspace> m_workspaces;
    TransitionFactors m_transitions;
};

}  // namespace quillan::crf
