#include "lexicon/form_entries.h"

#include <glibmm/ustring.h>

#include "util/unicode_utils.h"

namespace quillan {

void append_form_entries(const Lexicon& lexicon, const std::string& word_form,
                         std::vector<BaseLexicalEntry*>& entries) {
    const std::size_t first = entries.size();
    auto append = [&lexicon, &entries](const std::string& form) {
        auto range = lexicon.equal_range(form);
        for (auto it = range.first; it != range.second; ++it)
            entries.push_back(it->second);
    };
    append(word_form);
    // A variant equal to the form gives the form's entries again, without a
    // second look-up.
    const std::size_t own = entries.size() - first;
    auto repeat_own = [&entries, first, own]() {
        for (std::size_t i = 0; i < own; ++i) {
            BaseLexicalEntry* entry = entries[first + i];
            entries.push_back(entry);
        }
    };
    std::string lower = word_form;
    std::string rest_lower = word_form;
    if (is_ascii(word_form)) {
        // The same case variants without the Unicode machinery, for the common case.
        ascii_lowercase(lower);
        ascii_lowercase(rest_lower, 1);
    } else {
        lower = convert_lowercase(word_form);
        rest_lower = downcase_rest_unicode(Glib::ustring(word_form)).raw();
    }
    for (const std::string* variant : {&lower, &rest_lower}) {
        if (*variant == word_form)
            repeat_own();
        else
            append(*variant);
    }
}

}  // namespace quillan
