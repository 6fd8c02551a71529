// Fuzz target: any bytes as training text. The reader must not crash: it reads the
// text or refuses a line that is not UTF-8; what it reads must train (a few
// iterations, or refuse values that overflow the objective) and tag without fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "crf/data_set.h"
#include "crf/lbfgs_trainer.h"
#include "crf/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillan::crf;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DataSet set;
    ReadSummary summary;
    try {
        summary = set.read(in);
    } catch (const DataError&) {
        return 0;  // text that is not UTF-8, or holds a NUL byte
    }
    if (summary.items != set.num_items() || summary.sequences != set.num_sequences())
        __builtin_trap();
    if (set.num_sequences() == 0)
        return 0;
    TrainingParameters params;
    params.max_iterations = 2;
    params.threads = size % 8 == 0 ? 2 : 1;  // threads cost time; one input in eight
    if (size % 2)
        params.c1 = 0.5;
    TrainingResult result;
    try {
        result = LbfgsTrainer::train(set, params);
    } catch (const std::runtime_error& e) {
        // Values so large that the objective is not finite are refused; any
        // other failure is a fault.
        if (std::string(e.what()).find("not finite") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    std::string bytes = result.model.serialize();
    Model again;
    std::string error;
    if (!Model::parse(bytes.data(), bytes.size(), again, error))
        __builtin_trap();
    return 0;
}
