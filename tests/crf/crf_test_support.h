// Small random CRF problems and brute-force references for the CRF tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/data_set.h"
#include "crf/dictionary.h"
#include "crf/model.h"

namespace quillan::crf::test {

// Calls f(path) for every label path of length T over L labels.
template <typename F>
void for_each_path(size_t T, size_t L, F f) {
    std::vector<uint32_t> path(T, 0);
    while (true) {
        f(path);
        size_t t = 0;
        while (t < T && ++path[t] == L)
            path[t++] = 0;
        if (t == T)
            return;
    }
}

inline double path_score(const std::vector<double>& state, const std::vector<double>& trans, size_t L,
                         const std::vector<uint32_t>& path) {
    double s = 0.0;
    for (size_t t = 0; t < path.size(); ++t) {
        s += state[t * L + path[t]];
        if (t > 0)
            s += trans[path[t - 1] * L + path[t]];
    }
    return s;
}

// log Σ over all paths of exp(score), computed without the library.
inline double brute_log_z(const std::vector<double>& state, const std::vector<double>& trans, size_t T, size_t L) {
    double m = -std::numeric_limits<double>::infinity();
    for_each_path(T, L, [&](const std::vector<uint32_t>& p) { m = std::max(m, path_score(state, trans, L, p)); });
    double sum = 0.0;
    for_each_path(T, L, [&](const std::vector<uint32_t>& p) { sum += std::exp(path_score(state, trans, L, p) - m); });
    return m + std::log(sum);
}

inline std::vector<double> random_vector(std::mt19937& rng, size_t n, double scale) {
    std::normal_distribution<double> d(0.0, scale);
    std::vector<double> v(n);
    for (auto& x : v)
        x = d(rng);
    return v;
}

// A model over L labels and A attributes "a0", "a1", ...; each attribute has a random
// non-empty set of labels.
inline Model random_model(std::mt19937& rng, size_t L, size_t A, double scale) {
    Dictionary labels, attributes;
    for (size_t y = 0; y < L; ++y)
        labels.intern("L" + std::to_string(y));
    std::vector<uint32_t> begin{0}, flabel;
    std::vector<double> weight;
    std::normal_distribution<double> d(0.0, scale);
    for (size_t a = 0; a < A; ++a) {
        attributes.intern("a" + std::to_string(a));
        size_t before = flabel.size();
        for (uint32_t y = 0; y < L; ++y)
            if (rng() % 2 == 0) {
                flabel.push_back(y);
                weight.push_back(d(rng));
            }
        if (flabel.size() == before) {
            flabel.push_back(static_cast<uint32_t>(rng() % L));
            weight.push_back(d(rng));
        }
        begin.push_back(static_cast<uint32_t>(flabel.size()));
    }
    return Model(std::move(labels), std::move(attributes), std::move(begin), std::move(flabel), std::move(weight),
                 random_vector(rng, L * L, scale));
}

// Random training data: `sequences` sequences of 1..max_length items, each with 1..3
// attributes among `attributes` names; with `values`, some attributes carry weights.
inline DataSet random_data(std::mt19937& rng, size_t sequences, size_t max_length, size_t labels,
                           size_t attributes, bool values) {
    DataSet data;
    std::uniform_real_distribution<double> v(-2.0, 2.0);
    for (size_t s = 0; s < sequences; ++s) {
        size_t T = 1 + rng() % max_length;
        CRFSuite::StringList ys;
        CRFSuite::ItemSequence items(T);
        for (size_t t = 0; t < T; ++t) {
            ys.push_back("y" + std::to_string(rng() % labels));
            size_t n = 1 + rng() % 3;
            for (size_t k = 0; k < n; ++k) {
                CRFSuite::Attribute a("x" + std::to_string(rng() % attributes));
                if (values && rng() % 2 == 0)
                    a.value = v(rng);
                items[t].push_back(a);
            }
        }
        data.append(ys, items);
    }
    return data;
}

}  // namespace quillan::crf::test
