// Helpers of the training-set creator's tests: Latin lexicon lines, a creator
// run in a private folder, and the sentences of a main training file.
#pragma once

#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "support/test_support.h"

namespace quillan::test {

// One line of the engine's Latin lexicon (31 fields, each followed by a tab
// and "#", the last by a line feed).
struct LatinWord {
    std::string word_form;
    std::string lemma;
    std::string pos;
    std::string word_form_id;
    std::string case_value = "";
    std::string gender = "";
    std::string number = "";
};

inline std::string latin_line(const LatinWord& w) {
    std::vector<std::string> fields(31);
    fields[1] = w.lemma;          // superlemma
    fields[2] = w.pos;            // superlemma POS
    fields[3] = "1";              // lemma id
    fields[4] = w.lemma;
    fields[6] = w.pos;            // lemma POS
    fields[7] = w.word_form_id;
    fields[8] = w.word_form;
    fields[9] = w.case_value;
    fields[13] = w.gender;
    fields[15] = w.number;
    fields[17] = w.pos;           // POS of the word form
    return quillan::test::latin_lexicon_line(fields);
}

inline std::string latin_lexicon(const std::vector<LatinWord>& words) {
    std::string text;
    for (const LatinWord& w : words)
        text += latin_line(w);
    return text;
}

// The labels of a main training file, one vector per sentence (an empty line
// ends a sentence).
inline std::vector<std::vector<std::string>> labels_by_sentence(const std::string& text) {
    std::vector<std::vector<std::string>> sentences(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            sentences.emplace_back();
            continue;
        }
        sentences.back().push_back(line.substr(0, line.find('\t')));
    }
    if (sentences.back().empty())
        sentences.pop_back();
    return sentences;
}

// Settings for a Latin run writing train.crf in `dir`.
inline KandrithParams latin_params(const TempDir& dir) {
    KandrithParams params;
    params.language = "la";
    params.output_filename = dir.file("train.crf");
    params.lexicon_filename = dir.file("lexicon.txt");
    return params;
}

// init (reading the lexicon file the settings name) and one run.
inline void run_creator(const KandrithParams& params) {
    Kandrith creator;
    creator.init(params, nullptr);
    creator.create_training_set(params);
}

}  // namespace quillan::test
