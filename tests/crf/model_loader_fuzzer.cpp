// Fuzz target: the model loader must refuse, never crash on or overrun, any bytes;
// whatever it accepts must tag without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crf/model.h"
#include "crf/viterbi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quillan::crf::Model;
    const char* bytes = reinterpret_cast<const char*>(data);
    Model model;
    std::string error;
    Model::parse(bytes, size, model, error, true);
    // Without the checksum, mutated images reach the structural checks.
    if (!Model::parse(bytes, size, model, error, false))
        return 0;
    // An accepted model: score every attribute at one position each and decode.
    const size_t L = model.num_labels();
    const size_t T = model.num_attributes() < 16 ? model.num_attributes() + 1 : 16;
    std::vector<double> state(T * L, 0.0);
    for (uint32_t a = 0; a < model.num_attributes(); ++a) {
        if (model.attributes().find(model.attributes().at(a)) != a)
            __builtin_trap();
        for (uint32_t f = model.features_begin(a); f < model.features_end(a); ++f)
            state[(a % T) * L + model.feature_labels()[f]] += model.feature_weights()[f];
    }
    std::vector<uint32_t> path(T);
    quillan::crf::Viterbi viterbi;
    viterbi.decode(state.data(), model.transitions().data(), T, L, path.data());
    for (uint32_t y : path)
        if (y >= L)
            __builtin_trap();
    // What was accepted is written back byte for byte.
    if (model.serialize() != std::string(bytes, size) && Model::parse(bytes, size, model, error, true))
        __builtin_trap();
    return 0;
}
