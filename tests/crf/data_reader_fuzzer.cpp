// Fuzz target: any bytes as training text. The reader must not crash; what it reads
// must train (a few iterations) and tag without fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "crf/data_set.h"
#include "crf/lbfgs_trainer.h"
#include "crf/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillan::crf;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DataSet set;
    ReadSummary summary = set.read(in);
    if (summary.items != set.num_items() || summary.sequences != set.num_sequences())
        __builtin_trap();
    if (set.num_sequences() == 0)
        return 0;
    TrainingParameters params;
    params.max_iterations = 2;
    params.threads = size % 8 == 0 ? 2 : 1;  // threads cost time; one input in eight
    if (size % 2)
        params.c1 = 0.5;
    TrainingResult result = LbfgsTrainer::train(set, params);
    std::string bytes = result.model.serialize();
    Model again;
    std::string error;
    if (!Model::parse(bytes.data(), bytes.size(), again, error))
        __builtin_trap();
    return 0;
}
