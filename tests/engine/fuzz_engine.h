// An engine over the fixture of tests/data/engine for the fuzz targets of the
// input roads, started once per process. Its CRF model is trained here, in
// process, on the fixture's sentences with one attribute per word: the labels
// it gives are beside the point, the roads around it are what is fuzzed.
// Standard output and error are silenced: the engine and the JSON road write
// progress and "Failed to parse" lines that would drown the fuzzer's own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "crf/data_set.h"
#include "crf/lbfgs_trainer.h"
#include "engine/Quillan.h"

namespace quillan::fuzz {

inline std::unique_ptr<Quillan> make_fixture_engine() {
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    const std::string data = QUILLAN_TEST_DATA_DIR "/engine/";
    crf::DataSet set;
    CRFSuite::ItemSequence items;
    CRFSuite::StringList labels;
    std::ifstream in(data + "training.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.empty()) {
            set.append(labels, items);
            items.clear();
            labels.clear();
            continue;
        }
        std::istringstream fields(line);
        std::string form, lemma, pos;
        std::getline(fields, form, '\t');
        std::getline(fields, lemma, '\t');
        std::getline(fields, pos, '\t');
        items.push_back({CRFSuite::Attribute("w[0]=" + form)});
        labels.push_back(pos);
    }
    set.append(labels, items);
    crf::TrainingParameters parameters;
    parameters.max_iterations = 50;
    parameters.threads = 1;
    const crf::TrainingResult trained = crf::LbfgsTrainer::train(set, parameters);

    const char* tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillan-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    const std::string model = dir + "/la.crf";
    std::string error;
    if (!trained.model.save(model, error))
        throw std::runtime_error(error);

    QuillanParams params;
    params.language = "la";
    params.lexicon_filename = data + "lexicon.txt";
    params.abbreviations_filename = data + "abbreviations.txt";
    params.pos_hierarchy_filename = data + "pos_hierarchy.xml";
    params.crf_model = model;
    params.features = "capitalization,ngram,suffix,word_length,number,lexicon_container,pos_multiple";
    params.selectors = "word,pos,suffix";
    auto engine = std::make_unique<Quillan>();
    const bool started = engine->init(params);
    std::remove(model.c_str());
    ::rmdir(dir.c_str());
    if (!started)
        throw std::runtime_error(engine->get_init_error());
    return engine;
}

}  // namespace quillan::fuzz
