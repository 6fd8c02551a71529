// Fuzz target: the ARPA reader must refuse or read any bytes without fault, and
// a model it accepts must give a sentence probability that is a number.
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "util/process.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const quillan::PrivateTempDir dir;
    static const std::string path = dir.path() + "/model.arpa";
    // The reader's warnings about malformed lines would flood the output.
    std::cerr.rdbuf(nullptr);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    using namespace quillan::lm;
    for (unsigned order : {0u, 3u}) {
        Vocab vocab;
        vocab.unkIsWord() = order == 0;
        Ngram model(vocab, order);
        if (!model.read(path))
            continue;
        // Every word in turn after the two before it, plus an unknown index.
        std::vector<VocabIndex> sentence;
        for (VocabIndex i = 0; i < vocab.numWords() && i < 64; ++i)
            sentence.push_back(i);
        sentence.push_back(vocab.unkIndex());
        sentence.push_back(Vocab_None);
        if (std::isnan(model.sentenceProb(sentence.data())))
            __builtin_trap();
    }
    return 0;
}
