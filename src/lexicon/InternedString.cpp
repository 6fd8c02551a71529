#include "lexicon/InternedString.h"

#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace quillan {

namespace {

struct Pool {
    // A deque never moves its elements, so the views used as keys and the
    // references handed out by lookup stay valid while the pool grows.
    std::deque<std::string> values;
    std::vector<const std::string*> by_id;
    std::unordered_map<std::string_view, std::uint32_t> ids;

    Pool() {
        values.emplace_back();
        by_id.push_back(&values.back());
    }
};

// Built on first use, so that entries made by static initialisers of other
// translation units find it ready; never destroyed, so that entries destroyed
// at exit still find it.
Pool& pool() {
    static Pool* instance = new Pool();
    return *instance;
}

}  // namespace

std::uint32_t InternedString::intern(std::string_view value) {
    Pool& p = pool();
    auto found = p.ids.find(value);
    if (found != p.ids.end())
        return found->second;
    if (p.by_id.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("InternedString: pool is full");
    p.values.emplace_back(value);
    const std::string& stored = p.values.back();
    auto id = static_cast<std::uint32_t>(p.by_id.size());
    p.by_id.push_back(&stored);
    p.ids.emplace(std::string_view(stored), id);
    return id;
}

const std::string& InternedString::lookup(std::uint32_t id) {
    return *pool().by_id[id];
}

std::size_t InternedString::pool_size() {
    return pool().by_id.size() - 1;
}

}  // namespace quillan
