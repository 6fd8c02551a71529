// vmap: a hash map with a fixed number of buckets and separate chaining. The
// letter-sequence model keeps its trigram and tetragram tables in it, keyed by
// the current character, with gunichar_hash_function (the code point itself)
// as the hash; code points spread evenly over a few dozen buckets, and a
// bucket is a short vector that a lookup scans linearly.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "util/vmap.h"

namespace quillan {

template <typename Key, typename Value>
class vmap {
public:
    using value_type = std::pair<Key, Value>;
    using bucket_type = std::vector<value_type>;
    // A pointer to the pair found; end() is the null pointer, so a result may
    // be compared with end() in either order.
    using iterator = value_type*;
    using hash_function_type = int (*)(const Key&);

    // `num_buckets` must be at least 1.
    vmap(int num_buckets, hash_function_type hash_function)
        : m_hash_function(hash_function),
          m_buckets(num_buckets > 0 ? num_buckets : 1),
          m_num_buckets(num_buckets > 0 ? num_buckets : 1) {}

    vmap(const vmap&) = delete;
    vmap& operator=(const vmap&) = delete;

    // Adds the pair unless its key is present already (the first value stays).
    void insert(const value_type& pair) {
        if (m_keys.count(pair.first) != 0)
            return;
        m_buckets[bucket_index(pair.first)].push_back(pair);
        m_keys.insert(pair.first);
    }

    // The position of the pair with `key`, or end() when the key is absent.
    iterator find(const Key& key) {
        for (value_type& pair : m_buckets[bucket_index(key)]) {
            if (pair.first == key)
                return &pair;
        }
        return end();
    }

    iterator end() const { return nullptr; }

    // The keys present, in ascending order.
    const std::set<Key>& keys() const { return m_keys; }

    bool empty() const { return m_keys.empty(); }
    std::size_t size() const { return m_keys.size(); }

private:
    int bucket_index(const Key& key) const {
        int index = m_hash_function(key) % m_num_buckets;
        // The remainder of a negative hash is negative: fold it into range.
        return index < 0 ? index + m_num_buckets : index;
    }

    std::set<Key> m_keys;
    hash_function_type m_hash_function;
    std::vector<bucket_type> m_buckets;
    int m_num_buckets;
};

}  // namespace quillan
