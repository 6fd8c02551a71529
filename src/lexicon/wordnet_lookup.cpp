// The only file that includes the WordNet library's header (see wordnet_lookup.h).
#include "lexicon/wordnet_lookup.h"

#include <wn.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillan::wordnet {

namespace {

// The library copies words into fixed buffers of WORDBUF (256) bytes and
// appends endings while it searches; longer words are not words anyway.
constexpr std::size_t kMaxWordBytes = 128;

// A cache grows with the distinct words asked; past this many answers it
// starts afresh rather than grow without end.
constexpr std::size_t kMaxCachedAnswers = 500000;

bool acceptable(const std::string& word, int pos) {
    return pos >= kNoun && pos <= kAdverb && !word.empty() && word.size() <= kMaxWordBytes &&
           word.find('\0') == std::string::npos;
}

// The library takes char* and may write into it: give it a private copy.
std::vector<char> c_copy(const std::string& word) {
    std::vector<char> buf(word.begin(), word.end());
    buf.push_back('\0');
    return buf;
}

std::string cache_key(const std::string& word, int pos) { return std::to_string(pos) + '\t' + word; }

template <typename Value>
class AnswerCache {
public:
    const Value* find(const std::string& key) const {
        auto it = m_answers.find(key);
        return it == m_answers.end() ? nullptr : &it->second;
    }
    const Value& store(const std::string& key, Value value) {
        if (m_answers.size() >= kMaxCachedAnswers)
            m_answers.clear();
        return m_answers.insert_or_assign(key, std::move(value)).first->second;
    }

private:
    std::unordered_map<std::string, Value> m_answers;
};

}  // namespace

bool database_open() {
    static const bool open = OpenDB != 0 || wninit() == 0;
    return open;
}

std::optional<std::string> base_form(const std::string& word, int pos) {
    static AnswerCache<std::optional<std::string>> cache;
    if (!acceptable(word, pos) || !database_open())
        return std::nullopt;
    const std::string key = cache_key(word, pos);
    if (const auto* known = cache.find(key))
        return *known;
    std::vector<char> buf = c_copy(word);
    // morphword answers in a static buffer that its next call overwrites.
    const char* found = morphword(buf.data(), pos);
    std::optional<std::string> answer;
    if (found)
        answer = std::string(found);
    return cache.store(key, answer);
}

bool in_index(const std::string& word, int pos) {
    return instance_lookup(word, pos) != InstanceLookup::not_found;
}

InstanceLookup instance_lookup(const std::string& word, int pos) {
    static AnswerCache<InstanceLookup> cache;
    if (!acceptable(word, pos) || !database_open())
        return InstanceLookup::not_found;
    const std::string key = cache_key(word, pos);
    if (const auto* known = cache.find(key))
        return *known;

    std::vector<char> buf = c_copy(word);
    IndexPtr index = index_lookup(buf.data(), pos);
    if (!index)
        return cache.store(key, InstanceLookup::not_found);
    InstanceLookup answer = InstanceLookup::type;
    if (pos == kNoun) {
        for (int k = 0; k < index->off_cnt && answer == InstanceLookup::type; ++k) {
            SynsetPtr synset = read_synset(pos, static_cast<long>(index->offset[k]), buf.data());
            if (!synset)
                continue;
            for (int p = 0; p < synset->ptrcount; ++p)
                if (synset->ptrtyp[p] == INSTANCE) {
                    answer = InstanceLookup::instance;
                    break;
                }
            free_synset(synset);
        }
    }
    free_index(index);
    return cache.store(key, answer);
}

}  // namespace quillan::wordnet
