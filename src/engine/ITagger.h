// The tagging interface that the engine offers to the server and the tools.
#pragma once

#include <set>
#include <string>

namespace quillan {

class ITagger {
public:
    // Tags plain text (UTF-8) and gives the written result.
    virtual std::string tag(const std::string& text, bool debug_info, bool write_tei_header,
                            int& current_sentence_index) = 0;
    // Inserts the part of speech of every lexicon entry of exactly `word_form`.
    virtual void query_pos(const std::string& word_form, std::set<std::string>& target) = 0;

protected:
    // Not deleted through this interface: the implementation owns its destructor.
    ~ITagger() = default;
};

}  // namespace quillan
