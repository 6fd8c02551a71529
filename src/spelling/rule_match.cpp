#include "spelling/rule_match.h"

#include <limits>

namespace quillan {

bool is_valid_logprob(double logprob) {
    // Not a number fails the first comparison.
    return logprob < 1.5 && logprob >= -std::numeric_limits<double>::max();
}

}  // namespace quillan
