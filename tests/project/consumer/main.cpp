// A program that uses Quillan as another project would: through the installed
// tree (CMake package or pkg-config) or as a subproject. It splits a sentence,
// looks its words up, trains a small CRF on it and tags it again.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glibmm/ustring.h>

#include "crf/crfsuite.h"
#include "crf/data_set.h"
#include "crf/lbfgs_trainer.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "text/Tokenizer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillan_consumer WORK-FOLDER\n");
        return 2;
    }
    const std::string work = argv[1];

    quillan::Tokenizer tokenizer;
    quillan::LetterTrieNode abbreviations;
    std::vector<Glib::ustring> stream;
    tokenizer.tokenize("Gallia est omnis divisa in partes tres.", &abbreviations, stream);
    abbreviations.delete_tree(nullptr);
    std::vector<Glib::ustring> tokens;  // the words and the period; the stream keeps the blanks too
    for (const Glib::ustring& token : stream)
        if (token.raw().find_first_not_of(" \t\n") != std::string::npos)
            tokens.push_back(token);
    if (tokens.size() != 8) {
        std::fprintf(stderr, "quillan consumer: %zu tokens, expected 8\n", tokens.size());
        return 1;
    }

    quillan::Lexicon lexicon;
    std::vector<std::unique_ptr<quillan::BaseLexicalEntry>> entries;
    entries.push_back(std::make_unique<quillan::BaseLexicalEntry>("sum", "est", "V"));
    quillan::add_to_lexicon(lexicon, "est", entries.back().get());
    if (lexicon.count("est") != 1) {
        std::fprintf(stderr, "quillan consumer: lexicon lookup failed\n");
        return 1;
    }

    CRFSuite::ItemSequence items;
    CRFSuite::StringList labels;
    for (const Glib::ustring& token : tokens) {
        items.push_back({CRFSuite::Attribute("w=" + token.raw())});
        labels.push_back(lexicon.count(token.raw()) ? "V" : "X");
    }
    quillan::crf::DataSet data;
    data.append(labels, items);
    quillan::crf::TrainingParameters params;
    params.threads = 1;
    params.c2 = 0.01;  // one short sentence: little regularisation, so that it is learnt exactly
    quillan::crf::TrainingResult trained = quillan::crf::LbfgsTrainer::train(data, params);
    std::string error;
    if (!trained.model.save(work + "/consumer.model", error)) {
        std::fprintf(stderr, "quillan consumer: %s\n", error.c_str());
        return 1;
    }
    CRFSuite::Tagger tagger;
    if (!tagger.open(work + "/consumer.model") || tagger.tag(items) != labels) {
        std::fprintf(stderr, "quillan consumer: the model does not tag its own sentence back\n");
        return 1;
    }
    std::printf("quillan consumer: ok\n");
    return 0;
}
